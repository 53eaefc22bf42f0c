#include "product/dsp/TailLength.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

namespace
{
/** The longest delay a mode reads: its longest sweep, stretched 12 % by drift, plus the
    interpolator's two samples of look-ahead. Through-Zero's swing is clamped, so drift cannot
    lengthen it; the phaser reads no delay line. */
double longestReadSeconds (Mode mode) noexcept
{
    switch (mode)
    {
    case Mode::chorus:
    case Mode::flanger:
        return 0.052; // 40 + 6 ms
    case Mode::vibrato:
        return 0.013; // 8 + 3 ms
    case Mode::throughZero:
        return 0.017; // 8 + 8 ms
    case Mode::phaser:
        break;
    }
    return 0.0;
}
} // namespace

double tailLengthSeconds (Mode mode, float feedbackPercent, float delayMs, float centreHz, float depthPercent,
                          int stageCount) noexcept
{
    const auto readTail = longestReadSeconds (mode);
    const auto e = mode == Mode::chorus || mode == Mode::vibrato ? 0.0f : std::abs (feedbackPercent) / 100.0f;
    const auto passes = e >= 0.01f ? std::ceil (-80.0f / std::max (20.0f * std::log10 (e), -120.0f)) : 0.0f;

    if (mode == Mode::phaser)
    {
        // The chain's delay at its lowest sweep frequency, where it rings longest.
        const auto period =
            stageCount / (3.14159265358979323846 * std::max (20.0, centreHz * std::exp2 (-3.0 * depthPercent / 100.0)));
        return ((double) passes + 2.0) * period;
    }

    const auto period = mode == Mode::flanger ? (delayMs + 6.0) / 1000.0 : 0.016;
    return (double) passes * period + readTail;
}

} // namespace kestro
