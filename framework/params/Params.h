#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Parameter factories shared by every product. Float parameters carry their own value texts and
    text parsing, so hosts, the editor and typed values all speak the same units. */
namespace vexel::params
{

/** A logarithmic range from minimum to maximum (both > 0), with no quantisation. */
juce::NormalisableRange<float> logRange (float minimum, float maximum);

/** Hz on a logarithmic range; texts like "800 Hz" and "1.20 kHz"; "1.2k" parses as 1200. */
std::unique_ptr<juce::AudioParameterFloat> frequency (const juce::String& id, const juce::String& name, float minimum,
                                                      float maximum, float defaultValue);

/** Milliseconds on a logarithmic range; texts like "12.0 ms" and "1.50 s"; "1.5s" parses as 1500. */
std::unique_ptr<juce::AudioParameterFloat> timeMs (const juce::String& id, const juce::String& name, float minimum,
                                                   float maximum, float defaultValue);

/** A linear percentage; texts like "50%" (never "-0%"). */
std::unique_ptr<juce::AudioParameterFloat> percent (const juce::String& id, const juce::String& name, float minimum,
                                                    float maximum, float defaultValue);

/** Decibels on a linear range with the given interval; texts like "+3.5 dB", "0.0 dB". */
std::unique_ptr<juce::AudioParameterFloat> decibels (const juce::String& id, const juce::String& name, float minimum,
                                                     float maximum, float defaultValue, float interval);

/** An integer parameter that hosts show as stepped. */
class IntParam : public juce::AudioParameterInt
{
public:
    IntParam (const juce::String& id, const juce::String& displayName, int minimum, int maximum, int defaultInt);

    bool isDiscrete() const override { return true; }
};

// The text functions behind the factories, exposed for the editor and for tests.
juce::String frequencyText (float hz);
juce::String timeText (float ms);
juce::String percentText (float value);
juce::String decibelText (float dB);

float parseNumber (const juce::String& text);
float parseFrequency (const juce::String& text);
float parseTime (const juce::String& text);

} // namespace vexel::params
