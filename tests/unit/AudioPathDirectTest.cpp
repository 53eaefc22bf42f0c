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

namespace
{
/** An effect that supplies its own dry reference: both its output and its reference are a
    falling ramp per channel, unlike the input's rising one, so every sample tells which of the two
    the path used. */
class ReferenceEffect : public vexel::AudioPath::Effect
{
public:
    vexel::AudioPath* path = nullptr;
    int latency = 0;

    static float input (int channel, juce::int64 n) { return 0.25f * (float) (channel + 1) + 1.0e-4f * (float) n; }
    static float reference (int channel, juce::int64 n) { return -0.3f * (float) (channel + 1) - 1.0e-4f * (float) n; }

    void prepareEffect (double, int) override { path->setEffectLatency (latency); }

    void processEffect (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>*) override
    {
        for (int ch = 0; ch < main.getNumChannels(); ++ch)
            for (int i = 0; i < main.getNumSamples(); ++i)
                main.setSample (ch, i, reference (ch, blockStart + i));
    }

    void resetEffect() override {}

    bool renderDryReference (juce::AudioBuffer<float>& destination, int numChannels, int numSamples) override
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                destination.setSample (ch, i, reference (ch, blockStart + i));
        return true;
    }

    void processEffectBypassed (juce::AudioBuffer<float>&) override {}
    int getEffectLatencySamples() const override { return latency; }

    juce::int64 blockStart = 0;
};
} // namespace

// A product's own dry reference takes over from the delayed input over 256 samples once the
// restart's dry hold has passed, the same on every channel and for any block size: after a
// prepare (no hold), observed through Delta, which leaves the output minus the dry signal; and
// when the effect comes back from bypass (a hold as long as the latency), observed directly, since
// the output is the dry signal during the hold and the output alone once the blend has finished.
TEST (AudioPathDirect, aDryReferenceTakesOverFromTheDelayedInputAfterTheHold)
{
    struct Case
    {
        const char* name;
        int latency, channels, blockSize;
        bool fromBypass;
    };

    const Case cases[] {
        { "no latency, mono", 0, 1, 64, false },
        { "latency equal to the block", 100, 2, 100, false },
        { "latency one above the block", 100, 2, 99, false },
        { "latency one below the block", 100, 2, 101, false },
        { "blend across one-sample blocks", 384, 2, 1, false },
        { "blend across blocks of 255", 384, 1, 255, false },
        { "resume without latency", 0, 1, 256, true },
        { "resume, hold longer than the blend", 384, 2, 128, true },
        { "resume, hold ending one sample into a block", 384, 2, 383, true },
        { "resume, hold and blend inside one block", 100, 2, 1024, true },
    };

    constexpr int blend = 256;
    constexpr juce::int64 bypassedSamples = 2048;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReferenceEffect effect;
        vexel::AudioPath path (effect);
        effect.path = &path;
        effect.latency = c.latency;
        path.setDeltaEnabled (! c.fromBypass);
        path.prepare (rate, c.blockSize, c.channels, c.fromBypass);

        std::vector<std::vector<float>> out ((size_t) c.channels);
        const auto start = c.fromBypass ? bypassedSamples : 0;
        const auto total = start + c.latency + blend + 600;
        double clockMs = 1000.0;

        for (juce::int64 position = 0; position < total;)
        {
            const auto n = (int) std::min<juce::int64> (c.blockSize, (position < start ? start : total) - position);
            juce::AudioBuffer<float> buffer (c.channels, n);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, ReferenceEffect::input (ch, position + i));

            vexel::AudioPath::BlockContext block;
            block.nowMs = (juce::uint32) clockMs;
            block.position = position;
            block.bypassed = position < start;
            effect.blockStart = position;
            path.process (buffer, nullptr, block);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t) ch].push_back (buffer.getSample (ch, i));

            position += n;
            clockMs += n * 1000.0 / rate;
        }

        for (int ch = 0; ch < c.channels; ++ch)
        {
            SCOPED_TRACE (ch);
            const auto& y = out[(size_t) ch];
            const auto delayedInput = [&] (juce::int64 n)
            { return n - c.latency < 0 ? 0.0f : ReferenceEffect::input (ch, n - c.latency); };

            if (! c.fromBypass)
            {
                // Output minus dry: (reference - delayed input) x (1 - weight), the weight rising
                // linearly from 0 at the first sample to 1 at the 256th.
                for (juce::int64 n = 0; n < total; ++n)
                {
                    const auto weight = (float) std::min<juce::int64> (n, blend) / (float) blend;
                    const auto expected = (ReferenceEffect::reference (ch, n) - delayedInput (n)) * (1.0f - weight);
                    ASSERT_NEAR (y[(size_t) n], expected, 1.0e-5f) << "sample " << n;
                }
                continue;
            }

            const auto holdEnd = start + c.latency;
            for (auto n = start; n < holdEnd; ++n)
                ASSERT_EQ (y[(size_t) n], delayedInput (n)) << "the hold is the delayed input alone, at " << n;

            for (auto n = holdEnd; n < holdEnd + blend; ++n)
            {
                const auto low = std::min (delayedInput (n), ReferenceEffect::reference (ch, n));
                const auto high = std::max (delayedInput (n), ReferenceEffect::reference (ch, n));
                ASSERT_TRUE (y[(size_t) n] >= low - 1.0e-6f && y[(size_t) n] <= high + 1.0e-6f) << "at " << n;
            }

            for (auto n = holdEnd + blend; n < total; ++n)
                ASSERT_NEAR (y[(size_t) n], ReferenceEffect::reference (ch, n), 1.0e-6f)
                    << "the reference has taken over by " << n;
        }
    }
}
