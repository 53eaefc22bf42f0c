#pragma once

#include "product/dsp/FeedbackLimiter.h"
#include "product/dsp/ModDelayLine.h"

namespace kestro
{

/** One channel of a regeneration loop through a delay line over a run of samples: the line, its
    limiter, the limited read carried from each sample to the next, and the run's rows. */
struct FeedbackLoopChannel
{
    ModDelayLine& line;
    FeedbackLimiter& limiter;
    float& feedbackSample;
    const float* input;    // pushed with the feedback added
    const int* located;    // the reads, located with ahead = j: each follows its own push
    const float* fraction; //
    float* wet;            // the reads
};

/** The loop of the regenerating delay modes on a stereo bus, the two channels side by side in SIMD
    lanes so that their two dependency chains cost about one. For each sample j every channel
    pushes input[j] + fb[j] x feedbackSample, reads at its located point into wet[j], and limits
    that read into feedbackSample: exactly the values of the same steps one channel at a time
    (push, readAt, FeedbackLimiter::process). */
void runFeedbackLoopPair (const FeedbackLoopChannel& left, const FeedbackLoopChannel& right, const float* fb,
                          int n) noexcept;

} // namespace kestro
