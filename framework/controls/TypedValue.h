#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace vexel
{

/** A typed or pasted text as a parameter's normalised value: a choice by its name (JUCE would read
    an unknown name as the first choice), a switch by its own words, and otherwise a number in the
    parameter's own text form, accepted only when the text holds a digit (JUCE keeps only digits
    and signs, so a word would read as the minimum) or names infinity for a parameter that shows
    infinity itself. Empty when the text names no value. */
std::optional<float> normalisedValueForText (juce::RangedAudioParameter& parameter, const juce::String& text);

/** True when a text holds a digit. */
bool hasDigit (const juce::String& text);

} // namespace vexel
