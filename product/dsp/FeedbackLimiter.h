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

    void clear () noexcept { meanSquare = smoothedMeanSquare = 0.0f; }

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
        const auto g = a < 0.001f ? 1.0f - a * a / 3.0f : std::tanh (a) / a;
        return g * x;
    }

private:
    float attackCoeff = 1.0f;
    float releaseCoeff = 1.0f;
    float smoothCoeff = 1.0f;
    float meanSquare = 0.0f;
    float smoothedMeanSquare = 0.0f;
};

} // namespace kestro
