#include "product/dsp/DriftGenerator.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

namespace
{
// 0.5 Hz at the 1 kHz control rate.
double lowpassCoefficient()
{
    return 1.0 - std::exp (-3.14159265358979323846 / 1000.0);
}

// Uniform noise on [-1, 1] through the two cascaded one-poles has this variance; the gain brings
// its standard deviation to 0.5, so the clamp to [-1, 1] rarely bites.
double normalisingGain (double a)
{
    const auto l = (1.0 - a) * (1.0 - a);
    const auto variance = a * a * a * a * (1.0 + l) / std::pow (1.0 - l, 3.0) / 3.0;
    return 0.5 / std::sqrt (variance);
}
} // namespace

DriftGenerator::DriftGenerator (std::uint32_t seedValue) noexcept
    : coeff ((float) lowpassCoefficient()), gain ((float) normalisingGain (lowpassCoefficient())), state (seedValue),
      seed (seedValue)
{
}

void DriftGenerator::prepare (double sampleRate)
{
    const auto a = lowpassCoefficient();
    coeff = (float) a;
    gain = (float) normalisingGain (a);
    clockIncrement = 1000.0 / std::max (sampleRate, 1.0);
    reset();
}

void DriftGenerator::reset() noexcept
{
    state = seed;
    lowpass1 = lowpass2 = previous = current = 0.0f;
    clock = 1.0;
}

void DriftGenerator::tick() noexcept
{
    auto x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;

    const auto v = (float) ((double) (std::int32_t) x * (1.0 / 2147483648.0));
    lowpass1 += (v - lowpass1) * coeff;
    lowpass2 += (lowpass1 - lowpass2) * coeff;
    previous = current;
    current = std::clamp (gain * lowpass2, -1.0f, 1.0f);
}

} // namespace kestro
