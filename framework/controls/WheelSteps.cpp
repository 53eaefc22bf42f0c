#include "framework/controls/WheelSteps.h"

#include <cmath>

namespace vexel::wheel
{

namespace
{
// Windows reports a wheel notch as 0.234375 (30 / 128); fractional wheels send parts of it.
constexpr float notchDelta = 0.234375f;
#if JUCE_LINUX || JUCE_BSD
// One X11 wheel button event: JUCE reports every notch as 50 / 256.
constexpr float x11NotchDelta = 50.0f / 256.0f;
#endif
} // namespace

int NotchCounter::take (const juce::MouseWheelDetails& details) noexcept
{
    auto d = details.deltaY != 0.0f ? details.deltaY : details.deltaX;
    if (details.isReversed)
        d = -d;
    if (d == 0.0f)
        return 0;

#if JUCE_LINUX || JUCE_BSD
    // An X11 notch is a whole notch, however JUCE scales it; only smooth wheels send fractions.
    if (! details.isSmooth && std::abs (std::abs (d) - x11NotchDelta) < 1.0e-4f)
        d = d > 0.0f ? notchDelta : -notchDelta;
#endif

    if (remainder * d < 0.0f)
        remainder = 0.0f;
    const auto b = d / notchDelta + remainder;
    // The tolerance keeps three thirds of a notch from summing to just under one.
    const auto steps = (int) (b + (b > 0.0f ? 1.0e-4f : -1.0e-4f));
    remainder = b - (float) steps;
    return steps;
}

float stepNormalised (juce::RangedAudioParameter& parameter, const Rule& rule, float fallbackStep, float value,
                      int notches, bool fine)
{
    const auto direction = notches > 0 ? 1 : -1;
    const auto& range = parameter.getNormalisableRange();
    auto f = value;

    for (int i = 0; i < std::abs (notches); ++i)
    {
        auto g = f;
        if (rule)
        {
            // A quantised parameter whose normalised value does not move for a small real step
            // gets further steps until it does.
            auto h = parameter.convertFrom0to1 (f);
            for (int tries = 0; tries < 64; ++tries)
            {
                const auto m = juce::jlimit (range.start, range.end, rule (h, direction, fine));
                if (m == h)
                    break;
                const auto candidate = parameter.convertTo0to1 (m);
                if (std::abs (candidate - f) >= 1.0e-6f)
                {
                    g = candidate;
                    break;
                }
                h = m;
            }
        }
        else
        {
            g = f + (float) direction * fallbackStep * (fine ? 0.125f : 1.0f);
        }
        f = juce::jlimit (0.0f, 1.0f, g);
    }
    return f;
}

} // namespace vexel::wheel
