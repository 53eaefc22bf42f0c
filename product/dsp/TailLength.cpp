#include "product/dsp/TailLength.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

double tailLengthSeconds (Mode mode, float feedbackPercent, float delayMs, float centreHz, float depthPercent,
                          int stageCount) noexcept
{
    constexpr double readTail = 0.046;

    if (mode == Mode::chorus || mode == Mode::vibrato)
        return readTail;

    const auto e = std::abs (feedbackPercent) / 100.0f;
    if (! (e >= 0.01f))
        return readTail;

    double period = 0.016;
    if (mode == Mode::flanger)
        period = (delayMs + 6.0) / 1000.0;
    else if (mode == Mode::phaser)
        period =
            stageCount / (3.14159265358979323846 * std::max (20.0, centreHz * std::exp2 (-3.0 * depthPercent / 100.0)));

    const auto lossPerPass = std::max (20.0f * std::log10 (e), -120.0f);
    const auto passes = std::ceil (-80.0f / lossPerPass);
    return std::min ((double) passes * period + readTail, 10.0);
}

} // namespace kestro
