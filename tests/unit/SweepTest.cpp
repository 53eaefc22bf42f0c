#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

#include <limits>

using kestro::Mode;
using vornic::test::KestroHarness;
using vornic::test::TransportPlayHead;

namespace
{
constexpr double rate = 48000.0;

double wrappedDistance (double a, double b)
{
    auto d = a - b;
    return std::abs (d - std::floor (d + 0.5));
}

/** A synced harness whose play head advances with the processed samples. */
struct SyncedHost
{
    explicit SyncedHost (int noteIndex, int blockSize = 240) : h (rate, blockSize)
    {
        KestroHarness::set (h->sync, 1.0f);
        KestroHarness::set (h->note, (float) noteIndex);
        h->setPlayHead (&playHead);
        h.prepare();
    }

    /** Whole blocks only, so the tests know exactly how far the sweep ran. */
    void play (long long samples)
    {
        ASSERT_EQ (samples % h.block, 0);
        for (long long done = 0; done < samples; done += h.block)
        {
            h.run (h.block, KestroHarness::silence());
            if (playHead.playing)
                playHead.ppq += h.block / rate * playHead.bpm / 60.0;
        }
    }

    KestroHarness h;
    TransportPlayHead playHead;
};
} // namespace

TEST (Sweep, syncedRateFollowsNoteAndTempoWithSafeFallbacks)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        bool withPlayHead;
        bool hasTempo;
        double bpm;
        int note;
        double expectedHz;
    };
    const Case cases[] {
        { true, true, 120.0, 17, 0.5 },           // 1/1 at 120 BPM
        { true, true, 90.0, 11, 1.5 },            // 1/4 at 90 BPM
        { true, true, 140.0, 6, 140.0 / 20.0 },   // 1/8T: a third of a beat
        { true, true, 10.0, 17, 20.0 / 240.0 },   // below the floor: 20 BPM
        { true, true, 5000.0, 11, 999.0 / 60.0 }, // above the ceiling: 999 BPM
        { true, false, 0.0, 17, 0.5 },            // no tempo: 120 BPM
        { false, false, 0.0, 17, 0.5 },           // no play head: 120 BPM
        { true, true, nan, 17, 0.5 },             // garbage from the host: 120 BPM
        { true, true, inf, 17, 0.5 },
        { true, true, -inf, 11, 2.0 },
    };

    for (const auto& c : cases)
    {
        KestroHarness h (rate);
        TransportPlayHead playHead;
        playHead.hasTempo = c.hasTempo;
        playHead.bpm = c.bpm;
        KestroHarness::set (h->sync, 1.0f);
        KestroHarness::set (h->note, (float) c.note);
        if (c.withPlayHead)
            h->setPlayHead (&playHead);
        h.prepare();
        h.run (4800, KestroHarness::silence());

        EXPECT_NEAR (h->getScreenFeed().getSweepRateHz(), c.expectedHz, 1.0e-5 * c.expectedHz) << c.bpm;
        // The phase moved at exactly that rate (snap made the rate smoother start on target).
        EXPECT_NEAR (h->getEngine().getSweepPhase(), std::fmod (c.expectedHz * 0.1, 1.0), 1.0e-6) << c.bpm;
    }
}

TEST (Sweep, nonFinitePositionLeavesThePhaseFreeRunning)
{
    SyncedHost host (17);
    host.playHead.playing = true;
    host.playHead.ppq = std::numeric_limits<double>::quiet_NaN();
    host.play (4800);
    EXPECT_NEAR (host.h->getEngine().getSweepPhase(), 0.05, 1.0e-9);

    host.playHead.ppq = std::numeric_limits<double>::infinity();
    host.play (4800);
    EXPECT_NEAR (host.h->getEngine().getSweepPhase(), 0.1, 1.0e-9);
}

TEST (Sweep, landsOnTheNoteGridExactlyAfterResetAndWithin40msAfterAJump)
{
    SyncedHost host (11); // 1/4: one cycle per beat, 2 Hz at 120 BPM
    host.playHead.playing = true;
    host.playHead.ppq = 7.3;
    host.h.prepare(); // the first block after prepare lands exactly

    host.play (240);
    EXPECT_LT (wrappedDistance (host.h->getEngine().getSweepPhase(), host.playHead.ppq), 1.0e-9);
    host.play (48000);
    EXPECT_LT (wrappedDistance (host.h->getEngine().getSweepPhase(), host.playHead.ppq), 1.0e-9);

    // A locate by a quarter cycle is absorbed smoothly: about e^-1 left after 40 ms, gone soon after.
    host.playHead.ppq += 0.25;
    host.play (1920);
    const auto after40ms = wrappedDistance (host.h->getEngine().getSweepPhase(), host.playHead.ppq);
    EXPECT_GT (after40ms, 0.05);
    EXPECT_LT (after40ms, 0.15);
    host.play (9600);
    EXPECT_LT (wrappedDistance (host.h->getEngine().getSweepPhase(), host.playHead.ppq), 1.0e-3);

    // After a host reset the next block lands exactly again.
    host.playHead.ppq += 0.4;
    host.h->reset();
    host.play (240);
    EXPECT_LT (wrappedDistance (host.h->getEngine().getSweepPhase(), host.playHead.ppq), 1.0e-9);

    // Stopped: the sweep free-runs at the synced rate without correction.
    host.playHead.playing = false;
    const auto before = host.h->getEngine().getSweepPhase();
    host.playHead.ppq += 0.3;
    host.play (2400);
    EXPECT_NEAR (wrappedDistance (host.h->getEngine().getSweepPhase(), before), 0.1, 1.0e-9);
}

namespace
{
/** Delay lanes of a Chorus at depth 0: the base delay stretched by the drift only. */
std::vector<float> driftLanes (KestroHarness& h, long long samples)
{
    h.run (samples, KestroHarness::silence());
    std::vector<float> lanes;
    for (const auto& f : h.drainFrames())
    {
        lanes.push_back (f.lanes[0]);
        lanes.push_back (f.lanes[4]);
    }
    return lanes;
}

void setUpDrift (KestroHarness& h, float driftPercent)
{
    KestroHarness::set (h->mode, (float) Mode::chorus);
    KestroHarness::set (h->voices, 1.0f);
    KestroHarness::set (h->depth, 0.0f);
    KestroHarness::set (h->drift, driftPercent);
    h.prepare();
}
} // namespace

TEST (Sweep, driftRepeatsAfterResetAndStandsStillAtZero)
{
    KestroHarness a (rate, 480);
    setUpDrift (a, 100.0f);
    const auto first = driftLanes (a, 96000);
    a->reset();
    const auto second = driftLanes (a, 96000);
    EXPECT_EQ (first, second);

    auto moved = 0.0f;
    for (const auto lane : first)
        moved = std::max (moved, std::abs (lane - 12.0f));
    EXPECT_GT (moved, 0.1f);

    // One second at drift 0 does not advance the generator: turned up, it starts from its seed.
    KestroHarness b (rate, 480);
    setUpDrift (b, 0.0f);
    driftLanes (b, 48000);
    KestroHarness::set (b->drift, 100.0f);
    const auto late = driftLanes (b, 96000);
    // Once the amount's glide has settled (about 50 time constants) both wander identically.
    ASSERT_EQ (late.size(), first.size());
    for (size_t i = 600; i < first.size(); ++i)
        ASSERT_EQ (late[i], first[i]) << i;
}

TEST (Sweep, fullSpreadPutsTheChannelsInAntiPhase)
{
    for (const auto spread : { 0.0f, 100.0f })
    {
        KestroHarness h (rate);
        KestroHarness::set (h->mode, (float) Mode::flanger);
        KestroHarness::set (h->depth, 100.0f);
        KestroHarness::set (h->delay, 10.0f);
        KestroHarness::set (h->rate, 2.0f);
        KestroHarness::set (h->spread, spread);
        h.prepare();
        h.run (48000, KestroHarness::silence());

        for (const auto& f : h.drainFrames())
        {
            if (spread == 0.0f)
                ASSERT_NEAR (f.lanes[0], f.lanes[4], 1.0e-4f);
            else // u and 1 - u: the two delays always add up to delay + 0.1 ms
                ASSERT_NEAR (f.lanes[0] + f.lanes[4], 10.1f, 1.0e-3f);
        }
    }
}
