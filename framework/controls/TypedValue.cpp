/*
 * Turns typed text into a parameter's normalised value, or into nothing when the text can't name
 * one. A choice is looked up by name, a switch is left to its own text parser, and other
 * parameters reach theirs only after a check for a digit or infinity.
 */
#include "framework/controls/TypedValue.h"

#include <cmath>

namespace vexel
{

namespace
{
bool namesInfinity (const juce::String& text)
{
    return text.containsIgnoreCase ("inf") || text.contains (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e")));
}
} // namespace

bool hasDigit (const juce::String& text)
{
    return text.containsAnyOf ("0123456789");
}

std::optional<float> normalisedValueForText (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return {};

    float normalised = 0.0f;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        const auto index = choice->choices.indexOf (t, true);
        if (index < 0)
            return {};
        normalised = choice->convertTo0to1 ((float) index);
    }
    else if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        normalised = parameter.getValueForText (t);
    }
    else
    {
        // Both ends of the range are asked for their text, so "-inf" passes where the minimum
        // reads "-inf dB" and is refused where both ends read as plain numbers.
        const auto showsInfinity =
            namesInfinity (parameter.getText (0.0f, 32)) || namesInfinity (parameter.getText (1.0f, 32));
        if (! hasDigit (t) && ! (namesInfinity (t) && showsInfinity))
            return {};
        normalised = parameter.getValueForText (t);
    }

    if (! std::isfinite (normalised))
        return {};
    return normalised;
}

} // namespace vexel
