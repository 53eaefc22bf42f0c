#include "product/dsp/ThroughZeroChannel.h"

#include "product/dsp/FeedbackLoopPair.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

void ThroughZeroChannel::prepare (double sampleRate)
{
    centreDelay = (int) std::lround (0.008 * sampleRate);
    // Room for the centre plus the full 8 ms swing and the interpolator's neighbours.
    const auto minimumLength = (int) std::ceil (0.016 * sampleRate) + 11;
    dryLine.setMinimumLength (minimumLength);
    wetLine.setMinimumLength (minimumLength);
    limiter.prepare (sampleRate);
    feedbackSample = 0.0f;
    idle = false;
}

void ThroughZeroChannel::clear() noexcept
{
    dryLine.clear();
    wetLine.clear();
    limiter.clear();
    feedbackSample = 0.0f;
    idle = false;
}

void ThroughZeroChannel::leaveIdle() noexcept
{
    wetLine.copyFrom (dryLine);
    limiter.clear();
    feedbackSample = 0.0f;
    idle = false;
}

void ThroughZeroChannel::processPair (ThroughZeroChannel& left, ThroughZeroChannel& right, const Run& l, const Run& r,
                                      const float* fb, int n) noexcept
{
    // The dry lines never regenerate: each takes the whole run at once.
    ThroughZeroChannel* const channels[] { &left, &right };
    const Run* const runs[] { &l, &r };
    for (int c = 0; c < 2; ++c)
    {
        auto& channel = *channels[c];
        if (channel.idle)
            channel.leaveIdle();
        channel.dryLine.pushBlockReadingWhole (runs[c]->x, n, channel.centreDelay, runs[c]->dry);
    }

    // The wet reads are located a piece at a time, ahead of the loop that pushes and reads.
    constexpr int piece = 64;
    int located[2][piece];
    float fractions[2][piece];
    for (int start = 0; start < n; start += piece)
    {
        const auto count = std::min (piece, n - start);
        for (int c = 0; c < 2; ++c)
        {
            const auto& channel = *channels[c];
            const auto* offset = runs[c]->offsetSamples + start;
            for (int j = 0; j < count; ++j)
                channel.wetLine.locate (offset[j] + (float) channel.centreDelay, j, located[c][j], fractions[c][j]);
        }

        runFeedbackLoopPair (
            { left.wetLine, left.limiter, left.feedbackSample, l.x + start, located[0], fractions[0], l.wet + start },
            { right.wetLine, right.limiter, right.feedbackSample, r.x + start, located[1], fractions[1],
              r.wet + start },
            fb + start, count);
    }
}

} // namespace kestro
