#pragma once

#include <cmath>

namespace kestro
{

/** Envelope-driven soft limiter for recirculated signals: a signal of peak amplitude A comes out
    at about tanh(A), so it is transparent when quiet, never above full scale, and feedback up to
    95 % cannot run away. The limited signal only feeds the loop; the audible wet is not limited. */
class FeedbackLimiter
{
public:
    void prepare (double sampleRate);

    void clear() noexcept { meanSquare = smoothedMeanSquare = 0.0f; }

    float process (float x) noexcept
    {
        const auto x2 = x * x;
        meanSquare += (x2 - meanSquare) * (x2 > meanSquare ? attackCoeff : releaseCoeff);
        smoothedMeanSquare += (meanSquare - smoothedMeanSquare) * smoothCoeff;

        if (smoothedMeanSquare < 1.0e-12f)
        {
            // Also keeps the envelopes out of the denormal range once the loop falls silent.
            meanSquare = smoothedMeanSquare = 0.0f;
            return x;
        }

        const auto a = std::sqrt (2.0f * smoothedMeanSquare); // peak of a sine with this mean square
        return gainFor (a) * x;
    }

    /** tanh (a) / a, by series for small a and through exp above (a third of the cost of
        std::tanh); the limited signal differs from the exact law by less than 1e-6 (-120 dB). */
    static float gainFor (float a) noexcept
    {
        if (a < 0.001f)
            return 1.0f - a * a / 3.0f;
        if (a < 0.1f)
        {
            const auto a2 = a * a;
            return 1.0f + a2 * (-1.0f / 3.0f + a2 * (2.0f / 15.0f + a2 * (-17.0f / 315.0f + a2 * (62.0f / 2835.0f))));
        }
        if (a > 9.0f)
            return 1.0f / a; // tanh is 1 in single precision
        const auto e = std::exp (2.0f * a);
        return (e - 1.0f) / ((e + 1.0f) * a);
    }

private:
    float attackCoeff = 1.0f;
    float releaseCoeff = 1.0f;
    float smoothCoeff = 1.0f;
    float meanSquare = 0.0f;
    float smoothedMeanSquare = 0.0f;
};

} // namespace kestro
