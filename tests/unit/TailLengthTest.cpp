// The tail the plug-in reports, checked against what it really does: an impulse (or, for the
// phaser, a low tone) through the processor at the settings that ring longest in each mode.

#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

using kestro::Mode;
using vornic::test::KestroHarness;
using vornic::test::TransportPlayHead;

namespace
{
constexpr double rate = 48000.0;
constexpr float silenceLevel = 3.1622777e-5f; // -90 dBFS

struct TailCase
{
    const char* name;
    Mode mode;
    float feedback, delayMs, centreHz, depth;
    int stagesIndex, voices;
    double sweepPhase; // where the sweep stands when the input arrives
    double toneHz;     // 0: a full-scale impulse; else half a second of a full-scale sine
};

/** Seconds from `from` to the last output sample at or above -90 dBFS, over both channels. */
double measuredDecay (const std::vector<std::vector<float>>& out, size_t from)
{
    auto lastLoud = from;
    for (const auto& channel : out)
        for (auto i = channel.size(); i > lastLoud; --i)
            if (std::abs (channel[i - 1]) >= silenceLevel)
            {
                lastLoud = i;
                break;
            }

    return (double) (lastLoud - from) / rate;
}
} // namespace

// A host stops processing once the reported tail has passed: the output must be silent by then
// (-90 dBFS after full-scale input), and the report should not keep the host busy for much longer
// than the effect really rings. Each mode runs fully wet at its longest loop: the slowest sweep,
// parked where the delay is longest (or the phaser lowest), the strongest feedback of either
// sign. An impulse carries almost nothing at a phaser's lowest resonances, which a bass note
// fills, so the phaser hears a low tone instead.
TEST (TailLength, theOutputDiesAwayWithinTheReportedTailButNotFarBefore)
{
    const TailCase cases[] {
        { "chorus, 4 voices at 46 ms", Mode::chorus, 95.0f, 40.0f, 800.0f, 100.0f, 1, 4, 0.25, 0.0 },
        { "vibrato at full depth", Mode::vibrato, 95.0f, 40.0f, 800.0f, 100.0f, 1, 1, 0.25, 0.0 },
        { "flanger +95% at 40 ms", Mode::flanger, 95.0f, 40.0f, 800.0f, 0.0f, 1, 1, 0.0, 0.0 },
        { "flanger -95% at 40 ms", Mode::flanger, -95.0f, 40.0f, 800.0f, 0.0f, 1, 1, 0.0, 0.0 },
        { "through-zero +95% at the top", Mode::throughZero, 95.0f, 40.0f, 800.0f, 100.0f, 1, 1, 0.25, 0.0 },
        { "through-zero -95% at the top", Mode::throughZero, -95.0f, 40.0f, 800.0f, 100.0f, 1, 1, 0.25, 0.0 },
        { "phaser +95%, 12 stages near the bottom", Mode::phaser, 95.0f, 12.0f, 100.0f, 100.0f, 4, 1, 0.6, 25.0 },
        { "phaser -95%, 12 stages near the bottom", Mode::phaser, -95.0f, 12.0f, 100.0f, 100.0f, 4, 1, 0.6, 25.0 },
        { "phaser without feedback at the bottom", Mode::phaser, 0.0f, 12.0f, 100.0f, 100.0f, 4, 1, 0.75, 25.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KestroHarness h (rate, 512);
        KestroHarness::set (h->mode, (float) c.mode);
        KestroHarness::set (h->feedback, c.feedback);
        KestroHarness::set (h->delay, c.delayMs);
        KestroHarness::set (h->centre, c.centreHz);
        KestroHarness::set (h->depth, c.depth);
        KestroHarness::set (h->stages, (float) c.stagesIndex);
        KestroHarness::set (h->voices, (float) c.voices);
        KestroHarness::set (h->mix, 100.0f);
        KestroHarness::set (h->spread, 0.0f);
        KestroHarness::set (h->rate, 0.01f);

        // The first block locks the sweep to the transport, which places it exactly; from then on
        // it runs free at the slowest rate.
        TransportPlayHead playHead;
        playHead.playing = true;
        playHead.bpm = 20.0;
        playHead.ppq = c.sweepPhase * 8.0;
        KestroHarness::set (h->sync, 1.0f);
        KestroHarness::set (h->note, 18.0f); // 2/1: eight beats per cycle
        h->setPlayHead (&playHead);
        h.prepare();
        h.beforeBlock = [&h] (long long position, int)
        {
            if (position > 0)
                KestroHarness::set (h->sync, 0.0f);
        };

        const auto inputLength = c.toneHz > 0.0 ? (long long) (0.5 * rate) : 1;
        const auto input = [&c, inputLength] (int, long long i)
        {
            if (i >= inputLength)
                return 0.0f;
            return c.toneHz > 0.0 ? (float) std::sin (2.0 * M_PI * c.toneHz * (double) i / rate) : 1.0f;
        };

        const auto reported = h->getTailLengthSeconds();
        // Rendering a little past the reported tail decides both bounds.
        const auto out = h.run (inputLength + (long long) ((1.1 * reported + 0.1) * rate), input);
        const auto decay = measuredDecay (out, (size_t) inputLength);

        EXPECT_LE (decay, reported) << "still sounding after the reported tail";
        EXPECT_LE (reported, 2.0 * decay) << "reported tail far longer than the decay";
    }
}
