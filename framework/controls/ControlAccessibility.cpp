#include "framework/controls/ControlAccessibility.h"

namespace vexel
{
namespace onyx
{

namespace
{
juce::AccessibilityActions pressAction (std::function<void()> press)
{
    return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                   [press = std::move (press)]
                                                   {
                                                       if (press)
                                                           press();
                                                   });
}
} // namespace

PressHandler::PressHandler (juce::Component& owner, juce::AccessibilityRole controlRole, std::function<void()> press,
                            std::function<juce::AccessibleState()> state, Interfaces controlInterfaces)
    : juce::AccessibilityHandler (owner, controlRole, pressAction (std::move (press)), std::move (controlInterfaces)),
      stateCallback (std::move (state))
{
}

juce::AccessibleState PressHandler::getCurrentState() const
{
    return stateCallback ? stateCallback() : juce::AccessibilityHandler::getCurrentState();
}

} // namespace onyx

std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> press,
                                                          std::function<juce::AccessibleState()> state)
{
    return std::make_unique<onyx::PressHandler> (component, role, std::move (press), std::move (state));
}

} // namespace vexel
