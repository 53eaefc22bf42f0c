#include "product/dsp/KestroParameters.h"

#include "framework/params/Params.h"

namespace kestro
{

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace vexel::params;
    const auto choice = [] (const char* id, const char* name, juce::StringArray items, int defaultIndex) {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, items, defaultIndex);
    };
    const auto toggle = [] (const char* id, const char* name) {
        return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, false);
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (choice ("mode", "Mode", { "Chorus", "Flanger", "Phaser", "Vibrato", "Through-Zero" }, 0),
                frequency ("rate", "Rate", 0.01f, 10.0f, 0.6f), toggle ("sync", "Sync"),
                choice ("note", "Note",
                        { "1/64", "1/32T", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D",
                          "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1" },
                        17),
                percent ("depth", "Depth", 0.0f, 100.0f, 50.0f), percent ("feedback", "Feedback", -95.0f, 95.0f, 0.0f),
                timeMs ("delay", "Delay", 0.3f, 40.0f, 12.0f), frequency ("centre", "Center", 100.0f, 8000.0f, 800.0f),
                choice ("stages", "Stages", { "2", "4", "6", "8", "12" }, 1),
                std::make_unique<IntParam> ("voices", "Voices", 1, 4, 2),
                percent ("spread", "Spread", 0.0f, 100.0f, 50.0f), percent ("mix", "Mix", 0.0f, 100.0f, 50.0f),
                decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f),
                percent ("drift", "Drift", 0.0f, 100.0f, 0.0f), toggle ("monocheck", "Mono Check"));
    return layout;
}

} // namespace kestro
