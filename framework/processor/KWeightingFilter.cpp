#include "framework/processor/KWeightingFilter.h"

#include <cmath>

namespace vexel
{

namespace
{
constexpr double pi = 3.14159265358979323846;

// Analogue prototypes fitted to the published 48 kHz coefficients.
constexpr double shelfFrequency = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double highPassFrequency = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;
} // namespace

KWeightingFilter::KWeightingFilter()
{
    prepare (48000.0);
}

void KWeightingFilter::prepare (double sampleRate) noexcept
{
    {
        const auto k = std::tan (pi * shelfFrequency / sampleRate);
        const auto vh = std::pow (10.0, shelfGainDb / 20.0);
        const auto vb = std::pow (vh, shelfBandExponent);
        const auto a0 = 1.0 + k / shelfQ + k * k;
        shelf.b0 = (vh + vb * k / shelfQ + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / shelfQ + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / shelfQ + k * k) / a0;
    }
    {
        const auto k = std::tan (pi * highPassFrequency / sampleRate);
        const auto a0 = 1.0 + k / highPassQ + k * k;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / highPassQ + k * k) / a0;
    }

    shelfLanes = broadcast (shelf);
    highPassLanes = broadcast (highPass);
    reset();
}

KWeightingFilter::LaneCoefficients KWeightingFilter::broadcast (const Coefficients& c) noexcept
{
    return { Lanes::expand (c.b0), Lanes::expand (c.b1), Lanes::expand (c.b2), Lanes::expand (c.a1),
             Lanes::expand (c.a2) };
}

void KWeightingFilter::reset() noexcept
{
    shelfState = highPassState = {};
}

} // namespace vexel
