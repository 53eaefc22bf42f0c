#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vexel
{

/** Reports a mouse press anywhere on the desktop outside one component (and its children), for
    closing a popup or an entry box when the user clicks elsewhere. It listens to every mouse
    press while it watches, so it watches only while that component is open. Message thread only. */
class OutsideClickWatcher : private juce::MouseListener
{
public:
    ~OutsideClickWatcher() override;

    /** Starts (or moves) the watch; onOutsideClick runs for each press outside target while it
        exists. */
    void watch (juce::Component& target, std::function<void()> onOutsideClick);
    void stop();

    bool isWatching() const noexcept { return registered; }

private:
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Component::SafePointer<juce::Component> watched;
    std::function<void()> callback;
    bool registered = false;
};

} // namespace vexel
