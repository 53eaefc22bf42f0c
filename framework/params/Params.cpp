#include "framework/params/Params.h"

#include <cmath>

namespace vexel::params
{

juce::NormalisableRange<float> logRange (float minimum, float maximum)
{
    const auto a = minimum;
    const auto b = maximum;
    const auto logRatio = std::log (b / a);

    return { a, b, [a, b] (float, float, float t) { return a * std::pow (b / a, t); },
             [a, b, logRatio] (float, float, float v) { return std::log (juce::jlimit (a, b, v) / a) / logRatio; },
             [a, b] (float, float, float v) { return juce::jlimit (a, b, v); } };
}

//==================================================================================================
juce::String frequencyText (float f)
{
    if (f >= 10000.0f)
        return juce::String (f / 1000.0f, 1) + " kHz";
    if (f >= 1000.0f)
        return juce::String (f / 1000.0f, 2) + " kHz";
    if (f >= 100.0f)
        return juce::String (juce::roundToInt (f)) + " Hz";
    if (f >= 10.0f)
        return juce::String (f, 1) + " Hz";
    return juce::String (f, 2) + " Hz";
}

juce::String timeText (float t)
{
    if (t >= 1000.0f)
        return juce::String (t / 1000.0f, 2) + " s";
    if (t >= 100.0f)
        return juce::String (juce::roundToInt (t)) + " ms";
    if (t >= 10.0f)
        return juce::String (t, 1) + " ms";
    return juce::String (t, 2) + " ms";
}

juce::String percentText (float value)
{
    // Rounding first keeps -0.4 from printing as "-0%".
    return juce::String (juce::roundToInt (value)) + "%";
}

juce::String decibelText (float d)
{
    if (std::abs (d) < 0.05f)
        d = 0.0f;

    auto text = std::abs (d) < 100.0f ? juce::String (d, 1) : juce::String (juce::roundToInt (d));

    // A value that rounds to zero from below would otherwise read "-0.0".
    if (text.getDoubleValue() == 0.0)
        text = text.removeCharacters ("-");

    if (d > 0.0f && text.getDoubleValue() != 0.0)
        text = "+" + text;

    return text + " dB";
}

float parseNumber (const juce::String& text)
{
    const auto kept = text.trim().retainCharacters ("0123456789.,-+eE").replaceCharacter (',', '.');
    return kept.isEmpty() ? 0.0f : kept.getFloatValue();
}

float parseFrequency (const juce::String& text)
{
    const auto lower = text.toLowerCase();
    const auto value = parseNumber (lower);
    return lower.containsChar ('k') ? value * 1000.0f : value;
}

float parseTime (const juce::String& text)
{
    const auto lower = text.toLowerCase().trim();
    const auto value = parseNumber (lower);
    return (lower.containsChar ('s') && ! lower.contains ("ms")) ? value * 1000.0f : value;
}

//==================================================================================================
namespace
{
std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      juce::NormalisableRange<float> range, float defaultValue,
                                                      juce::String (*toText) (float),
                                                      float (*fromText) (const juce::String&))
{
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
            .withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); }));
}
} // namespace

std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name, float minimum,
                                                      float maximum, float defaultValue)
{
    return makeFloat (id, name, logRange (minimum, maximum), defaultValue, frequencyText, parseFrequency);
}

std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id, const juce::String& name, float minimum,
                                                   float maximum, float defaultValue)
{
    return makeFloat (id, name, logRange (minimum, maximum), defaultValue, timeText, parseTime);
}

std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float minimum,
                                                    float maximum, float defaultValue)
{
    return makeFloat (id, name, { minimum, maximum, 0.0f }, defaultValue, percentText, parseNumber);
}

std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float minimum,
                                                     float maximum, float defaultValue, float interval)
{
    return makeFloat (id, name, { minimum, maximum, interval }, defaultValue, decibelText, parseNumber);
}

IntParam::IntParam (const juce::String& id, const juce::String& displayName, int minimum, int maximum, int defaultInt)
    : juce::AudioParameterInt (juce::ParameterID { id, 1 }, displayName, minimum, maximum, defaultInt)
{
}

} // namespace vexel::params
