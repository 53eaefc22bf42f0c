#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace kestro
{

/** A first-order all-pass built as twice a trapezoidal one-pole low-pass minus the input; its
    break frequency can move every few samples without zipper noise or instability.

    It runs both channels side by side, one per SIMD lane with its own break frequency: a phaser
    chain is a long dependency chain per channel, and the two chains cost about one this way. A
    chain may hold the states itself (in registers) and run step() on them. */
class AllpassStage
{
public:
    using Lanes = juce::dsp::SIMDRegister<float>;
    static constexpr int numChannels = 2;

    AllpassStage();

    void setSampleRate (double newSampleRate);

    /** Recomputes the channel's coefficient; the break frequency is held below 0.49 x the sample
        rate, where the tangent would blow up. Real-time safe. */
    void setCutoff (int channel, float hz) noexcept
    {
        cutoffHz[(size_t) channel] = hz;
        setGain (channel, warpedGain (std::min (maxCutoffHz, hz) * radiansPerHz));
    }

    /** setCutoff (channel, hz x spread[l]) on stages[0 .. count), four stages at a time: the
        phaser retunes every stage of both chains every few samples. All stages must share the
        sample rate. */
    static void setCutoffs (AllpassStage* stages, int count, int channel, float hz, const float* spread) noexcept;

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
        const auto s = sineSeries (u, u2);
        const auto c = cosineSeries (u2);
        return (upper ? c : s) / (s + c);
    }

    void clear() noexcept { stageState.fill (0.0f); }

    /** One sample through the stage, its state kept by the stage. */
    Lanes process (Lanes v) noexcept
    {
        auto s = getState();
        const auto out = step (v, s);
        setState (s);
        return out;
    }

    /** The trapezoidal form t = (v - s) G, lp = t + s, s' = lp + t, out = 2 lp - v, expanded so
        that the output and the new state each take one multiply-add from the input: the chain of
        stages is latency bound, and this halves its critical path (the products with the state do
        not wait for the input). Results differ from the textbook order by rounding only (far below
        -120 dB). Lane c carries channel c; lanes past the channels carry nothing of interest. */
    Lanes step (Lanes v, Lanes& s) const noexcept
    {
        const auto out = Lanes::fromRawArray (outFromInput.data()) * v + Lanes::fromRawArray (outFromState.data()) * s;
        s = Lanes::fromRawArray (stateFromInput.data()) * v + Lanes::fromRawArray (stateFromState.data()) * s;
        return out;
    }

    Lanes getState() const noexcept { return Lanes::fromRawArray (stageState.data()); }
    void setState (Lanes s) noexcept { s.copyToRawArray (stageState.data()); }

    float getGain (int channel) const noexcept { return gain[(size_t) channel]; }

private:
    static float sineSeries (float u, float u2) noexcept
    {
        return u *
               (1.0f + u2 * (-1.0f / 6.0f + u2 * (1.0f / 120.0f + u2 * (-1.0f / 5040.0f + u2 * (1.0f / 362880.0f)))));
    }

    static float cosineSeries (float u2) noexcept
    {
        return 1.0f + u2 * (-0.5f + u2 * (1.0f / 24.0f +
                                          u2 * (-1.0f / 720.0f + u2 * (1.0f / 40320.0f + u2 * (-1.0f / 3628800.0f)))));
    }

    void setGain (int channel, float g) noexcept
    {
        const auto lane = (size_t) channel;
        gain[lane] = g;
        outFromInput[lane] = 2.0f * g - 1.0f;
        outFromState[lane] = 2.0f * (1.0f - g);
        stateFromInput[lane] = 2.0f * g;
        stateFromState[lane] = 1.0f - 2.0f * g;
    }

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
