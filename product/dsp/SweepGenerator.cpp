/*
 * Turns the host's tempo and beat position into a sweep rate and a phase correction. align()
 * stores the error for the block, and advance() works it off sample by sample. prepare() comes
 * first, as both per-sample coefficients depend on the sample rate.
 */
#include "product/dsp/SweepGenerator.h"

#include "product/dsp/KestroParameters.h"

#include <algorithm>

namespace kestro
{

double SweepGenerator::effectiveTempo (const HostTiming& timing) noexcept
{
    const auto bpm = timing.hasTempo && std::isfinite (timing.bpm) ? timing.bpm : fallbackTempo;
    return std::clamp (bpm, minimumTempo, maximumTempo);
}

double SweepGenerator::noteLengthBeats (int noteIndex) noexcept
{
    return noteBeats[(size_t) std::clamp (noteIndex, 0, (int) noteBeats.size() - 1)];
}

double SweepGenerator::syncedRateHz (const HostTiming& timing, int noteIndex) noexcept
{
    const auto cycleMs = noteLengthBeats (noteIndex) * 60000.0 / effectiveTempo (timing);
    return 1000.0 / cycleMs;
}

void SweepGenerator::prepare (double sampleRate) noexcept
{
    correctionCoeff = 1.0 - std::exp (-1.0 / (0.040 * sampleRate));
    inverseSampleRate = 1.0 / sampleRate;
    phaseError = 0.0;
}

void SweepGenerator::reset() noexcept
{
    phase = 0.0;
    phaseError = 0.0;
}

void SweepGenerator::align (const HostTiming& timing, int noteIndex, bool snap) noexcept
{
    auto err = 0.0;

    // A non-finite position would make the phase NaN for good; such a block is simply not aligned.
    if (timing.isPlaying && timing.hasPpq && std::isfinite (timing.ppq))
    {
        const auto target = timing.ppq / noteLengthBeats (noteIndex);
        err = target - phase;
        // Wraps to [-0.5, 0.5) so the sweep goes the shorter way round: target 5.1 against phase
        // 0.9 gives 4.2, then 0.2.
        err -= std::floor (err + 0.5);
    }

    if (snap)
    {
        phase += err;
        err = 0.0;
    }

    // Without a usable position this stores 0, dropping whatever correction the last block left.
    phaseError = err;
    phase -= std::floor (phase);
}

} // namespace kestro
