#include "tests/support/AudioThreadGuard.h"
#include "tests/support/DelayEffect.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using vornic::test::DelayEffect;
using vornic::test::TestPlayHead;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int ms30 = 1440;
constexpr int ms20 = 960;
constexpr int ms10 = 480;
constexpr int ms8 = 384;
constexpr int ms7 = 336;

// Incommensurate sines: never repeats within a test, so a wrong delay cannot match by accident.
float music (juce::int64 i)
{
    const auto t = (double) i;
    return (float) (0.5 * std::sin (t * 0.0503) + 0.3 * std::sin (t * 0.01317 + 1.0) + 0.1 * std::sin (t * 0.231));
}

struct Output
{
    std::vector<float> in, left, right;
};

/** Drives one processor block by block like a host: fills the input from a signal, moves the
    transport and the clock, and checks that no block allocates (unless it exceeds the prepared
    size). Right carries the inverted left input, so channel mix-ups show. */
class Host
{
public:
    explicit Host (DelayEffect& effect, bool withPlayHead = true) : fx (effect)
    {
        if (withPlayHead)
            fx.setPlayHead (&head);
    }

    void prepare (int preparedBlockSize = blockSize)
    {
        prepared = preparedBlockSize;
        fx.prepareToPlay (rate, preparedBlockSize);
    }

    void block (int n, bool hostBypass = false)
    {
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            const auto x = signal (inputIndex + i);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }

        juce::MidiBuffer midi;
        {
            vornic::test::AudioThreadGuard guard;
            if (hostBypass)
                fx.processBlockBypassed (buffer, midi);
            else
                fx.processBlock (buffer, midi);

            if (n <= prepared)
            {
                EXPECT_EQ (guard.getCount(), 0) << "block at " << inputIndex << " allocated";
            }
        }

        for (int i = 0; i < n; ++i)
        {
            out.in.push_back (signal (inputIndex + i));
            out.left.push_back (buffer.getSample (0, i));
            out.right.push_back (buffer.getSample (1, i));
        }

        inputIndex += n;
        head.position = head.position.load() + n;
        advanceClock (n * 1000.0 / rate);
    }

    void run (int samples, bool hostBypass = false, int size = blockSize)
    {
        while (samples > 0)
        {
            const auto n = juce::jmin (size, samples);
            block (n, hostBypass);
            samples -= n;
        }
    }

    void advanceClock (double ms) { fx.clockMs = fx.clockMs.load() + ms; }

    void setBypass (bool on) { fx.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    int now() const { return (int) out.left.size(); }

    float inputAt (juce::int64 index) const { return index < 0 ? 0.0f : signal (index); }

    /** Largest deviation of the output from gain × input delayed by `delay`, over [from, to). */
    float deviationFromDelayed (int from, int to, int delay, float gain = 1.0f) const
    {
        auto worst = 0.0f;
        for (int k = from; k < to; ++k)
        {
            const auto expected = gain * inputAt (k - delay);
            worst = juce::jmax (worst, std::abs (out.left[(size_t) k] - expected),
                                std::abs (out.right[(size_t) k] + expected));
        }
        return worst;
    }

    DelayEffect& fx;
    TestPlayHead head;
    std::function<float (juce::int64)> signal = music;
    juce::int64 inputIndex = 0;
    int prepared = blockSize;
    Output out;
};

} // namespace

//==================================================================================================
struct BypassCase
{
    int latency;
    bool hostBypass; // the LV2 host's own bypass instead of the "bypass" parameter
};

class BypassTest : public ::testing::TestWithParam<BypassCase>
{
};

TEST_P (BypassTest, after30msOutputIsInputDelayedByReportedLatency)
{
    DelayEffect fx;
    fx.latency = GetParam().latency;
    fx.wetGain = 0.5f;
    Host host (fx);
    host.prepare();
    EXPECT_EQ (fx.getLatencySamples(), GetParam().latency);

    host.run (2048);
    EXPECT_LT (host.deviationFromDelayed (1024, 2048, GetParam().latency, 0.5f), 1e-6f);

    if (! GetParam().hostBypass)
        host.setBypass (true);

    host.run (4096, GetParam().hostBypass);
    EXPECT_EQ (host.deviationFromDelayed (2048 + ms30, host.now(), GetParam().latency), 0.0f);

    // The crossfade is gradual: halfway through it the output is neither signal.
    const auto halfway = 2048 + ms30 / 2;
    EXPECT_GT (host.deviationFromDelayed (halfway, halfway + 64, GetParam().latency), 0.05f);
    EXPECT_GT (host.deviationFromDelayed (halfway, halfway + 64, GetParam().latency, 0.5f), 0.05f);
}

INSTANTIATE_TEST_SUITE_P (LatencyAndBypassSource, BypassTest,
                          ::testing::Values (BypassCase { 0, false }, BypassCase { ms8, false }, BypassCase { 0, true },
                                             BypassCase { ms8, true }));

TEST (AudioPath, unbypassingHoldsDryForTheLatencyThenCrossfadesOver30ms)
{
    DelayEffect fx;
    fx.latency = ms8;
    fx.wetGain = 0.5f;
    Host host (fx);
    host.signal = [] (juce::int64) { return 1.0f; };
    host.setBypass (true);
    host.prepare();
    host.run (4096);
    EXPECT_EQ (fx.processedBlocks.load(), 0);

    host.setBypass (false);
    const auto start = host.now();
    host.run (4096);

    const auto& out = host.out.left;
    for (int k = start; k < start + ms8; ++k)
        ASSERT_EQ (out[(size_t) k], 1.0f) << "dry hold broken at " << k - start;

    // Linear 30 ms crossfade from the dry (1.0) to the effect (0.5), never dipping below it.
    const auto fadeStart = start + ms8;
    EXPECT_NEAR (out[(size_t) (fadeStart + ms30 / 2)], 0.75f, 0.01f);
    for (int k = fadeStart; k < fadeStart + ms30 + 1; ++k)
        ASSERT_LE (out[(size_t) k], out[(size_t) k - 1]) << k - fadeStart;
    for (int k = fadeStart + ms30; k < host.now(); ++k)
        ASSERT_FLOAT_EQ (out[(size_t) k], 0.5f) << k - fadeStart;
}

// Holds with Match off (Match rescales the processed signal) and for effects whose 0 % mix is the
// latency-aligned input; a vibrato is all wet whatever its mix, so its Delta never nulls.
TEST (AudioPath, deltaWithEffectAtZeroMixFallsToSilenceWithin20ms)
{
    for (const auto latency : { 0, ms8 })
    {
        SCOPED_TRACE (latency);
        DelayEffect fx;
        fx.latency = latency;
        fx.mix = 0.0f;
        Host host (fx);
        host.prepare();
        host.run (2048);

        fx.setDeltaEnabled (true);
        host.run (2048);
        EXPECT_EQ (host.deviationFromDelayed (2048 + ms20, 4096, 0, 0.0f), 0.0f);
        EXPECT_GT (host.deviationFromDelayed (2048, 2048 + ms20 / 2, 0, 0.0f), 0.05f); // ramped, not cut

        fx.setDeltaEnabled (false);
        host.run (2048);
        EXPECT_EQ (host.deviationFromDelayed (4096 + ms20, 6144, latency), 0.0f);
    }
}

TEST (AudioPath, nonFiniteAndHugeInputIsSanitised)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const auto wild = [inf] (juce::int64 i) -> float
    {
        switch (i % 500)
        {
        case 100:
            return std::numeric_limits<float>::quiet_NaN();
        case 200:
            return inf;
        case 201:
            return -inf;
        case 300:
            return 1e30f;
        case 301:
            return -1e30f;
        default:
            return music (i);
        }
    };

    {
        DelayEffect fx;
        Host host (fx);
        host.signal = wild;
        host.prepare();
        host.run (1000);
        EXPECT_EQ (host.out.left[100], 0.0f);
        EXPECT_EQ (host.out.left[200], 0.0f);
        EXPECT_EQ (host.out.left[201], 0.0f);
        EXPECT_EQ (host.out.left[300], 1000000.0f);
        EXPECT_EQ (host.out.left[301], -1000000.0f);
    }

    // Every framework stage in play: latency, Match, Delta, bypass ramps both ways, a reset.
    DelayEffect fx;
    fx.latency = ms8;
    fx.wetGain = 0.3f;
    fx.mix = 0.7f;
    Host host (fx);
    host.signal = wild;
    host.prepare();
    fx.setMatchEnabled (true);
    host.run (48000);
    fx.setDeltaEnabled (true);
    host.setBypass (true);
    host.run (4096);
    fx.reset();
    host.setBypass (false);
    host.run (4096);

    for (size_t k = 0; k < host.out.left.size(); ++k)
        ASSERT_TRUE (std::isfinite (host.out.left[k]) && std::isfinite (host.out.right[k])) << k;
    EXPECT_TRUE (std::isfinite (fx.getMatchGainDb()));
}

TEST (AudioPath, monoInputIsDuplicatedToBothOutputChannels)
{
    DelayEffect fx;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (fx.setBusesLayout (layout));
    fx.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, music (i));
        buffer.setSample (1, i, 0.9f); // whatever the host left in the output-only channel
    }

    juce::MidiBuffer midi;
    fx.processBlock (buffer, midi);
    for (int i = 0; i < blockSize; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), music (i));
        EXPECT_EQ (buffer.getSample (1, i), music (i));
    }
}

TEST (AudioPath, sidechainSurvivesTheMonoInputDuplication)
{
    // With a mono main input the sidechain's first channel shares a buffer channel with the second
    // output channel; the product must still get the sidechain, not the duplicated main input.
    DelayEffect fx ({ true, true });
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (fx.setBusesLayout (layout));
    fx.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (3, blockSize);
    buffer.clear();
    buffer.setSample (0, blockSize - 1, 0.1f);
    buffer.setSample (1, blockSize - 1, 0.2f);
    buffer.setSample (2, blockSize - 1, 0.3f);

    juce::MidiBuffer midi;
    {
        vornic::test::AudioThreadGuard guard;
        fx.processBlock (buffer, midi);
        EXPECT_EQ (guard.getCount(), 0);
    }
    EXPECT_EQ (fx.sidechainChannels.load(), 2);
    EXPECT_EQ (fx.sidechainLastSample.load(), 0.2f);
    EXPECT_EQ (buffer.getSample (0, blockSize - 1), 0.1f);
    EXPECT_EQ (buffer.getSample (1, blockSize - 1), 0.1f);
}

//==================================================================================================
namespace
{
std::vector<float> renderFresh (int latency, juce::int64 firstSample, int numSamples)
{
    DelayEffect fx;
    fx.latency = latency;
    Host host (fx);
    host.prepare();
    host.inputIndex = firstSample;
    host.run (numSamples);
    return host.out.left;
}
} // namespace

TEST (AudioPath, resetWhileAudioPlaysStartsAtTheLastValueAndSettlesWithin7ms)
{
    // The delay's cleared lines make the product's own output jump to silence after a reset.
    DelayEffect fx;
    fx.latency = 100;
    Host host (fx);
    host.prepare();
    host.run (4096);
    const auto last = host.out.left.back();
    ASSERT_GT (std::abs (last), 0.05f);

    fx.reset();
    host.run (1024);

    const auto reference = renderFresh (100, 4096, 1024);
    const auto* out = host.out.left.data() + 4096;
    EXPECT_EQ (out[0], last);

    // What the declick adds to the product's own output decays smoothly and is gone after 7 ms.
    auto previous = out[0] - reference[0];
    ASSERT_GT (std::abs (previous), 0.05f);
    for (int i = 1; i < ms7; ++i)
    {
        const auto added = out[i] - reference[(size_t) i];
        ASSERT_LE (std::abs (added), std::abs (previous) + 1e-6f) << i;
        ASSERT_LE (std::abs (added - previous), 0.01f) << i;
        previous = added;
    }
    for (int i = ms7; i < 1024; ++i)
        ASSERT_EQ (out[i], reference[(size_t) i]) << i;
}

TEST (AudioPath, resetAfterThePreviousBlockLongAgoIsNotDeclicked)
{
    DelayEffect fx;
    fx.latency = 100;
    Host host (fx);
    host.prepare();
    host.run (4096);

    host.advanceClock (150.0); // longer than the 100 ms a reset may follow audio, shorter than a gap
    fx.reset();
    host.run (1024);

    const auto reference = renderFresh (100, 4096, 1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (host.out.left[(size_t) (4096 + i)], reference[(size_t) i]) << i;
}

TEST (AudioPath, zeroLengthBlockKeepsLastSampleAndTransportPosition)
{
    // Some VST3 hosts flush parameters with empty blocks; a following reset must still start where
    // the audio really stopped, and a following stall must still count as contiguous.
    auto render = [] (bool withEmptyBlocks)
    {
        DelayEffect fx;
        fx.latency = 100;
        Host host (fx);
        host.prepare();
        host.run (4096);
        if (withEmptyBlocks)
            host.block (0);
        fx.reset();
        host.run (1024);
        if (withEmptyBlocks)
            host.block (0);
        host.advanceClock (300.0);
        host.run (1024);
        return host.out.left;
    };

    EXPECT_EQ (render (true), render (false));
}

//==================================================================================================
struct GapCase
{
    const char* name;
    juce::int64 timelineAdvance; // samples the host's timeline moved while it did not call us
    bool fadesIn;
};

class GapTest : public ::testing::TestWithParam<GapCase>
{
};

TEST_P (GapTest, resumeAfterAStallOfMoreThan250ms)
{
    DelayEffect fx;
    fx.wetGain = 0.5f;
    Host host (fx);
    host.signal = [] (juce::int64) { return 1.0f; };
    host.prepare();
    host.run (2048);

    host.advanceClock (300.0);
    host.head.position = host.head.position.load() + GetParam().timelineAdvance;
    host.run (4096);

    const auto& out = host.out.left;
    if (GetParam().fadesIn)
    {
        EXPECT_GE (out[2048], 0.99f);
        EXPECT_NEAR (out[2048 + ms30 / 2], 0.75f, 0.01f);
    }
    else
    {
        EXPECT_FLOAT_EQ (out[2048], 0.5f);
    }

    for (int k = 2048 + ms30; k < host.now(); ++k)
        ASSERT_FLOAT_EQ (out[(size_t) k], 0.5f) << k;
}

INSTANTIATE_TEST_SUITE_P (Timeline, GapTest,
                          ::testing::Values (GapCase { "runningOn", 14400, true }, GapCase { "jumped", 480000, false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (AudioPath, stallBetweenContiguousBlocksChangesNothing)
{
    // realtime: the transport position shows the stream went on exactly where it stopped;
    // offline: a render may stall for any length and there may be no transport at all.
    for (const auto offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "realtime");

        auto render = [offline] (double stallMs)
        {
            DelayEffect fx;
            fx.latency = 100;
            fx.wetGain = 0.5f;
            fx.setNonRealtime (offline);
            Host host (fx, ! offline);
            host.prepare();
            host.run (4096);
            host.advanceClock (stallMs);
            host.run (4096);
            return host.out.left;
        };

        const auto uninterrupted = render (0.0);
        EXPECT_EQ (render (300.0), uninterrupted);
    }
}

//==================================================================================================
TEST (AudioPath, latencyChangeWhileBypassedGlidesTheDryDelay)
{
    DelayEffect fx;
    Host host (fx);
    host.signal = [] (juce::int64 i)
    { return 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (double) i / rate); };
    host.setBypass (true);
    host.prepare();
    host.run (2048);

    fx.latency = ms8; // a mode change into a latency mode, noticed at the next block
    host.run (4096);

    const auto& out = host.out.left;
    auto largestStep = 0.0f;
    for (size_t k = 1; k < out.size(); ++k)
        largestStep = juce::jmax (largestStep, std::abs (out[k] - out[k - 1]));
    EXPECT_LT (largestStep, 0.025f); // a jump here would step by up to 0.9

    const auto glideStart = 2048 + blockSize;
    EXPECT_EQ (host.deviationFromDelayed (glideStart + ms10, host.now(), ms8), 0.0f);
    EXPECT_EQ (host.deviationFromDelayed (0, glideStart, 0), 0.0f);
}

TEST (AudioPath, matchLevelsAnEffect6dBQuieter)
{
    DelayEffect fx;
    fx.latency = ms8;
    fx.wetGain = 0.5f;
    Host host (fx);
    host.prepare();
    fx.setMatchEnabled (true);

    host.run (21504); // 0.448 s: fewer than five 100 ms blocks measured
    EXPECT_EQ (fx.getMatchGainDb(), 0.0f);

    host.run (48000 * 8);
    EXPECT_NEAR (fx.getMatchGainDb(), 6.02f, 0.1f);
    EXPECT_LT (host.deviationFromDelayed (host.now() - 4800, host.now(), ms8), 0.01f);
}

TEST (AudioPath, matchedBypassTogglesBypassAndMatchTogetherAndRestoresMatch)
{
    for (const auto matchBefore : { false, true })
    {
        DelayEffect fx;
        auto* bypass = fx.getBypassParameter();
        fx.setMatchEnabled (matchBefore);

        EXPECT_TRUE (fx.toggleMatchedBypass());
        EXPECT_TRUE (fx.isMatchEnabled());
        EXPECT_EQ (bypass->getValue(), 1.0f);

        EXPECT_FALSE (fx.toggleMatchedBypass());
        EXPECT_EQ (fx.isMatchEnabled(), matchBefore);
        EXPECT_EQ (bypass->getValue(), 0.0f);

        fx.toggleMatchedBypass();
        fx.setMatchEnabled (false); // a direct Match switch ends the matched bypass
        EXPECT_FALSE (fx.isMatchedBypassActive());
    }
}

TEST (AudioPath, blockLongerThanPreparedIsProcessedCorrectly)
{
    DelayEffect fx;
    fx.latency = ms8;
    Host host (fx);
    host.prepare (256);
    host.run (4096, false, 1024);
    host.setBypass (true);
    host.run (8192, false, 1024);
    EXPECT_EQ (host.deviationFromDelayed (ms8, 4096, ms8), 0.0f);
    EXPECT_EQ (host.deviationFromDelayed (4096 + ms30, host.now(), ms8), 0.0f);
}

TEST (AudioPath, latencyChangeWhileDeltaIsHeardGlidesTheDryDelay)
{
    DelayEffect fx;
    fx.wetGain = 0.0f; // the output is then minus the dry signal alone
    Host host (fx);
    host.signal = [] (juce::int64 i)
    { return 0.8f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (double) i / rate); };
    fx.setDeltaEnabled (true);
    host.prepare();
    host.run (2048);

    fx.latency = ms8;
    host.run (4096);

    const auto& out = host.out.left;
    auto largestStep = 0.0f;
    for (size_t k = 1; k < out.size(); ++k)
        largestStep = juce::jmax (largestStep, std::abs (out[k] - out[k - 1]));
    EXPECT_LT (largestStep, 0.025f);
    EXPECT_EQ (host.deviationFromDelayed (2048 + blockSize + ms10, host.now(), ms8, -1.0f), 0.0f);
}

TEST (AudioPath, latencyRisingJustAfterResumingKeepsTheEmptyEffectInaudible)
{
    // The product comes back with empty delay lines; a block later its latency grows, so its
    // output goes silent again for a moment. The path must duck back to dry until it is valid.
    DelayEffect fx;
    fx.wetGain = 0.5f;
    Host host (fx);
    host.signal = [] (juce::int64) { return 1.0f; };
    host.setBypass (true);
    host.prepare();
    host.run (4096);

    host.setBypass (false);
    const auto start = host.now();
    host.run (blockSize);
    fx.latency = ms8;
    host.run (4096);

    const auto& out = host.out.left;
    const auto change = start + blockSize;
    const auto shortfall = ms8 - blockSize;             // latency not yet covered since resuming
    const auto fade = juce::jmin (shortfall, ms10 / 4); // short fade-out of the wet signal
    EXPECT_LT (out[(size_t) change], 1.0f);
    for (int k = change + fade; k < change + shortfall; ++k)
        ASSERT_EQ (out[(size_t) k], 1.0f) << k - change;
    for (int k = start; k < host.now(); ++k)
        ASSERT_GE (out[(size_t) k], 0.5f - 1e-6f) << k - start;
    for (int k = change + shortfall + ms30; k < host.now(); ++k)
        ASSERT_FLOAT_EQ (out[(size_t) k], 0.5f) << k - change;
}
