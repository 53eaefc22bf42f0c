#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

#include <complex>

using kestro::Mode;
using vornic::test::KestroHarness;

namespace
{
constexpr double rate = 48000.0;

KestroHarness::Signal impulseAt (long long at)
{
    return [=] (int, long long i) { return i == at ? 1.0f : 0.0f; };
}

void setMode (KestroHarness& h, Mode m)
{
    KestroHarness::set (h->mode, (float) m);
}
} // namespace

TEST (ModulationModes, throughZeroAtRestIsSilentAtHalfMix)
{
    KestroHarness h (rate);
    setMode (h, Mode::throughZero);
    KestroHarness::set (h->depth, 0.0f);
    KestroHarness::set (h->feedback, 0.0f);
    KestroHarness::set (h->mix, 50.0f);
    KestroHarness::set (h->drift, 0.0f);
    h.prepare();

    const auto out = h.run ((long long) rate / 2, KestroHarness::noise (7));
    EXPECT_LT (vornic::test::peak (out[0], 0, out[0].size()), 1.0e-6f);
    EXPECT_LT (vornic::test::peak (out[1], 0, out[1].size()), 1.0e-6f);
}

TEST (ModulationModes, vibratoIsFullyWetAtAnyMix)
{
    for (const auto mixPercent : { 0.0f, 30.0f, 100.0f })
    {
        KestroHarness h (rate);
        setMode (h, Mode::chorus);
        KestroHarness::set (h->mix, mixPercent);
        KestroHarness::set (h->depth, 0.0f); // a fixed 8 ms delay: the wet is the input 384 samples late
        h.prepare();
        h.run (4800, KestroHarness::noise (3));

        // Switch while running: after the fades and the 12 ms mix glide nothing of the dry is left.
        setMode (h, Mode::vibrato);
        const auto start = h.position;
        const auto out = h.run ((long long) rate / 2, KestroHarness::noise (3));
        const auto input = KestroHarness::noise (3);

        // After the two 15 ms fades the 12 ms mix glide runs out; from then on no dry is left.
        auto worst = 0.0f;
        for (size_t i = (size_t) rate / 4; i < out[0].size(); ++i)
            worst = std::max (worst, std::abs (out[0][i] - input (0, start + (long long) i - 384)));
        EXPECT_LT (worst, 1.0e-4f) << "mix " << mixPercent;
        EXPECT_EQ (h->getLatencySamples(), 384);
    }
}

TEST (ModulationModes, flangerAtRestIsAStaticCombAtTheSetDelay)
{
    KestroHarness h (rate);
    setMode (h, Mode::flanger);
    KestroHarness::set (h->depth, 0.0f);
    KestroHarness::set (h->delay, 5.0f);
    KestroHarness::set (h->mix, 50.0f);
    h.prepare();

    const long long at = 4800;
    auto out = h.run (at + 1000, impulseAt (at));
    const auto equalPower = std::sqrt (0.5f);
    EXPECT_NEAR (out[0][(size_t) at], equalPower, 1.0e-4f);
    EXPECT_NEAR (out[0][(size_t) at + 240], equalPower, 1.0e-3f); // 5 ms
    out[0][(size_t) at] = out[0][(size_t) at + 240] = 0.0f;
    EXPECT_LT (vornic::test::peak (out[0], 0, out[0].size()), 2.0e-3f);
}

TEST (ModulationModes, chorusVoicesSumAtOneOverRootVAndSitEvenlyApart)
{
    for (const auto v : { 1, 2, 4 })
    {
        KestroHarness h (rate);
        setMode (h, Mode::chorus);
        KestroHarness::set (h->voices, (float) v);
        KestroHarness::set (h->depth, 0.0f);
        KestroHarness::set (h->delay, 10.0f);
        KestroHarness::set (h->mix, 100.0f);
        h.prepare();

        const long long at = 4800;
        const auto out = h.run (at + 1000, impulseAt (at));
        EXPECT_NEAR (out[0][(size_t) at + 480], std::sqrt ((float) v), 2.0e-3f) << v << " voices";
    }

    // At full depth the four voices are a quarter cycle apart: opposite voices mirror each other.
    KestroHarness h (rate);
    setMode (h, Mode::chorus);
    KestroHarness::set (h->voices, 4.0f);
    KestroHarness::set (h->depth, 100.0f);
    KestroHarness::set (h->delay, 10.0f);
    KestroHarness::set (h->rate, 3.0f);
    h.prepare();
    h.run ((long long) rate, KestroHarness::noise (1));
    const auto frames = h.drainFrames();
    ASSERT_GT (frames.size(), 200u);
    auto spreadSeen = 0.0f;
    for (const auto& f : frames)
    {
        ASSERT_EQ (f.laneCount, 4);
        ASSERT_EQ (f.mode, (int) Mode::chorus);
        EXPECT_NEAR (f.lanes[0] + f.lanes[2], 26.0f, 1.0e-3f);
        EXPECT_NEAR (f.lanes[1] + f.lanes[3], 26.0f, 1.0e-3f);
        spreadSeen = std::max (spreadSeen, std::abs (f.lanes[0] - f.lanes[1]));
    }
    EXPECT_GT (spreadSeen, 4.2f); // 6 ms x sin (45 degrees) apart at most
}

// Counts the notches of the static phaser's magnitude response between 20 Hz and 20 kHz.
TEST (ModulationModes, phaserWithNStagesShowsNOverTwoNotches)
{
    for (const auto stagesIndex : { 0, 1, 2, 3, 4 })
    {
        const auto n = kestro::stageCounts[(size_t) stagesIndex];
        KestroHarness h (rate);
        setMode (h, Mode::phaser);
        KestroHarness::set (h->stages, (float) stagesIndex);
        KestroHarness::set (h->depth, 0.0f);
        KestroHarness::set (h->centre, 800.0f);
        KestroHarness::set (h->mix, 50.0f);
        h.prepare();

        const long long at = 4800;
        const auto out = h.run (at + 16384, impulseAt (at));
        std::vector<float> ir (out[0].begin() + at, out[0].end());

        std::vector<double> magnitude;
        for (int b = 0; b < 1500; ++b)
        {
            const auto hz = 20.0 * std::pow (1000.0, b / 1499.0);
            std::complex<double> sum, rotation (1.0, 0.0);
            const auto step = std::polar (1.0, -2.0 * M_PI * hz / rate);
            for (const auto x : ir)
            {
                sum += (double) x * rotation;
                rotation *= step;
            }
            magnitude.push_back (std::abs (sum));
        }

        auto notches = 0;
        for (size_t b = 1; b + 1 < magnitude.size(); ++b)
            if (magnitude[b] < magnitude[b - 1] && magnitude[b] <= magnitude[b + 1] && magnitude[b] < 0.1)
                ++notches;
        EXPECT_EQ (notches, n / 2) << n << " stages";
    }
}

class FeedbackBoundsTest : public ::testing::TestWithParam<std::tuple<Mode, float>>
{
};

TEST_P (FeedbackBoundsTest, fullScaleNoiseAtExtremeFeedbackStaysBounded)
{
    const auto [mode, feedback] = GetParam();
    KestroHarness h (rate, 512);
    setMode (h, mode);
    KestroHarness::set (h->feedback, feedback);
    KestroHarness::set (h->depth, 100.0f);
    KestroHarness::set (h->delay, 1.0f);
    KestroHarness::set (h->rate, 2.0f);
    KestroHarness::set (h->stages, 4.0f);
    h.prepare();

    const auto out = h.run ((long long) rate * 2, KestroHarness::noise (11));
    for (const auto& channel : out)
    {
        for (const auto x : channel)
            ASSERT_TRUE (std::isfinite (x));
        // Loud, but not running away: the second half is no louder than a fixed bound.
        EXPECT_LT (vornic::test::peak (channel, channel.size() / 2, channel.size()), 6.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (ModulationModes, FeedbackBoundsTest,
                          ::testing::Combine (::testing::Values (Mode::flanger, Mode::phaser, Mode::throughZero),
                                              ::testing::Values (-95.0f, 95.0f)));

// Stereo feedback modes run both channels in one loop; they must sound exactly like the
// one-channel loop.
struct StereoLoopCase
{
    Mode mode;
    float delayMs;
    float depthPercent;
    float feedbackPercent;
};

void PrintTo (const StereoLoopCase& c, std::ostream* os)
{
    *os << "mode " << (int) c.mode << ", delay " << c.delayMs << " ms, depth " << c.depthPercent << " %, feedback "
        << c.feedbackPercent << " %";
}

class StereoLoopTest : public ::testing::TestWithParam<StereoLoopCase>
{
};

TEST_P (StereoLoopTest, matchesTheSingleChannelPath)
{
    const auto param = GetParam();
    kestro::KestroEngine::BlockSettings settings;
    settings.mode = param.mode;
    settings.stagesIndex = 4;
    settings.feedbackPercent = param.feedbackPercent;
    settings.depthPercent = param.depthPercent;
    settings.delayMs = param.delayMs;
    settings.spreadPercent = 0.0f;
    settings.rateHz = 3.0f;

    kestro::KestroEngine stereo, mono;
    stereo.prepare (rate, settings);
    mono.prepare (rate, settings);

    const auto signal = KestroHarness::noise (4, 0.7f);
    juce::AudioBuffer<float> two (2, 300), one (1, 300);
    for (int block = 0; block < 80; ++block) // 1.5 sweep cycles
    {
        for (int i = 0; i < 300; ++i)
        {
            const auto x = signal (0, block * 300 + i);
            two.setSample (0, i, x);
            two.setSample (1, i, x);
            one.setSample (0, i, x);
        }
        settings.snap = block == 0;
        for (auto* e : { &stereo, &mono })
            e->beginBlock (settings);
        stereo.process (two, settings);
        mono.process (one, settings);
        for (int i = 0; i < 300; ++i)
        {
            ASSERT_EQ (two.getSample (0, i), one.getSample (0, i)) << block << " " << i;
            ASSERT_EQ (two.getSample (1, i), one.getSample (0, i)) << block << " " << i;
        }
    }
}

// The loops read ahead of their pushes where the delay allows; a Flanger at its shortest delay and
// Through-Zero at 8 ms and full depth (its read sweeps right through the dry timing) read within a
// sample or two of their own pushes, and at 95 % the limiter works hard.
INSTANTIATE_TEST_SUITE_P (ModulationModes, StereoLoopTest,
                          ::testing::Values (StereoLoopCase { Mode::phaser, 12.0f, 80.0f, 70.0f },
                                             StereoLoopCase { Mode::flanger, 12.0f, 80.0f, 70.0f },
                                             StereoLoopCase { Mode::flanger, 0.3f, 100.0f, 95.0f },
                                             StereoLoopCase { Mode::throughZero, 12.0f, 80.0f, 70.0f },
                                             StereoLoopCase { Mode::throughZero, 8.0f, 100.0f, -95.0f }));

namespace
{
/** Power spectrum in dB of a Blackman-Harris windowed stretch (side lobes below -92 dB). */
std::vector<double> spectrumDb (const std::vector<float>& x, size_t from, int order)
{
    const auto size = (size_t) 1 << order;
    std::vector<float> frame (2 * size, 0.0f);
    std::copy (x.begin() + (long) from, x.begin() + (long) (from + size), frame.begin());
    juce::dsp::WindowingFunction<float> (size, juce::dsp::WindowingFunction<float>::blackmanHarris, false)
        .multiplyWithWindowingTable (frame.data(), size);
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (frame.data(), true);
    std::vector<double> db (size / 2);
    for (size_t b = 0; b < db.size(); ++b)
        db[b] = 20.0 * std::log10 (std::max ((double) frame[b], 1.0e-30));
    return db;
}

KestroHarness phaserAt441 (float feedback, int blockSize)
{
    KestroHarness h (44100.0, blockSize);
    setMode (h, Mode::phaser);
    KestroHarness::set (h->stages, 4.0f); // 12
    KestroHarness::set (h->centre, 8000.0f);
    KestroHarness::set (h->depth, 50.0f);
    KestroHarness::set (h->rate, 0.6f);
    KestroHarness::set (h->feedback, feedback);
    KestroHarness::set (h->drift, 0.0f);
    return h;
}
} // namespace

// The stages are retuned every 8 samples; stepping the coefficients would put the signal's
// images at multiples of fs / 8 around it. A 10 kHz tone at 44.1 kHz comes out with nothing but
// the sweep's own slow phase movement close around it.
TEST (ModulationModes, phaserRetuningLeavesNoSpurAroundATone)
{
    for (const auto feedback : { -95.0f, 0.0f, 95.0f })
    {
        auto h = phaserAt441 (feedback, 512);
        h.prepare();
        // The sweep starts at phase 0; the stretch is centred on its fastest point, 1 / 0.6 s in.
        const auto out = h.run (73500 + 16384, KestroHarness::sine (10000.0, 44100.0));
        const auto db = spectrumDb (out[0], 73500 - 16384, 15);

        const auto binHz = 44100.0 / 32768.0;
        const auto tone = *std::max_element (db.begin(), db.end());
        auto worstHz = 0.0, worst = -400.0;
        for (size_t b = 0; b < db.size(); ++b)
            if (std::abs ((double) b * binHz - 10000.0) > 500.0 && db[b] > worst)
            {
                worst = db[b];
                worstHz = (double) b * binHz;
            }
        EXPECT_LT (worst - tone, -80.0) << "feedback " << feedback << ": " << worst - tone << " dBc at " << worstHz
                                        << " Hz";
    }
}

// A full-range Center ramp in 50 ms, one value per 32-sample block, against the same settings held
// still: whatever the retuning adds above 12 kHz (images of the tones below it at multiples of
// fs / 8) stays below -90 dB of the signal.
TEST (ModulationModes, phaserCentreRampAddsNothingAbove12kHz)
{
    constexpr double rate = 44100.0;
    const auto tones = [] (int, long long i)
    {
        auto x = 0.0f;
        for (const auto hz : { 700.0, 2300.0, 4700.0, 7100.0, 9300.0 })
            x += 0.1f * (float) std::sin (2.0 * M_PI * hz * (double) i / rate + hz);
        return x;
    };

    const long long rampStart = 22050, rampLength = 2205; // 50 ms
    const auto above12kHz = [&] (bool ramp)
    {
        auto h = phaserAt441 (0.0f, 32);
        KestroHarness::set (h->centre, 100.0f);
        h.prepare();
        h.beforeBlock = [&] (long long position, int)
        {
            if (ramp)
            {
                const auto u = std::clamp ((double) (position - rampStart) / (double) rampLength, 0.0, 1.0);
                KestroHarness::set (h->centre, (float) (100.0 * std::pow (80.0, u)));
            }
            else if (position >= rampStart + rampLength)
                KestroHarness::set (h->centre, 8000.0f); // the same end point, reached by a jump
        };
        const auto out = h.run (rampStart + 8192, tones);
        const auto db = spectrumDb (out[0], (size_t) rampStart - 2048, 12); // the ramp in the middle
        std::vector<double> power;
        for (const auto d : db)
            power.push_back (std::pow (10.0, d / 10.0));
        return power;
    };

    const auto moving = above12kHz (true);
    const auto still = above12kHz (false);
    auto signal = 0.0, added = 0.0;
    const auto binHz = rate / 4096.0;
    for (size_t b = 0; b < moving.size(); ++b)
    {
        signal += moving[b];
        if ((double) b * binHz > 12000.0)
            added += std::max (0.0, moving[b] - still[b]);
    }
    EXPECT_LT (10.0 * std::log10 (added / signal), -90.0) << 10.0 * std::log10 (added / signal);
}
