/*
 * Plays seeded noise through the hosted plug-in and compares the bypassed output, sample for
 * sample, with the recorded input shifted by the latency. Each mode gets a fresh instance that is
 * set up by parameter text, prepared, run for some unrecorded blocks and checked for its latency
 * before bypass goes on and recording starts.
 */
#include "tests/host/HostFixture.h"

using vornic::test::loadBuiltPlugin;
using vornic::test::setByText;

// What a DAW relies on for latency compensation: bypassed, the plug-in is a pure delay of exactly
// the latency it reports.
TEST (HostedBypass, bypassedOutputIsTheInputDelayedByTheReportedLatency)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;

    for (auto [mode, latency] : { std::pair { "Chorus", 0 }, { "Vibrato", 384 }, { "Through-Zero", 384 } })
    {
        auto plugin = loadBuiltPlugin (rate, block);
        ASSERT_NE (plugin, nullptr);
        setByText (*plugin, "mode", mode);
        setByText (*plugin, "feedback", "60");
        plugin->prepareToPlay (rate, block);

        juce::Random random (5);
        std::vector<float> input[2], output[2];
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        const auto runBlocks = [&] (int count, bool record)
        {
            for (int b = 0; b < count; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                    {
                        const auto x = random.nextFloat() - 0.5f;
                        buffer.setSample (ch, i, x);
                        if (record)
                            input[ch].push_back (x);
                    }
                // The call overwrites buffer in place, so the input is recorded before it and the
                // output after it; equal indices in both vectors mean the same moment.
                plugin->processBlock (buffer, midi);
                if (record)
                    for (int ch = 0; ch < 2; ++ch)
                        output[ch].insert (output[ch].end(), buffer.getReadPointer (ch),
                                           buffer.getReadPointer (ch) + block);
            }
        };

        // The wait below processes no audio, so these blocks must carry the new mode to the
        // plug-in first.
        runBlocks (8, false);
        vornic::test::runMessagesUntil ([&, latency = latency] { return plugin->getLatencySamples() == latency; });
        ASSERT_EQ (plugin->getLatencySamples(), latency) << mode;

        setByText (*plugin, "bypass", "On");
        runBlocks (30, true); // 80 ms: the 30 ms ramp has long finished

        // With a latency of 384 this is 1920 + 384 = 2304 of 3840 recorded samples. The first one
        // compared is then input sample 1920, so both sides of the comparison lie 40 ms or more
        // after the switch.
        const auto settled = static_cast<size_t> (rate * 0.04) + static_cast<size_t> (latency);
        for (int ch = 0; ch < 2; ++ch)
            for (auto i = settled; i < output[ch].size(); ++i)
                ASSERT_EQ (output[ch][i], input[ch][i - static_cast<size_t> (latency)])
                    << mode << ", channel " << ch << ", sample " << i;

        plugin->releaseResources();
    }
}
