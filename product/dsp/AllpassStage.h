#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

namespace kestro
{

/** A first-order all-pass built as twice a trapezoidal one-pole low-pass minus the input; its
    break frequency moves every few samples, and its coefficient glides there in equal steps so
    that the retuning leaves no steps (and no spur at the retune rate) in the signal.

    It runs both channels side by side, one per SIMD lane with its own break frequency: a phaser
    chain is a long dependency chain per channel, and the two chains cost about one this way. A
    chain may hold the states itself (in registers) and run step() on them. */
class AllpassStage
{
public:
    using Lanes = juce::dsp::SIMDRegister<float>;
    static constexpr int numChannels = 2;

    /** Samples over which a retuned coefficient glides from where it is to its new value: the
        phaser's retune interval. */
    static constexpr int glideLength = 8;

    AllpassStage();

    void setSampleRate (double newSampleRate);

    /** Sets the channel's break frequency at once, without a glide. The break frequency is held
        below 0.49 x the sample rate, where the tangent would blow up. Real-time safe. */
    void setCutoff (int channel, float hz) noexcept;

    /** Retunes stages[0 .. count) of both channels, stage l of channel c to hz[c] x spread[l].
        With glide, each coefficient then moves from where it is to its new value in glideLength
        equal steps, one per step() (it arrives one retune late at most); without, it jumps there.
        All stages must share the sample rate. */
    static void retune (AllpassStage* stages, int count, const float* hz, const float* spread, bool glide) noexcept;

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

    /** The gain G the channel is tuned to (where its glide ends). */
    float getGain (int channel) const noexcept
    {
        return warpedGain (std::min (maxCutoffHz, cutoffHz[(size_t) channel]) * radiansPerHz);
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

    /** Advances the glide one sample, then runs the trapezoidal form t = (v - s) G, lp = t + s,
        s' = lp + t, out = 2 lp - v as out = (2 G - 1) v + (2 - 2 G) s and s' = s + 2 G (v - s):
        the chain of stages is latency bound, and the output takes one multiply-add from the input
        (the product with the state does not wait for it). The state's update is the textbook's
        own, so rounding does not build up in it even at the lowest break frequencies; the output
        differs from the textbook by rounding only (far below -120 dB). Lane c carries channel c;
        lanes past the channels carry nothing of interest. */
    Lanes step (Lanes v, Lanes& s) noexcept
    {
        const auto twiceGain = Lanes::fromRawArray (coefficient.data()) + Lanes::fromRawArray (glideStep.data());
        twiceGain.copyToRawArray (coefficient.data());
        const auto out = (twiceGain - Lanes::expand (1.0f)) * v + (Lanes::expand (2.0f) - twiceGain) * s;
        s = s + twiceGain * (v - s);
        return out;
    }

    Lanes getState() const noexcept { return Lanes::fromRawArray (stageState.data()); }
    void setState (Lanes s) noexcept { s.copyToRawArray (stageState.data()); }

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

    /** The gliding coefficient, 2 G (exact in float, so the glide keeps G's precision at the
        lowest break frequencies), and the step of a glide from current to it. */
    static float coefficientFor (float gain) noexcept { return 2.0f * gain; }
    static float glideStepTowards (float target, float current) noexcept
    {
        return (target - current) * (1.0f / (float) glideLength);
    }

    // Plain aligned arrays rather than registers: setting one lane is then a single store.
    using LaneArray = std::array<float, Lanes::SIMDNumElements>;
    alignas (Lanes::SIMDRegisterSize) LaneArray coefficient {}, glideStep {}, stageState {};
    float maxCutoffHz = (float) (0.49 * 44100.0);
    float radiansPerHz = (float) (3.14159265358979323846 / 44100.0);
    std::array<float, numChannels> cutoffHz { 1000.0f, 1000.0f };
};

} // namespace kestro
