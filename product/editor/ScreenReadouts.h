#pragma once

#include "product/editor/ScreenAxis.h"
#include "product/editor/ScreenHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro
{

/** A frequency as the display writes it: whole Hz below 1 kHz, else kHz with two decimals, one
    from 10 kHz. */
juce::String frequencyText (float hz);

/** A value of the axis: milliseconds with two decimals below 10 ms and one from there, or a frequency. */
juce::String valueText (float v, bool logFrequency);

/** The caption of the one-cycle bracket: the note name when synced, else the rate in Hz. */
juce::String rateCaption (const ScreenParams& snapshot, const juce::StringArray& noteNames);

/** The hover readout for a pointer at pointer (display-area coordinates): the time back and the
    left (and in stereo the right) channel's value of the record under it; empty outside the plot
    or where no record of the snapshot's mode is. */
juce::String hoverText (const ScreenHistory& history, const ScreenPlot& plot, double windowSeconds, int mode,
                        juce::Point<float> pointer);

/** The hover readout's cursor line and caption box; g's origin at the display area. */
void paintHover (juce::Graphics& g, const juce::String& text, const ScreenPlot& plot, juce::Point<float> pointer);

} // namespace kestro
