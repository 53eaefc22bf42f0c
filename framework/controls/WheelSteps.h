#pragma once

#include "framework/controls/WheelRules.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vexel::wheel
{

/** Turns wheel movements into whole notches. A Windows notch is 0.234375 (30 / 128), an X11 wheel
    button a whole notch however JUCE scales it; the fractions smooth wheels send are carried until
    they make a notch, and dropped when the direction turns. */
class NotchCounter
{
public:
    /** The whole notches this movement completes, signed (positive: up or right). */
    int take (const juce::MouseWheelDetails& details) noexcept;

private:
    float remainder = 0.0f;
};

/** The normalised value notches (signed) wheel notches away from value: each by rule in real
    units, where a quantised parameter that does not move for a small step steps on until it does,
    or by fallbackStep (an eighth of it when fine) where there is no rule. */
float stepNormalised (juce::RangedAudioParameter& parameter, const Rule& rule, float fallbackStep, float value,
                      int notches, bool fine);

} // namespace vexel::wheel
