// The audio path on its own, without a plug-in processor: the block facts (clock, transport,
// bypass) come straight from the test.

#include "framework/processor/AudioPath.h"
#include "tests/support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int ms8 = 384;
constexpr int ms30 = 1440;

/** A mono pure delay of `latency` samples with a wet gain, counting what the path asks of it. */
class GainDelay : public vexel::AudioPath::Effect
{
public:
    vexel::AudioPath* path = nullptr;
    int latency = 0;
    float wetGain = 0.5f;
    int resets = 0;
    int processedBlocks = 0;
    int snapBlocks = 0;

    void prepareEffect (double, int) override
    {
        line.assign (4096, 0.0f);
        path->setEffectLatency (latency);
    }

    void processEffect (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>*) override
    {
        ++processedBlocks;
        if (path->isSnapRequested())
            ++snapBlocks;

        for (int ch = 0; ch < main.getNumChannels(); ++ch)
        {
            auto* data = main.getWritePointer (ch);
            auto index = writeIndex;
            for (int i = 0; i < main.getNumSamples(); ++i)
            {
                line[(size_t) index] = data[i];
                data[i] = wetGain * line[(size_t) ((index - latency) & 4095)];
                index = (index + 1) & 4095;
            }
            if (ch == main.getNumChannels() - 1)
                writeIndex = index;
        }
    }

    void resetEffect() override
    {
        ++resets;
        std::fill (line.begin(), line.end(), 0.0f);
        writeIndex = 0;
    }

    bool renderDryReference (juce::AudioBuffer<float>&, int, int) override { return false; }
    void processEffectBypassed (juce::AudioBuffer<float>&) override {}
    int getEffectLatencySamples() const override { return latency; }

private:
    std::vector<float> line;
    int writeIndex = 0;
};

/** Runs the path on a mono constant (or ramp) like a host would, with a clock of its own. */
struct Driver
{
    explicit Driver (int latency, bool startBypassed = false)
    {
        effect.path = &path;
        effect.latency = latency;
        path.prepare (rate, blockSize, 1, startBypassed);
    }

    void run (int samples, bool bypassed = false, bool nonRealtime = false)
    {
        while (samples > 0)
        {
            const auto n = juce::jmin (blockSize, samples);
            juce::AudioBuffer<float> buffer (1, n);
            for (int i = 0; i < n; ++i)
                buffer.setSample (0, i, signal (position + i));

            vexel::AudioPath::BlockContext block;
            block.nowMs = (juce::uint32) clockMs;
            block.position = position;
            block.bypassed = bypassed;
            block.nonRealtime = nonRealtime;
            {
                vornic::test::AudioThreadGuard guard;
                path.process (buffer, nullptr, block);
                EXPECT_EQ (guard.getCount(), 0);
            }

            for (int i = 0; i < n; ++i)
                out.push_back (buffer.getSample (0, i));

            position += n;
            clockMs += n * 1000.0 / rate;
            samples -= n;
        }
    }

    GainDelay effect;
    vexel::AudioPath path { effect };
    std::function<float (juce::int64)> signal = [] (juce::int64) { return 1.0f; };
    juce::int64 position = 0;
    double clockMs = 1000.0;
    std::vector<float> out;
};
} // namespace

TEST (AudioPathDirect, unbypassHoldsDryForTheLatencyThenRampsOver30ms)
{
    Driver d (ms8, true);
    d.run (4096, true);
    EXPECT_EQ (d.effect.processedBlocks, 0);
    EXPECT_EQ (d.out.back(), 1.0f);

    d.run (4096);
    const auto start = 4096;
    for (int k = start; k < start + ms8; ++k)
        ASSERT_EQ (d.out[(size_t) k], 1.0f) << "dry hold broken at " << k - start;

    EXPECT_NEAR (d.out[(size_t) (start + ms8 + ms30 / 2)], 0.75f, 0.01f);
    for (int k = start + ms8 + ms30; k < (int) d.out.size(); ++k)
        ASSERT_FLOAT_EQ (d.out[(size_t) k], 0.5f) << k - start;
}

TEST (AudioPathDirect, aStallRestartsTheEffectOnlyWhenAudioWasLost)
{
    struct Case
    {
        const char* name;
        juce::int64 timelineAdvance; // samples the transport moved during the 300 ms stall
        bool nonRealtime;
        bool restarts;
    };

    for (const auto& c : { Case { "contiguous", 0, false, false }, Case { "offline", 14400, true, false },
                           Case { "runningOn", 14400, false, true }, Case { "jumped", 480000, false, true } })
    {
        SCOPED_TRACE (c.name);
        Driver d (0);
        d.run (2048, false, c.nonRealtime);
        const auto resetsBefore = d.effect.resets;
        const auto snapsBefore = d.effect.snapBlocks;

        d.clockMs += 300.0;
        d.position += c.timelineAdvance;
        d.run (2048, false, c.nonRealtime);

        EXPECT_EQ (d.effect.resets - resetsBefore, c.restarts ? 1 : 0);
        EXPECT_EQ (d.effect.snapBlocks - snapsBefore, c.restarts ? 1 : 0);
    }
}

TEST (AudioPathDirect, resetWhileAudioFlowsStartsFromTheLastOutput)
{
    Driver d (100);
    d.signal = [] (juce::int64 i) { return (float) std::sin ((double) i * 0.01); };
    d.run (4096);
    const auto last = d.out.back();
    ASSERT_GT (std::abs (last), 0.05f);

    d.path.reset();
    d.run (blockSize);
    EXPECT_EQ (d.out[4096], last);
    EXPECT_EQ (d.effect.snapBlocks, 2); // after prepare and after the reset
}
