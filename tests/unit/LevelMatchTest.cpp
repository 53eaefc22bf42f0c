#include "framework/processor/KWeightingFilter.h"
#include "framework/processor/LevelMatcher.h"

#include <gtest/gtest.h>

#include <cmath>

using vexel::KWeightingFilter;
using vexel::LevelMatcher;

TEST (KWeightingFilter, coefficientsAt48kHzMatchThePublishedTable)
{
    KWeightingFilter filter;
    filter.prepare (48000.0);

    const auto& shelf = filter.getShelf();
    EXPECT_NEAR (shelf.b0, 1.53512485958697, 1e-6);
    EXPECT_NEAR (shelf.b1, -2.69169618940638, 1e-6);
    EXPECT_NEAR (shelf.b2, 1.19839281085285, 1e-6);
    EXPECT_NEAR (shelf.a1, -1.69065929318241, 1e-6);
    EXPECT_NEAR (shelf.a2, 0.73248077421585, 1e-6);

    const auto& highPass = filter.getHighPass();
    EXPECT_EQ (highPass.b0, 1.0);
    EXPECT_EQ (highPass.b1, -2.0);
    EXPECT_EQ (highPass.b2, 1.0);
    EXPECT_NEAR (highPass.a1, -1.99004745483398, 1e-6);
    EXPECT_NEAR (highPass.a2, 0.99007225036621, 1e-6);
}

struct RateCase
{
    double rate;
    double tolerance; // away from 48 kHz the bilinear transform warps the shelf slightly
};

class KWeightingAtRate : public ::testing::TestWithParam<RateCase>
{
};

// The loudness reference: a full-scale 997 Hz sine on one channel reads -3.01 LKFS at any rate.
TEST_P (KWeightingAtRate, fullScale997HzSineReadsMinus3Point01)
{
    const auto rate = GetParam().rate;
    KWeightingFilter filter;
    filter.prepare (rate);

    const auto settle = (int) rate / 2;
    const auto length = (int) rate * 2;
    auto sum = 0.0;
    for (int i = 0; i < settle + length; ++i)
    {
        const auto x = std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / rate);
        const auto y = filter.process (KWeightingFilter::Lanes::expand (x)).get (0);
        if (i >= settle)
            sum += y * y;
    }

    EXPECT_NEAR (-0.691 + 10.0 * std::log10 (sum / length), -3.01, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, KWeightingAtRate,
                          ::testing::Values (RateCase { 44100.0, 0.01 }, RateCase { 48000.0, 0.01 },
                                             RateCase { 96000.0, 0.03 }));

// The level match filters dry and processed together (four channels side by side where the
// processor allows); it must give exactly the sums of two filters run sample by sample.
TEST (KWeightingFilter, pairedRunsGiveTheSumsOfSeparateFilters)
{
    KWeightingFilter pairedA, pairedB, singleA, singleB;
    for (auto* f : { &pairedA, &pairedB, &singleA, &singleB })
        f->prepare (44100.0);

    juce::Random random (3);
    juce::AudioBuffer<float> a (2, 1000), b (2, 1000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
        {
            a.setSample (ch, i, random.nextFloat() - 0.5f);
            b.setSample (ch, i, 0.3f * std::sin ((float) i * (0.01f + 0.2f * (float) ch)));
        }

    const auto addSquares = [] (KWeightingFilter& filter, const juce::AudioBuffer<float>& signal, int start, int count)
    {
        double lanes[2] {};
        for (int i = start; i < start + count; ++i)
        {
            auto x = KWeightingFilter::Lanes::expand (0.0);
            x.set (0, signal.getSample (0, i));
            x.set (1, signal.getSample (1, i));
            const auto y = filter.process (x);
            for (size_t ch = 0; ch < 2; ++ch)
                lanes[ch] += y.get (ch) * y.get (ch);
        }
        return lanes[0] + lanes[1];
    };

    // Runs that split the signal anywhere carry the filter states across.
    for (const auto& [start, count] : { std::pair { 0, 1 }, { 1, 333 }, { 334, 0 }, { 334, 666 } })
    {
        auto sumA = 0.0, sumB = 0.0;
        KWeightingFilter::addSquaresOfPair (pairedA, pairedB, a.getArrayOfReadPointers(), b.getArrayOfReadPointers(),
                                            start, count, sumA, sumB);
        EXPECT_EQ (sumA, addSquares (singleA, a, start, count)) << start;
        EXPECT_EQ (sumB, addSquares (singleB, b, start, count)) << start;
    }
}

//==================================================================================================
namespace
{
constexpr double rate = 48000.0;

/** Feeds the matcher a stereo noise-like dry signal and the same signal scaled by `processedGain`
    (the effect's level), in 480-sample blocks. */
class MatchRig
{
public:
    explicit MatchRig (int numChannels = 2) : channels (numChannels) { matcher.prepare (rate); }

    void run (double seconds, float dryGain, float processedGain, bool enabled)
    {
        const auto total = (int) (seconds * rate);
        for (int done = 0; done < total; done += blockSize)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto x = signal();
                    dry.setSample (ch, i, dryGain * x);
                    processed.setSample (ch, i, processedGain * x);
                }

            matcher.process (dry, processed, channels, blockSize, enabled);
        }
    }

    float signal() { return random.nextFloat() * 0.5f - 0.25f; }

    static constexpr int blockSize = 480;
    int channels;
    LevelMatcher matcher;
    juce::AudioBuffer<float> dry { channels, blockSize }, processed { channels, blockSize };
    juce::Random random { 42 };
};
} // namespace

TEST (LevelMatcher, effectSixDbQuieterIsCorrectedAfterMeasurementAndGlide)
{
    for (const auto channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        MatchRig rig (channels);
        rig.run (0.48, 1.0f, 0.5f, true);
        EXPECT_EQ (rig.matcher.getMatchGainDb(), 0.0f); // fewer than five 100 ms blocks measured

        rig.run (0.02 + 7.5, 1.0f, 0.5f, true); // five time constants of the 1.5 s glide
        EXPECT_NEAR (rig.matcher.getMatchGainDb(), 6.02f, 0.1f);

        // The correction is applied: the processed block now has the dry block's level.
        EXPECT_NEAR (rig.processed.getRMSLevel (0, 0, MatchRig::blockSize),
                     rig.dry.getRMSLevel (0, 0, MatchRig::blockSize), 0.01f);
    }
}

TEST (LevelMatcher, gateHoldsTheCorrectionThroughSilence)
{
    // Both sides silent (the input stopped), or only one (an effect's tail ringing on after the
    // input stopped, or an effect that mutes): silence must not drag the correction anywhere.
    struct Case
    {
        const char* name;
        float dryGain, processedGain;
        float tolerance; // one-sided: the filter's decay after the edge makes one lopsided block
    };

    for (const auto& silence : { Case { "both", 0.0f, 0.0f, 0.01f }, Case { "dry", 0.0f, 0.5f, 0.3f },
                                 Case { "processed", 1.0f, 0.0f, 0.3f } })
    {
        SCOPED_TRACE (silence.name);
        MatchRig rig;
        rig.run (10.0, 1.0f, 0.5f, true);
        const auto settled = rig.matcher.getMatchGainDb();

        rig.run (5.0, silence.dryGain, silence.processedGain, true);
        EXPECT_NEAR (rig.matcher.getMatchGainDb(), settled, silence.tolerance);

        // When the audio comes back the earlier measurement is still in the window.
        rig.run (0.2, 1.0f, 0.5f, true);
        EXPECT_NEAR (rig.matcher.getMatchGainDb(), settled, silence.tolerance);
    }
}

TEST (LevelMatcher, correctionIsLimitedTo24dB)
{
    for (const auto processedGain : { 0.01f, 100.0f }) // -40 dB and +40 dB
    {
        MatchRig rig;
        rig.run (20.0, 1.0f, processedGain, true);
        EXPECT_NEAR (std::abs (rig.matcher.getMatchGainDb()), 24.0f, 0.05f);
        EXPECT_LE (std::abs (rig.matcher.getMatchGainDb()), 24.0f + 1e-4f);
    }
}

TEST (LevelMatcher, switchedOffTheCorrectionGlidesBackToExactlyZero)
{
    MatchRig rig;
    rig.run (10.0, 1.0f, 0.5f, true);
    ASSERT_GT (rig.matcher.getMatchGainDb(), 5.5f);

    rig.run (0.5, 1.0f, 0.5f, false);
    const auto afterHalfSecond = rig.matcher.getMatchGainDb();
    EXPECT_GT (afterHalfSecond, 3.0f); // a glide, not a jump
    EXPECT_LT (afterHalfSecond, 5.5f);

    rig.run (25.0, 1.0f, 0.5f, false);
    EXPECT_EQ (rig.matcher.getMatchGainDb(), 0.0f);

    // At unity and off, the audio passes untouched.
    rig.run (0.01, 1.0f, 0.5f, false);
    EXPECT_EQ (rig.processed.getSample (1, 7), 0.5f * rig.dry.getSample (1, 7));
}

TEST (LevelMatcher, switchingOnAgainRestartsTheMeasurementButKeepsTheGain)
{
    MatchRig rig;
    rig.run (10.0, 1.0f, 0.5f, true);
    rig.run (0.1, 1.0f, 0.5f, false);
    const auto before = rig.matcher.getMatchGainDb();

    // Now the effect is as loud as the input; the old correction holds until five new blocks.
    rig.run (0.45, 1.0f, 1.0f, true);
    EXPECT_NEAR (rig.matcher.getMatchGainDb(), before, 0.5f);
    rig.run (10.0, 1.0f, 1.0f, true);
    EXPECT_NEAR (rig.matcher.getMatchGainDb(), 0.0f, 0.1f);
}
