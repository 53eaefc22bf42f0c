#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexel::onyx
{

/** The onyx controls' keyboard focus outline: a rounded outline just inside the component's bounds,
    drawn only while the component itself (not a child) has the focus. */
void drawOnyxFocus (juce::Graphics& g, const juce::Component& component, float corner);

} // namespace vexel::onyx
