#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Accessibility handlers shared by the small controls. JUCE 7.0.5 has no Linux accessibility
    backend, so on Linux these are reached only by tests; the Windows and macOS backends use them. */
namespace vexel
{
namespace onyx
{

/** A control whose one action is press. Its state is the state callback's answer when one is
    given, JUCE's default otherwise. */
class PressHandler : public juce::AccessibilityHandler
{
public:
    PressHandler (juce::Component& component, juce::AccessibilityRole role, std::function<void()> press,
                  std::function<juce::AccessibleState()> state, Interfaces interfaces = {});

    juce::AccessibleState getCurrentState() const override;

private:
    std::function<juce::AccessibleState()> stateCallback;
};

/** A read-only text value (empty when no text callback is set). */
class TextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (std::function<juce::String()> textCallback) : text (std::move (textCallback)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text ? text() : juce::String(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};

} // namespace onyx

/** A press-only handler without interfaces, for chips and icon buttons. */
std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> press,
                                                          std::function<juce::AccessibleState()> state);

} // namespace vexel
