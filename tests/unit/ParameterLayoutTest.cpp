#include "framework/params/Params.h"
#include "product/dsp/KestroProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    float minimum, maximum, defaultValue;
    const char* defaultText;
};

// Host order, ranges and defaults as hosts, presets and state files rely on them.
const Expected layout[] = {
    { "mode", "Mode", 0, 4, 0, "Chorus" },
    { "rate", "Rate", 0.01f, 10, 0.6f, "0.60 Hz" },
    { "sync", "Sync", 0, 1, 0, "Off" },
    { "note", "Note", 0, 18, 17, "1/1" },
    { "depth", "Depth", 0, 100, 50, "50%" },
    { "feedback", "Feedback", -95, 95, 0, "0%" },
    { "delay", "Delay", 0.3f, 40, 12, "12.0 ms" },
    { "centre", "Center", 100, 8000, 800, "800 Hz" },
    { "stages", "Stages", 0, 4, 1, "4" },
    { "voices", "Voices", 1, 4, 2, "2" },
    { "spread", "Spread", 0, 100, 50, "50%" },
    { "mix", "Mix", 0, 100, 50, "50%" },
    { "output", "Output", -24, 24, 0, "0.0 dB" },
    { "drift", "Drift", 0, 100, 0, "0%" },
    { "monocheck", "Mono Check", 0, 1, 0, "Off" },
    { "bypass", "Bypass", 0, 1, 0, "Off" },
};

juce::RangedAudioParameter& param (kestro::KestroProcessor& p, const char* id)
{
    auto* r = p.getParameterTree().getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}
} // namespace

TEST (ParameterLayout, hostSeesFifteenProductParametersThenBypassWithTheirRangesAndDefaults)
{
    kestro::KestroProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 16);

    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE (layout[i].id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), layout[i].id);
        EXPECT_EQ (ranged->getName (100), layout[i].name);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().start, layout[i].minimum);
        EXPECT_FLOAT_EQ (ranged->getNormalisableRange().end, layout[i].maximum);
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), layout[i].defaultValue, 1e-4);
        EXPECT_EQ (ranged->getCurrentValueAsText(), layout[i].defaultText);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
    }

    EXPECT_EQ (p.getBypassParameter(), params[15]);
    EXPECT_TRUE (param (p, "voices").isDiscrete());
    EXPECT_EQ (param (p, "voices").getNumSteps(), 4);
    EXPECT_EQ (param (p, "note").getAllValueStrings().joinIntoString (" "),
               "1/64 1/32T 1/32 1/16T 1/32D 1/16 1/8T 1/16D 1/8 1/4T 1/8D 1/4 1/2T 1/4D 1/2 1/1T 1/2D 1/1 2/1");
    EXPECT_EQ (param (p, "mode").getAllValueStrings().joinIntoString ("|"),
               "Chorus|Flanger|Phaser|Vibrato|Through-Zero");
}

TEST (ParameterLayout, logarithmicRangesPutTheGeometricMeanAtTheMiddle)
{
    kestro::KestroProcessor p;
    EXPECT_NEAR (param (p, "rate").convertFrom0to1 (0.5f), 0.316f, 0.001f);
    EXPECT_NEAR (param (p, "centre").convertFrom0to1 (0.5f), 894.4f, 0.1f);
    EXPECT_NEAR (param (p, "delay").convertFrom0to1 (0.5f), 3.46f, 0.01f);

    // Round trip and clamping, no quantisation.
    auto& rate = param (p, "rate");
    EXPECT_NEAR (rate.convertFrom0to1 (rate.convertTo0to1 (1.234f)), 1.234f, 1e-4f);
    EXPECT_FLOAT_EQ (rate.convertTo0to1 (50.0f), 1.0f);
    EXPECT_FLOAT_EQ (rate.convertTo0to1 (0.0f), 0.0f);
}

TEST (ParameterText, valueTextsFollowTheirUnitRules)
{
    using namespace vexel::params;
    const std::pair<juce::String, juce::String> cases[] = {
        { frequencyText (12000.0f), "12.0 kHz" },
        { frequencyText (1200.0f), "1.20 kHz" },
        { frequencyText (800.0f), "800 Hz" },
        { frequencyText (12.5f), "12.5 Hz" },
        { frequencyText (0.6f), "0.60 Hz" },
        { frequencyText (999.6f), "1000 Hz" },
        { timeText (1500.0f), "1.50 s" },
        { timeText (250.4f), "250 ms" },
        { timeText (12.0f), "12.0 ms" },
        { timeText (0.3f), "0.30 ms" },
        { percentText (50.0f), "50%" },
        { percentText (-94.6f), "-95%" },
        { percentText (-0.4f), "0%" },
        { percentText (0.4f), "0%" },
        { decibelText (3.5f), "+3.5 dB" },
        { decibelText (0.0f), "0.0 dB" },
        { decibelText (-12.0f), "-12.0 dB" },
        { decibelText (0.04f), "0.0 dB" },
        { decibelText (-0.04f), "0.0 dB" },
        { decibelText (0.06f), "+0.1 dB" },
        { decibelText (-0.0f), "0.0 dB" },
        { decibelText (-0.05f), "-0.1 dB" },
    };

    for (auto& [actual, expected] : cases)
        EXPECT_EQ (actual, expected);
}

TEST (ParameterText, typedTextParsesInTheParametersOwnUnitsAndClamps)
{
    kestro::KestroProcessor p;
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };
    const Case cases[] = {
        { "centre", "2k", 2000.0f },    { "centre", "1.2 kHz", 1200.0f }, { "centre", "20000", 8000.0f },
        { "centre", "1,5K", 1500.0f },  { "rate", "0,5", 0.5f },          { "rate", "2.5 Hz", 2.5f },
        { "rate", "  3  ", 3.0f },      { "delay", "1.5s", 40.0f },       { "delay", "12 ms", 12.0f },
        { "delay", "0.02 s", 20.0f },   { "delay", "8MS", 8.0f },         { "feedback", "-40%", -40.0f },
        { "feedback", "-200", -95.0f }, { "depth", "abc", 0.0f },         { "depth", "", 0.0f },
        { "mix", "1e1", 10.0f },        { "output", "+3.5 dB", 3.5f },    { "output", "-0", 0.0f },
        { "output", "-30 dB", -24.0f }, { "spread", "75 %", 75.0f },
    };

    for (auto& c : cases)
    {
        auto& r = param (p, c.id);
        const auto value = r.convertFrom0to1 (r.getValueForText (c.text));
        EXPECT_NEAR (value, c.expected, 1e-3f) << c.id << " <- \"" << c.text << "\"";
    }
}

TEST (ParameterText, parsedZeroNeverShowsASignedZero)
{
    kestro::KestroProcessor p;
    auto& output = param (p, "output");
    output.setValueNotifyingHost (output.getValueForText ("-0.0"));
    EXPECT_EQ (output.getCurrentValueAsText(), "0.0 dB");

    auto& feedback = param (p, "feedback");
    feedback.setValueNotifyingHost (feedback.convertTo0to1 (-0.3f));
    EXPECT_EQ (feedback.getCurrentValueAsText(), "0%");
}
