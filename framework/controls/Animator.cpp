/*
 * Glides a value exponentially towards its target by elapsed time, and measures that time from
 * frame to frame.
 */
#include "framework/controls/Animator.h"

#include <cmath>

namespace vexel
{

bool Animator::advance (double dtSeconds) noexcept
{
    if (current == target)
        return false;

    // One tauMs covers about 63 percent of the remaining distance, however many frames divide it.
    const auto k = 1.0 - std::exp (-dtSeconds * 1000.0 / (double) juce::jmax (tauMs, 0.001f));
    current += (float) ((double) (target - current) * k);
    if (std::abs (target - current) < 0.0001f)
        current = target;
    return true;
}

double FrameClock::step (double nowSeconds) noexcept
{
    const auto dt = lastFrameTime > 0.0 ? juce::jlimit (0.0, 0.1, nowSeconds - lastFrameTime) : 1.0 / 60.0;
    lastFrameTime = nowSeconds;
    return dt;
}

} // namespace vexel
