#include "product/dsp/ThroughZeroChannel.h"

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

} // namespace kestro
