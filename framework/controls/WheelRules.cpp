/*
 * Builds the functions that turn one wheel notch into a parameter's next value in real units.
 * linear and time land on a grid through onGrid, list walks its entries, and defaultFor chooses
 * among them by the parameter's type or else by the text it shows at mid-range. The grid rules
 * know nothing of the range, so their caller has to clamp the result, as stepNormalised does.
 */
#include "framework/controls/WheelRules.h"

#include <cmath>

namespace vexel::wheel
{

namespace
{
float onGrid (float v, int direction, float s)
{
    // The 0.001 lets a value that float error left just short of a grid point count as on it: with
    // s = 1, 2.9996 going up gives floor (3.0006) + 1 = 4, not a tiny move to 3.
    if (direction > 0)
        return (std::floor (v / s + 0.001f) + 1.0f) * s;
    return (std::ceil (v / s - 0.001f) - 1.0f) * s;
}

float timeStep (float m)
{
    struct Band
    {
        float below, step;
    };
    static constexpr Band bands[] = { { 0.1f, 0.01f },    { 1.0f, 0.1f },      { 5.0f, 0.5f },     { 20.0f, 1.0f },
                                      { 50.0f, 2.0f },    { 100.0f, 5.0f },    { 200.0f, 10.0f },  { 500.0f, 20.0f },
                                      { 1000.0f, 50.0f }, { 2000.0f, 100.0f }, { 5000.0f, 200.0f } };
    for (const auto& band : bands)
        if (m < band.below)
            return band.step;
    return 500.0f;
}

float rangeMiddle (const juce::NormalisableRange<float>& range)
{
    // convertFrom0to1 applies a custom mapping when the range has one, else its skew (symmetric or not).
    return range.convertFrom0to1 (0.5f);
}
} // namespace

Rule linear (float step)
{
    return [step] (float v, int direction, bool fine) { return onGrid (v, direction, fine ? step * 0.2f : step); };
}

Rule list (std::vector<float> values)
{
    return [values = std::move (values)] (float v, int direction, bool) -> float
    {
        if (values.empty())
            return v;

        // An entry closer than a thousandth of the value (at least 0.001) counts as the current
        // one, so rounding can't make a notch stick on it.
        const auto c = std::max (std::abs (v), 1.0f) * 0.001f;
        if (direction > 0)
        {
            for (auto entry : values)
                if (entry > v + c)
                    return entry;
            return values.back();
        }

        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (*it < v - c)
                return *it;
        return values.front();
    };
}

Rule time()
{
    return [] (float v, int direction, bool fine)
    {
        // Nudging the value in the wheel's direction picks the band being entered: from 100 ms, up
        // looks up 100.01 and steps 10 to 110, while down looks up 99.99 and steps 5 to 95.
        const auto m = direction > 0 ? v * 1.0001f : v * 0.9999f;
        const auto s = timeStep (m) * (fine ? 0.2f : 1.0f);
        return onGrid (v, direction, s);
    };
}

Rule defaultFor (juce::RangedAudioParameter& parameter)
{
    if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr ||
        dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr ||
        dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return linear (1.0f);

    const auto& range = parameter.getNormalisableRange();
    const auto t = parameter.getText (0.5f, 32).trim();
    const auto length = range.end - range.start;

    if (t.endsWith (" dB"))
        return linear (length < 12.0f ? 0.5f : 1.0f);

    if (t.endsWith (" ms") || (t.endsWith (" s") && ! t.endsWith (": 1")))
    {
        const auto middle = rangeMiddle (range);
        auto shown = t.retainCharacters ("0123456789.").getFloatValue();
        if (t.endsWith (" s"))
            shown *= 1000.0f;

        // A parameter stored in seconds but shown in milliseconds reads a thousand times its value.
        if (middle > 0.0f && std::abs (shown / middle - 1000.0f) <= 50.0f)
        {
            // time() counts in milliseconds, so the value is scaled up for the rule and back down
            // afterwards: 0.05 s goes in as 50 and 55 comes back as 0.055.
            return [rule = time()] (float v, int direction, bool fine)
            { return rule (v * 1000.0f, direction, fine) / 1000.0f; };
        }
        return time();
    }

    if (t.endsWith (": 1"))
    {
        std::vector<float> ratios { 1.0f, 2.0f, 3.0f, 4.0f };
        for (float r = 6.0f; r <= 24.0f; r += 2.0f)
            ratios.push_back (r);
        std::vector<float> kept;
        for (auto r : ratios)
            if (r <= range.end + 0.001f)
                kept.push_back (r);
        // The range's own end closes the list, so the wheel can reach it: an end of 5 gives 1, 2,
        // 3, 4, 5.
        if (kept.empty() || kept.back() < range.end - 0.001f)
            kept.push_back (range.end);
        return list (std::move (kept));
    }

    if (t.endsWith ("%"))
        return linear (length < 50.0f ? 1.0f : 5.0f);

    return {};
}

} // namespace vexel::wheel
