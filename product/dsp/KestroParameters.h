#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace kestro
{

enum class Mode
{
    chorus = 0,
    flanger,
    phaser,
    vibrato,
    throughZero
};

/** Vibrato and Through-Zero run 8 ms behind the dry signal. */
constexpr bool isLatencyMode (Mode m) noexcept
{
    return m == Mode::vibrato || m == Mode::throughZero;
}

/** Sweep-cycle lengths in quarter-note beats, in the order of the "note" choice. */
constexpr std::array<double, 19> noteBeats { 0.0625, 1.0 / 12.0, 0.125,     1.0 / 6.0, 0.1875, 0.25,      1.0 / 3.0,
                                             0.375,  0.5,        2.0 / 3.0, 0.75,      1.0,    4.0 / 3.0, 1.5,
                                             2.0,    8.0 / 3.0,  3.0,       4.0,       8.0 };

/** All-pass stage counts in the order of the "stages" choice. */
constexpr std::array<int, 5> stageCounts { 2, 4, 6, 8, 12 };

/** The product's fifteen parameters, in host order (the framework appends "bypass"). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace kestro
