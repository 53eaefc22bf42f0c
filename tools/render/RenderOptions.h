#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vornic::render
{

/** What one call of the renderer should do, read from its command line. */
struct RenderOptions
{
    juce::File plugin;
    juce::File input; // none: the built-in demo signal
    juce::File output;
    double sampleRate = 48000.0; // for the demo; a file renders at its own rate
    bool sampleRateGiven = false;
    int blockSize = 512;
    double demoSeconds = 8.0;
    std::optional<double> tailSeconds; // none: the plug-in's own tail, at most 10 s
    juce::StringPairArray settings;    // id -> value text, in the parameter's own units
    juce::StringArray settingOrder;
    juce::String preset; // a factory or user preset to load before the settings
    bool listPresets = false;
    juce::String rowLabel; // print a one-line table row with this label
    bool quiet = false;
    bool help = false;
};

/** Parses the arguments (without the program name). Returns an error message, empty on success. */
juce::String parseRenderOptions (const juce::StringArray& args, RenderOptions& options);

juce::String renderUsage();

} // namespace vornic::render
