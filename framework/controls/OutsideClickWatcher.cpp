/*
 * Tells a callback about mouse presses outside a component by listening to the whole desktop
 * between watch and stop.
 */
#include "framework/controls/OutsideClickWatcher.h"

namespace vexel
{

OutsideClickWatcher::~OutsideClickWatcher()
{
    stop();
}

void OutsideClickWatcher::watch (juce::Component& target, std::function<void()> onOutsideClick)
{
    watched = &target;
    callback = std::move (onOutsideClick);
    // A repeated watch only swaps target and callback; the listener is registered once.
    if (! registered)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (this);
        registered = true;
    }
}

void OutsideClickWatcher::stop()
{
    if (registered)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        registered = false;
    }
    callback = nullptr;
    watched = nullptr;
}

void OutsideClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    auto* target = watched.getComponent();
    if (target == nullptr || ! callback)
        return;
    auto* clicked = e.originalComponent;
    // Presses on children of the target count as inside.
    if (clicked != target && ! target->isParentOf (clicked))
        callback();
}

} // namespace vexel
