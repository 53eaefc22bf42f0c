#pragma once

#include <cstdint>

namespace kestro
{

/** Slow random wander for one channel: xorshift noise at a 1 kHz control rate through two cascaded
    0.5 Hz one-poles, normalised to a standard deviation of 0.5, clamped to [-1, 1] and linearly
    interpolated to audio rate. The sequence restarts identically after every reset. */
class DriftGenerator
{
public:
    explicit DriftGenerator (std::uint32_t seedValue) noexcept;

    static constexpr std::uint32_t leftSeed = 2654435769u;  // the 32-bit golden-ratio constant
    static constexpr std::uint32_t rightSeed = 1013904242u; // twice that, modulo 2^32

    void prepare (double sampleRate);
    void reset() noexcept;

    /** The drift value for the next sample, scaled by amount (> 0). While the amount is 0 the
        caller does not call this, so the generator stands still. */
    float next (float amount) noexcept
    {
        clock += clockIncrement;
        while (clock >= 1.0)
        {
            clock -= 1.0;
            tick();
        }
        return (previous + (current - previous) * (float) clock) * amount;
    }

private:
    void tick() noexcept;

    float coeff;
    float gain;
    float lowpass1 = 0.0f;
    float lowpass2 = 0.0f;
    float previous = 0.0f;
    float current = 0.0f;
    double clockIncrement = 1000.0 / 44100.0;
    double clock = 1.0;
    std::uint32_t state;
    std::uint32_t seed;
};

} // namespace kestro
