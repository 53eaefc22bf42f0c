#pragma once

#include <juce_dsp/juce_dsp.h>

namespace vexel
{

/** The K-weighting pre-filter of loudness measurement: a high shelf (the head's acoustic effect)
    followed by a high-pass (the low-frequency roll-off), two biquads in transposed direct form II.
    Coefficients are derived for the actual sample rate from the analogue prototypes, so 44.1, 88.2
    or 96 kHz weigh exactly like the tabulated 48 kHz filter. Double precision, two channels side by
    side in one SIMD register (the same arithmetic per channel, half the instructions). */
class KWeightingFilter
{
public:
    static constexpr int maximumChannels = 2;

    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    KWeightingFilter();

    /** Computes both stages for sampleRate (Hz) and clears the state. */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Lane c of the register carries channel c. */
    using Lanes = juce::dsp::SIMDRegister<double>;
    static_assert (Lanes::SIMDNumElements == maximumChannels);

    Lanes process (Lanes x) noexcept { return runHighPass (run (shelfLanes, shelfState, x)); }

    /** Filters two-channel runs of two signals, first through `first` and second through `second`
        (filters prepared for the same rate), and adds each signal's sum of squared outputs over
        both channels, samples start .. start + count - 1, to sumFirst and sumSecond. Where the
        processor has AVX the four channels run side by side, with the same results. */
    static void addSquaresOfPair (KWeightingFilter& first, KWeightingFilter& second, const float* const* firstSignal,
                                  const float* const* secondSignal, int start, int count, double& sumFirst,
                                  double& sumSecond) noexcept;

    const Coefficients& getShelf() const noexcept { return shelf; }
    const Coefficients& getHighPass() const noexcept { return highPass; }

private:
    struct State
    {
        Lanes z1 = Lanes::expand (0.0), z2 = Lanes::expand (0.0);
    };

    // The coefficients broadcast to every lane once in prepare, not per sample.
    struct LaneCoefficients
    {
        Lanes b0, b1, b2, a1, a2;
    };

    static LaneCoefficients broadcast (const Coefficients& c) noexcept;

    static Lanes run (const LaneCoefficients& c, State& s, Lanes x) noexcept
    {
        const auto y = x * c.b0 + s.z1;
        s.z1 = x * c.b1 - y * c.a1 + s.z2;
        s.z2 = x * c.b2 - y * c.a2;
        return y;
    }

    // The high-pass numerator is 1, -2, 1: multiplying by 1 is left out, which changes no bit.
    Lanes runHighPass (Lanes x) noexcept
    {
        auto& s = highPassState;
        const auto y = x + s.z1;
        s.z1 = x * highPassLanes.b1 - y * highPassLanes.a1 + s.z2;
        s.z2 = x - y * highPassLanes.a2;
        return y;
    }

    Coefficients shelf, highPass;
    LaneCoefficients shelfLanes, highPassLanes;
    State shelfState, highPassState;
};

} // namespace vexel
