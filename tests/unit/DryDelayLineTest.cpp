#include "framework/processor/DryDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>

using vexel::DryDelayLine;

namespace
{
/** Runs a ramp signal (sample i has value i) through the line one sample at a time, so the output
    value tells which input sample was read. */
class RampRig
{
public:
    RampRig() { line.prepare (1); }

    float step()
    {
        in.setSample (0, 0, (float) next++);
        line.process (in, out, 1, 1);
        return out.getSample (0, 0);
    }

    float delayOf (float output) const { return (float) (next - 1) - output; }

    DryDelayLine line;
    juce::AudioBuffer<float> in { 1, 1 }, out { 1, 1 };
    int next = 1;
};
} // namespace

TEST (DryDelayLine, jumpIsExactAndClampedToTheMaximum)
{
    RampRig rig;
    rig.line.jumpTo (0);
    EXPECT_EQ (rig.delayOf (rig.step()), 0.0f); // zero delay returns the sample just written

    for (int i = 0; i < 70000; ++i)
        rig.step();
    rig.line.jumpTo (1000000);
    EXPECT_EQ (rig.line.getDelay(), DryDelayLine::maximumDelay);
    EXPECT_EQ (rig.delayOf (rig.step()), (float) DryDelayLine::maximumDelay);
}

TEST (DryDelayLine, glideRequestedDuringAGlideIsQueuedAndFollows)
{
    RampRig rig;
    for (int i = 0; i < 1000; ++i)
        rig.step();

    // On a ramp the apparent delay moves smoothly from 0 to 100, then on from 100 to 300.
    auto previousDelay = 0.0f;
    auto checkStep = [&previousDelay, &rig] (int i)
    {
        const auto delay = rig.delayOf (rig.step());
        EXPECT_GE (delay, previousDelay - 1e-3f) << i;
        EXPECT_LE (delay - previousDelay, 200.0f * 3.1416f / 100.0f) << i; // raised cosine's peak slope
        previousDelay = delay;
    };

    rig.line.glideTo (100, 50);
    for (int i = 0; i < 10; ++i)
        checkStep (i);
    rig.line.glideTo (300, 50);
    EXPECT_EQ (rig.line.getPendingDelay(), 300);

    for (int i = 10; i < 101; ++i)
        checkStep (i);
    EXPECT_EQ (previousDelay, 300.0f);
    EXPECT_EQ (rig.line.getPendingDelay(), -1);
    EXPECT_FALSE (rig.line.isGliding());

    // Asking for the delay it is already gliding to cancels the queued one.
    rig.line.glideTo (500, 50);
    rig.line.glideTo (200, 50);
    rig.line.glideTo (500, 50);
    EXPECT_EQ (rig.line.getPendingDelay(), -1);
}

TEST (DryDelayLine, clearSilencesTheHistoryButKeepsTheDelay)
{
    RampRig rig;
    rig.line.jumpTo (10);
    for (int i = 0; i < 100; ++i)
        rig.step();
    rig.line.clear();
    EXPECT_EQ (rig.line.getDelay(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (rig.step(), 0.0f);
    EXPECT_EQ (rig.delayOf (rig.step()), 10.0f);
}

TEST (DryDelayLine, blocksOfAnySizeGiveTheSameSamplesAsSingleSteps)
{
    // Block sizes that wrap the ring mid-block, exceed a piece, and start or end inside a glide.
    struct Change
    {
        int blockSize;
        int delay;
        int glideLength; // 0: jump
    };
    const Change changes[] { { 1, 0, 0 },        { 300, 17, 0 },     { 4096, 384, 100 },  { 7, 0, 500 },
                             { 1000, 65536, 0 }, { 70001, 1000, 0 }, { 130000, 5, 2000 }, { 513, 4800, 64 } };

    RampRig single;
    DryDelayLine blocked;
    blocked.prepare (1);

    for (const auto& change : changes)
    {
        juce::AudioBuffer<float> in (1, change.blockSize), out (1, change.blockSize);
        for (auto* line : { &single.line, &blocked })
            line->glideTo (change.delay, change.glideLength);

        for (int i = 0; i < change.blockSize; ++i)
            in.setSample (0, i, (float) (single.next + i));
        blocked.process (in, out, 1, change.blockSize);

        for (int i = 0; i < change.blockSize; ++i)
            ASSERT_EQ (out.getSample (0, i), single.step()) << "block of " << change.blockSize << ", sample " << i;
    }
}
