#pragma once

#include <cmath>

namespace kestro
{

/** sin(2 pi * phase) for a phase in cycles (any finite value).

    The sweep needs several sines per sample and channel (one per Chorus voice). An odd polynomial
    on a quarter cycle keeps the error below 1e-6 of full scale (under -120 dB), which is far below
    the resolution of the delay times it drives, at a fraction of the cost of std::sin. */
inline float sineOfCycles (double phase) noexcept
{
    // Reduce in double precision: the phase accumulator is double and may have grown past 1.
    // A truncating conversion with a fix-up is a floor that needs no SSE4.1.
    const auto shifted = phase + 0.5;
    auto whole = (double) (long long) shifted;
    if (whole > shifted)
        whole -= 1.0;
    auto x = (float) (shifted - whole - 0.5); // [-0.5, 0.5)
    if (x > 0.25f)
        x = 0.5f - x;
    else if (x < -0.25f)
        x = -0.5f - x;

    // Taylor series of sin(2 pi x) up to x^11 on |x| <= 0.25 (|2 pi x| <= pi / 2).
    const auto y = x * 6.283185307179586f;
    const auto y2 = y * y;
    return y *
           (1.0f + y2 * (-1.6666667e-1f +
                         y2 * (8.3333333e-3f + y2 * (-1.9841270e-4f + y2 * (2.7557319e-6f + y2 * -2.5052108e-8f)))));
}

} // namespace kestro
