#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexel
{

/** The onyx dial: a lit metal cap with an index band and a black pointer, standing on its skirt
    above a cast shadow (from the shadow cache), with optional scale ticks. centre and r are the
    cap's, in the context's coordinates; v is the normalised value (-135 to +135 degrees); hover
    (0 ... 1) strengthens the rim. Snapped to device pixels. */
void drawOnyxKnob (juce::Graphics& g, juce::Point<float> centre, float r, float v, bool ticks, float hover);

} // namespace vexel
