#pragma once

#include "product/dsp/FeedbackLimiter.h"
#include "product/dsp/ModDelayLine.h"

namespace kestro
{

/** One channel of the Through-Zero flanger: a dry line read at a fixed 8 ms and a wet line swept
    around it, so the swept copy passes through the dry signal's timing and cancels it there.

    Outside Through-Zero the input is still fed (pushIdleBlock) so that entering the mode finds current
    history and no stale feedback. Idle, both lines would receive the same samples, so only the dry
    line is fed and the wet line catches up from it in one copy when the mode starts. */
class ThroughZeroChannel
{
public:
    void prepare (double sampleRate);
    void clear() noexcept;

    /** 8 ms in whole samples: the dry path's delay and the centre of the sweep. */
    int getCentreDelay() const noexcept { return centreDelay; }

    /** Feeds n samples while the mode is not running. */
    void pushIdleBlock (const float* x, int n) noexcept
    {
        dryLine.pushBlock (x, n);
        idle = true;
    }

    struct Output
    {
        float dry;
        float wet;
    };

    /** x is the faded input, fb the feedback amount, offsetSamples the swing around the centre. */
    Output process (float x, float fb, float offsetSamples) noexcept
    {
        if (idle)
            leaveIdle();
        dryLine.push (x);
        wetLine.push (x + fb * feedbackSample);
        const Output out { dryLine.readWhole (centreDelay), wetLine.read (offsetSamples + (float) centreDelay) };
        feedbackSample = limiter.process (out.wet);
        return out;
    }

    /** One channel's rows for processPair: what process() takes and gives, sample by sample. */
    struct Run
    {
        const float* x;
        const float* offsetSamples;
        float* dry;
        float* wet;
    };

    /** n samples of both channels of a stereo bus, side by side in SIMD lanes, so that the two
        feedback chains cost about one: exactly what n rounds of process() on each channel give,
        with the feedback amount fb[j] shared. */
    static void processPair (ThroughZeroChannel& left, ThroughZeroChannel& right, const Run& l, const Run& r,
                             const float* fb, int n) noexcept;

private:
    void leaveIdle() noexcept;

    ModDelayLine dryLine, wetLine;
    FeedbackLimiter limiter;
    float feedbackSample = 0.0f;
    int centreDelay = 353;
    bool idle = false;
};

} // namespace kestro
