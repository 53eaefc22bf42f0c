#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The help protocol: every control publishes one sentence, which the footer shows while the mouse
    is over it and which screen readers read as the control's description. */
namespace vexel
{

/** The component property that holds a component's help text. */
const juce::Identifier& helpProperty();

/** Sets a component's help text and its accessibility description to the same sentence. */
void setHelp (juce::Component& component, const juce::String& text);

/** The help of a component or, when it has none, of its nearest ancestor that has one; empty when none does. */
juce::String findHelp (const juce::Component* component);

} // namespace vexel
