#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <iterator>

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

//==================================================================================================
// The facts of each parameter, written once: the host layout, the processor's typed look-ups and
// the engine's default settings are all derived from them.

/** The unit of a float parameter, which picks its range law and value texts. */
enum class Unit
{
    hertz,        // logarithmic; "800 Hz", "1.20 kHz"
    milliseconds, // logarithmic; "12.0 ms"
    percent,      // linear; "50%"
    decibels      // linear; "+3.5 dB"
};

struct FloatFact
{
    const char* id;
    const char* name;
    Unit unit;
    float minimum, maximum, defaultValue;
};

struct ChoiceFact
{
    const char* id;
    const char* name;
    const char* const* items;
    int numItems;
    int defaultIndex;
};

struct IntFact
{
    const char* id;
    const char* name;
    int minimum, maximum, defaultValue;
};

struct ToggleFact
{
    const char* id;
    const char* name;
    bool defaultValue;
};

namespace facts
{
inline constexpr const char* modeNames[] { "Chorus", "Flanger", "Phaser", "Vibrato", "Through-Zero" };
inline constexpr const char* noteNames[] { "1/64",  "1/32T", "1/32", "1/16T", "1/32D", "1/16", "1/8T",
                                           "1/16D", "1/8",   "1/4T", "1/8D",  "1/4",   "1/2T", "1/4D",
                                           "1/2",   "1/1T",  "1/2D", "1/1",   "2/1" };
inline constexpr const char* stageNames[] { "2", "4", "6", "8", "12" };

inline constexpr ChoiceFact mode { "mode", "Mode", modeNames, (int) std::size (modeNames), 0 };
inline constexpr FloatFact rate { "rate", "Rate", Unit::hertz, 0.01f, 10.0f, 0.6f };
inline constexpr ToggleFact sync { "sync", "Sync", false };
inline constexpr ChoiceFact note { "note", "Note", noteNames, (int) std::size (noteNames), 17 };
inline constexpr FloatFact depth { "depth", "Depth", Unit::percent, 0.0f, 100.0f, 50.0f };
inline constexpr FloatFact feedback { "feedback", "Feedback", Unit::percent, -95.0f, 95.0f, 0.0f };
inline constexpr FloatFact delay { "delay", "Delay", Unit::milliseconds, 0.3f, 40.0f, 12.0f };
inline constexpr FloatFact centre { "centre", "Center", Unit::hertz, 100.0f, 8000.0f, 800.0f };
inline constexpr ChoiceFact stages { "stages", "Stages", stageNames, (int) std::size (stageNames), 1 };
inline constexpr IntFact voices { "voices", "Voices", 1, 4, 2 };
inline constexpr FloatFact spread { "spread", "Spread", Unit::percent, 0.0f, 100.0f, 50.0f };
inline constexpr FloatFact mix { "mix", "Mix", Unit::percent, 0.0f, 100.0f, 50.0f };
inline constexpr FloatFact output { "output", "Output", Unit::decibels, -24.0f, 24.0f, 0.0f };
inline constexpr FloatFact drift { "drift", "Drift", Unit::percent, 0.0f, 100.0f, 0.0f };
inline constexpr ToggleFact monocheck { "monocheck", "Mono Check", false };

static_assert (std::size (modeNames) == 5);
static_assert (std::size (noteNames) == noteBeats.size());
static_assert (std::size (stageNames) == stageCounts.size());
} // namespace facts

/** The product's fifteen parameters, in host order (the framework appends "bypass"). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace kestro
