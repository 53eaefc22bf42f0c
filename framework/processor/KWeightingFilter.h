#pragma once

namespace vexel
{

/** The K-weighting pre-filter of loudness measurement: a high shelf (the head's acoustic effect)
    followed by a high-pass (the low-frequency roll-off), two biquads in transposed direct form II.
    Coefficients are derived for the actual sample rate from the analogue prototypes, so 44.1, 88.2
    or 96 kHz weigh exactly like the tabulated 48 kHz filter. Double precision, two channels. */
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

    /** channel < maximumChannels. */
    double process (int channel, double x) noexcept
    {
        return run (highPass, highPassState[channel], run (shelf, shelfState[channel], x));
    }

    const Coefficients& getShelf() const noexcept { return shelf; }
    const Coefficients& getHighPass() const noexcept { return highPass; }

private:
    struct State
    {
        double z1 = 0.0, z2 = 0.0;
    };

    static double run (const Coefficients& c, State& s, double x) noexcept
    {
        const auto y = c.b0 * x + s.z1;
        s.z1 = c.b1 * x - c.a1 * y + s.z2;
        s.z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    Coefficients shelf, highPass;
    State shelfState[maximumChannels], highPassState[maximumChannels];
};

} // namespace vexel
