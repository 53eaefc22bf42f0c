#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace kestro
{

/** A first-order all-pass built as twice a trapezoidal one-pole low-pass minus the input; its
    break frequency can move every few samples without zipper noise or instability.

    It runs both channels side by side, one per SIMD lane with its own break frequency: a phaser
    chain is a long dependency chain per channel, and the two chains cost about one this way. */
class AllpassStage
{
public:
    using Lanes = juce::dsp::SIMDRegister<float>;
    static constexpr int numChannels = 2;

    AllpassStage();

    void setSampleRate (double newSampleRate);

    /** Recomputes the channel's coefficients; the break frequency is held below 0.49 x the sample
        rate, where the tangent would blow up. Real-time safe: the phaser calls it for every stage
        every few samples. */
    void setCutoff (int channel, float hz) noexcept
    {
        const auto lane = (size_t) channel;
        cutoffHz[lane] = hz;
        const auto g = warpedGain (std::min (maxCutoffHz, hz) * radiansPerHz);
        gain[lane] = g;
        outFromInput[lane] = 2.0f * g - 1.0f;
        outFromState[lane] = 2.0f * (1.0f - g);
        stateFromInput[lane] = 2.0f * g;
        stateFromState[lane] = 1.0f - 2.0f * g;
    }

    /** The one-pole gain G = tan (w) / (1 + tan (w)) of the pre-warped frequency w in [0, pi / 2),
        written as sin (w) / (sin (w) + cos (w)) so that no tangent is needed. Both series run on
        [0, pi / 4] (the octant above is the mirror, sine and cosine swapped), where they converge
        fast; G differs from the exact law by less than 2e-7 (-130 dB), like a float tangent. */
    static float warpedGain (float w) noexcept
    {
        constexpr auto halfPi = 1.57079632679489662f;
        constexpr auto quarterPi = 0.785398163397448310f;
        const auto upper = w > quarterPi;
        const auto u = upper ? halfPi - w : w;
        const auto u2 = u * u;
        const auto s =
            u * (1.0f + u2 * (-1.0f / 6.0f + u2 * (1.0f / 120.0f + u2 * (-1.0f / 5040.0f + u2 * (1.0f / 362880.0f)))));
        const auto c =
            1.0f + u2 * (-0.5f + u2 * (1.0f / 24.0f +
                                       u2 * (-1.0f / 720.0f + u2 * (1.0f / 40320.0f + u2 * (-1.0f / 3628800.0f)))));
        return (upper ? c : s) / (s + c);
    }

    void clear() noexcept { stageState.fill (0.0f); }

    /** The trapezoidal form t = (v - s) G, lp = t + s, s' = lp + t, out = 2 lp - v, expanded so
        that the output and the new state each take one multiply-add from the input: the chain of
        twelve stages is latency bound, and this halves its critical path. Results differ from the
        textbook order by rounding only (far below -120 dB). Lane c carries channel c; lanes past
        the channels carry nothing of interest. */
    Lanes process (Lanes v) noexcept
    {
        const auto s = Lanes::fromRawArray (stageState.data());
        const auto out = Lanes::fromRawArray (outFromInput.data()) * v + Lanes::fromRawArray (outFromState.data()) * s;
        (Lanes::fromRawArray (stateFromInput.data()) * v + Lanes::fromRawArray (stateFromState.data()) * s)
            .copyToRawArray (stageState.data());
        return out;
    }

    float getGain (int channel) const noexcept { return gain[(size_t) channel]; }

private:
    // Plain aligned arrays rather than registers: setting one lane is then a single store.
    using LaneArray = std::array<float, Lanes::SIMDNumElements>;
    alignas (Lanes::SIMDRegisterSize) LaneArray outFromInput {}, outFromState {}, stateFromInput {}, stateFromState {};
    alignas (Lanes::SIMDRegisterSize) LaneArray stageState {};
    float maxCutoffHz = (float) (0.49 * 44100.0);
    float radiansPerHz = (float) (3.14159265358979323846 / 44100.0);
    std::array<float, numChannels> cutoffHz { 1000.0f, 1000.0f };
    std::array<float, numChannels> gain {};
};

} // namespace kestro
