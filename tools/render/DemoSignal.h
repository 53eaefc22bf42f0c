#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vornic::render
{

/** A deterministic stereo test piece for hearing a modulation effect: plucked chords, a held bass
    note and short noise hits, peaking at about -6 dBFS. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds);

} // namespace vornic::render
