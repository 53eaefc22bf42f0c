#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** How one wheel notch moves a knob, by unit. A rule takes the value in the parameter's real units,
    the direction (+1 or -1) and the fine (Shift) state, and answers the next value in real units.
    Every rule rounds towards its grid with a tolerance of 0.001 step, so a value between grid
    points moves to the next grid point in the wheel's direction. */
namespace vexel::wheel
{

using Rule = std::function<float (float value, int direction, bool fine)>;

/** A grid of step (a fifth of it when fine). */
Rule linear (float step);

/** The next entry of an ascending list; fine has no effect. */
Rule list (std::vector<float> values);

/** Milliseconds on a grid that widens with the value (0.01 below 0.1 ms ... 500 from 5 s on). */
Rule time();

/** The rule a parameter's unit calls for, read from its text at mid-range: steps for choices,
    integers and switches, dB, times, ratios and percentages; empty for anything else. */
Rule defaultFor (juce::RangedAudioParameter& parameter);

} // namespace vexel::wheel
