#pragma once

#include <cmath>

namespace kestro
{

/** What the host told us about time for one block. Missing fields stay unset; non-finite values
    from a misbehaving host count as missing. */
struct HostTiming
{
    bool hasTempo = false;
    double bpm = 120.0;
    bool isPlaying = false;
    bool hasPpq = false;
    double ppq = 0.0;
};

/** The sweep's phase accumulator (in cycles, double precision so that hours of running do not
    smear the rate), its tempo-synced rate and its alignment to the host's beat position.

    Alignment: while synced and the transport plays, the sweep is pulled towards ppq / note length
    with a 40 ms one-pole, so small drifts are corrected inaudibly and jumps (locate, loop) are
    absorbed; on a snap block (after prepare, reset or bypass) it lands exactly. */
class SweepGenerator
{
public:
    static constexpr double fallbackTempo = 120.0;
    static constexpr double minimumTempo = 20.0;
    static constexpr double maximumTempo = 999.0;

    /** The tempo to sync to: the host's when it gave a usable one, limited to 20..999 BPM. */
    static double effectiveTempo (const HostTiming& timing) noexcept;

    /** One sweep cycle per note value: noteIndex picks the cycle length in beats. */
    static double syncedRateHz (const HostTiming& timing, int noteIndex) noexcept;

    static double noteLengthBeats (int noteIndex) noexcept;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Once per block while synced, before the sample loop. */
    void align (const HostTiming& timing, int noteIndex, bool snap) noexcept;

    /** Once per sample with the smoothed rate in Hz. */
    void advance (double rateHz) noexcept
    {
        phase += rateHz * inverseSampleRate;

        if (phaseError != 0.0)
        {
            const auto step = std::abs (phaseError) < 1.0e-9 ? phaseError : phaseError * correctionCoeff;
            phase += step;
            phaseError -= step;
        }

        if (phase >= 1.0)
            phase -= 1.0;
        else if (phase < 0.0)
            phase += 1.0;
    }

    double getPhase() const noexcept { return phase; }
    double getPhaseError() const noexcept { return phaseError; }

private:
    double phase = 0.0;
    double phaseError = 0.0;
    double correctionCoeff = 0.001;
    double inverseSampleRate = 1.0 / 44100.0;
};

} // namespace kestro
