#include "product/dsp/TailLength.h"

#include "product/dsp/SweepLaw.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

namespace
{
/** The longest delay a mode reads, rounded up to whole milliseconds: its longest sweep at the
    longest delay, full depth and full drift, plus the interpolator's two samples of look-ahead
    (0.1 ms covers them from 20 kHz up). Through-Zero's offset stops at its limit, so drift cannot
    lengthen it; the phaser reads no delay line. */
double longestReadSeconds (Mode mode) noexcept
{
    if (mode == Mode::phaser)
        return 0.0;
    auto longestMs = sweepLaw::sweepSpan (mode, 1.0f, facts::delay.maximum, 0.0f, 1.0f).high;
    if (mode == Mode::throughZero)
        longestMs = std::min (longestMs, sweepLaw::centredMs + sweepLaw::throughZeroLimitMs);
    return std::ceil (longestMs + 0.1f) / 1000.0;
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
        const auto lowestHz = sweepLaw::sweepSpan (mode, depthPercent / 100.0f, delayMs, centreHz, 0.0f).low;
        const auto period = stageCount / (3.14159265358979323846 * std::max (sweepLaw::phaserFloorHz, lowestHz));
        return ((double) passes + 2.0) * period;
    }

    const auto period = mode == Mode::flanger ? (delayMs + 6.0) / 1000.0 : 0.016;
    return (double) passes * period + readTail;
}

} // namespace kestro
