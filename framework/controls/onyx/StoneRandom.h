#pragma once

#include <juce_core/juce_core.h>

namespace vexel::onyx
{

/** The stone's random source: a 32-bit linear congruential generator, so that a seed gives the
    same stone on every machine. Inline: it is drawn from once per pixel. */
class StoneRandom
{
public:
    explicit StoneRandom (juce::uint32 seed) : state (seed) {}

    // Linear congruential step; the top 24 bits give the fraction.
    float next()
    {
        state = state * multiplier + increment;
        return (float) (state >> 8) / 16777216.0f;
    }

    float between (float low, float high) { return low + (high - low) * next(); }

    // The next n values of next(), worked out as four interleaved sequences so that the steps do
    // not wait on each other.
    void fill (float* out, int n)
    {
        // Four steps at once: state' = a4 * state + c4 (mod 2^32).
        constexpr auto a2 = multiplier * multiplier, c2 = multiplier * increment + increment;
        constexpr auto a4 = a2 * a2, c4 = a2 * c2 + c2;
        int k = 0;
        if (n >= 4)
        {
            juce::uint32 lanes[4];
            for (auto& lane : lanes)
                lane = (state = state * multiplier + increment);

            for (; k + 4 <= n; k += 4)
            {
                for (int i = 0; i < 4; ++i)
                    out[k + i] = (float) (lanes[i] >> 8) / 16777216.0f;
                state = lanes[3];
                for (auto& lane : lanes)
                    lane = lane * a4 + c4;
            }
        }
        for (; k < n; ++k)
            out[k] = next();
    }

    // A second, decorrelated draw from the same state for values that must not line up with next().
    float hashed()
    {
        auto h = state * 2654435761u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return (float) (h >> 8) / 16777216.0f;
    }

private:
    static constexpr juce::uint32 multiplier = 1664525u, increment = 1013904223u;
    juce::uint32 state;
};

} // namespace vexel::onyx
