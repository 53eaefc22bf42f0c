/*
 * Runs the whole processor through a test harness, and in one test the engine alone, to check what
 * happens when settings change while sound is playing. Most tests follow one path: set parameters,
 * prepare, run a steady signal, change a parameter, run again, then compare the two outputs or ask
 * the engine which mode, voice count or latency is active. The order matters, because the first
 * run provides the settled state that the change is judged against. Times are counted in samples
 * at 48 kHz, so 4800 samples are 100 ms.
 */
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

using kestro::Mode;
using vornic::test::KestroHarness;

namespace
{
constexpr double rate = 48000.0;

// Samples past the end of x count as silence, since the sum stops there but is still divided by
// the full length. The length must be above zero.
float windowRms (const std::vector<float>& x, size_t from, size_t length)
{
    auto sum = 0.0;
    for (auto i = from; i < from + length && i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return (float) std::sqrt (sum / (double) length);
}

// One switch to try, as settings before and after. The stages fields hold a choice index, not a
// stage count: the row named "phaser stages 4 to 12" goes from index 1 to index 4.
struct SwitchCase
{
    const char* name;
    Mode from;
    Mode to;
    int voicesFrom, voicesTo;
    int stagesFrom, stagesTo;
    bool latencyChange; // the whole output dips, not only the wet part
};

// Touches only these three parameters, so depth, feedback and mix stay equal on both sides of a
// switch.
void apply (KestroHarness& h, Mode m, int voices, int stagesIndex)
{
    KestroHarness::set (h->mode, (float) m);
    KestroHarness::set (h->voices, (float) voices);
    KestroHarness::set (h->stages, (float) stagesIndex);
}
} // namespace

// Every switch fades: the output never steps by more than a steady signal does, and the faded part
// really goes away for a moment and comes back.
TEST (EngineSwitch, modeVoiceAndStageChangesDipAndReturnWithoutAClick)
{
    const SwitchCase cases[] {
        { "chorus to flanger", Mode::chorus, Mode::flanger, 2, 2, 1, 1, false },
        { "flanger to phaser", Mode::flanger, Mode::phaser, 1, 1, 1, 1, false },
        { "phaser to chorus", Mode::phaser, Mode::chorus, 2, 2, 2, 2, false },
        { "chorus voices 2 to 4", Mode::chorus, Mode::chorus, 2, 4, 1, 1, false },
        { "phaser stages 4 to 12", Mode::phaser, Mode::phaser, 1, 1, 1, 4, false },
        { "chorus to vibrato", Mode::chorus, Mode::vibrato, 2, 2, 1, 1, true },
        { "vibrato to through-zero", Mode::vibrato, Mode::throughZero, 1, 1, 1, 1, true },
        { "through-zero to flanger", Mode::throughZero, Mode::flanger, 1, 1, 1, 1, true },
    };

    for (const auto& c : cases)
    {
        // A new harness for each case keeps the lines and fades of one switch out of the next.
        KestroHarness h (rate, 128);
        apply (h, c.from, c.voicesFrom, c.stagesFrom);
        KestroHarness::set (h->depth, 60.0f);
        KestroHarness::set (h->feedback, 40.0f);
        KestroHarness::set (h->rate, 1.0f);
        // Mix 100 leaves only the wet, so a wet dip is visible; latency switches dip everything.
        KestroHarness::set (h->mix, c.latencyChange ? 50.0f : 100.0f);
        h.prepare();

        const auto signal = KestroHarness::sine (330.0, rate);
        const auto steady = h.run (24000, signal);
        // The first 100 ms are left out, so that the start-up does not raise the allowed step.
        const auto steadyStep = vornic::test::largestStep (steady[0], 4800, steady[0].size());

        apply (h, c.to, c.voicesTo, c.stagesTo);
        const auto after = h.run (24000, signal);

        // The new setting may have a brighter steady state of its own: judge against both.
        const auto newSteadyStep = vornic::test::largestStep (after[0], 12000, after[0].size());
        const auto switchStep = vornic::test::largestStep (after[0], 0, 12000);
        // The margin is 10 percent plus 0.002; the fixed part keeps the limit usable when the
        // steady steps are tiny.
        EXPECT_LE (switchStep, std::max (steadyStep, newSteadyStep) * 1.1f + 0.002f) << c.name;

        // Looks for the dip in 1 ms windows over the first 100 ms. At 330 Hz a window spans a
        // third of a cycle, so even centred on a zero crossing its RMS is about half the sine's
        // amplitude, and a crossing alone is not taken for a dip.
        auto quietest = 1.0f;
        for (size_t i = 0; i < 4800; i += 48)
            quietest = std::min (quietest, windowRms (after[0], i, 48));
        EXPECT_LT (quietest, 0.02f) << c.name;
        // Measured from 300 to 400 ms after the switch, when the sound must be back.
        EXPECT_GT (windowRms (after[0], 14400, 4800), 0.1f) << c.name;
        EXPECT_EQ (h->getEngine().getActiveMode(), (int) c.to) << c.name;
    }
}

TEST (EngineSwitch, latencyFollowsTheRunningMode)
{
    KestroHarness h (rate);
    h.prepare();
    EXPECT_EQ (h->getLatencySamples(), 0);

    KestroHarness::set (h->mode, (float) Mode::throughZero);
    // This value is expected at once, before any block has run; the engine's own and the reported
    // latency are checked after the run. 384 samples are 8 ms.
    EXPECT_EQ (h->getEffectLatencySamples(), 384);
    h.run (4800, KestroHarness::sine (200.0, rate));
    EXPECT_EQ (h->getEngine().getActiveLatencySamples(), 384);
    EXPECT_EQ (h->getLatencySamples(), 384);
}

TEST (EngineSwitch, voiceChangeOutsideChorusWaitsForChorus)
{
    KestroHarness h (rate);
    KestroHarness::set (h->mode, (float) Mode::flanger);
    h.prepare();
    const auto before = h.run (4800, KestroHarness::sine (300.0, rate));
    KestroHarness::set (h->voices, 4.0f);
    const auto after = h.run (4800, KestroHarness::sine (300.0, rate));
    EXPECT_EQ (h->getEngine().getActiveVoices(), 1);
    // No dip: the flanger keeps playing.
    EXPECT_GT (windowRms (after[0], 0, 4800), 0.9f * windowRms (before[0], 0, 4800));

    // Entering chorus must pick up the 4 voices requested earlier, with no further change to that
    // parameter.
    KestroHarness::set (h->mode, (float) Mode::chorus);
    h.run (9600, KestroHarness::sine (300.0, rate));
    EXPECT_EQ (h->getEngine().getActiveVoices(), 4);
}

TEST (EngineSwitch, monoCheckFoldsStereoToTheAverageWithinAFewMs)
{
    KestroHarness h (rate);
    KestroHarness::set (h->mode, (float) Mode::chorus);
    KestroHarness::set (h->spread, 100.0f);
    h.prepare();
    // A different tone in each channel, so equal outputs can come only from the fold.
    const auto stereo = [] (int ch, long long i)
    { return 0.4f * (float) std::sin (2.0 * M_PI * (ch == 0 ? 300.0 : 470.0) * (double) i / rate); };
    h.run (4800, stereo);

    KestroHarness::set (h->monocheck, 1.0f);
    const auto out = h.run (4800, stereo);
    auto worst = 0.0f;
    for (size_t i = 1920; i < out[0].size(); ++i) // 40 ms: the 3 ms glide has run out
        worst = std::max (worst, std::abs (out[0][i] - out[1][i]));
    EXPECT_LT (worst, 1.0e-4f);
    // Two silent channels would also be equal, so the output must still carry signal.
    EXPECT_GT (vornic::test::peak (out[0], 960, out[0].size()), 0.1f);
}

TEST (EngineSwitch, anEmptyBlockChangesNothingButTheBlockDecisions)
{
    KestroHarness a (rate), b (rate);
    for (auto* h : { &a, &b })
    {
        // Feedback and drift carry state from block to block, so a disturbance by the empty block
        // would show in later output.
        KestroHarness::set ((*h)->mode, (float) Mode::flanger);
        KestroHarness::set ((*h)->feedback, 70.0f);
        KestroHarness::set ((*h)->drift, 50.0f);
        h->prepare();
    }

    const auto signal = KestroHarness::noise (5, 0.5f);
    const auto firstA = a.run (4800, signal);
    const auto firstB = b.run (4800, signal);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    b->processBlock (empty, midi);
    const auto phaseAfterEmpty = b->getEngine().getSweepPhase();
    EXPECT_EQ (phaseAfterEmpty, a->getEngine().getSweepPhase());

    // Exact comparison of both channels: b has had one more processBlock call than a, yet must
    // continue identically.
    EXPECT_EQ (a.run (4800, signal), b.run (4800, signal));
}

// The restart flag comes from the framework, so the engine is driven directly here.
TEST (EngineSwitch, continuousRestartFadesInFromClearedLines)
{
    kestro::KestroEngine engine;
    kestro::KestroEngine::BlockSettings settings;
    settings.mode = Mode::flanger;
    settings.feedbackPercent = 80.0f;
    // With no depth the delay stays at 0.3 ms, which is 14.4 samples; the silence check after the
    // restart relies on this.
    settings.depthPercent = 0.0f;
    settings.delayMs = 0.3f;
    settings.mixPercent = 100.0f; // the dry path is the framework's to declick
    engine.prepare (rate, settings);

    const auto signal = KestroHarness::sine (250.0, rate);
    juce::AudioBuffer<float> buffer (2, 2400);
    long long position = 0;
    const auto runBlock = [&] (bool snap, bool restart)
    {
        // The position runs on across calls, so the sine has no break of its own at block borders.
        // The result is copied out because the next call overwrites the buffer.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, signal (ch, position + i));
        position += buffer.getNumSamples();
        settings.snap = snap;
        settings.continuousRestart = restart;
        engine.beginBlock (settings);
        engine.process (buffer, settings);
        return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    };

    // The first block after prepare starts at once: the lines are already clear.
    EXPECT_GT (vornic::test::peak (runBlock (true, false), 0, 240), 0.6f);
    // Half a second of signal fills the lines and builds up the feedback that the restart must
    // clear.
    for (int b = 0; b < 10; ++b)
        runBlock (false, false);

    const auto out = runBlock (true, true);
    // Nothing old is left in the lines (the 14-sample read sees silence first), and the new input
    // rises over 10 ms: at 5 ms the comb's gain of about 2.2 is still halved.
    EXPECT_LT (vornic::test::peak (out, 0, 14), 1.0e-6f);
    EXPECT_LT (vornic::test::peak (out, 0, 240), 0.65f);
    // From 20 ms on the rise is over and the feedback has built up again.
    EXPECT_GT (vornic::test::peak (out, 960, 2400), 0.8f);
}

TEST (EngineSwitch, processingNeverAllocates)
{
    KestroHarness h (rate, 256);
    vornic::test::TransportPlayHead playHead;
    playHead.playing = true;
    h->setPlayHead (&playHead);
    KestroHarness::set (h->drift, 60.0f);
    KestroHarness::set (h->feedback, 70.0f);
    KestroHarness::set (h->monocheck, 1.0f);
    h.prepare();

    // Buffers are allocated up front; only processBlock runs under the guard.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto signal = KestroHarness::noise (9, 0.5f);

    long allocations = 0;
    for (int step = 0; step < 40; ++step)
    {
        // The mode moves on every 4 steps, so 40 steps visit all five modes twice, while voices
        // and stages change at each step. The 8 blocks of a step last about 43 ms.
        KestroHarness::set (h->mode, (float) (step / 4 % 5));
        KestroHarness::set (h->voices, (float) (1 + step % 4));
        KestroHarness::set (h->stages, (float) (step % 5));
        KestroHarness::set (h->sync, (float) (step % 3 == 0));
        // Called outside the guard: its own allocations are not counted, but those of the blocks
        // after it are.
        if (step == 20)
            h->reset();

        for (int block = 0; block < 8; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, signal (ch, block * 256 + i));
            // Advances the position by one block at two quarter notes per second, or 120 BPM.
            playHead.ppq += 256.0 / rate * 2.0;

            // Created after the buffer is filled and read before it goes out of scope, so each
            // count covers one processBlock call.
            vornic::test::AudioThreadGuard guard;
            h->processBlock (buffer, midi);
            allocations += guard.getCount();
        }
    }
    EXPECT_EQ (allocations, 0);
}
