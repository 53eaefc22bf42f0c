#pragma once

#include "tools/render/RenderOptions.h"

namespace vornic::render
{

struct RenderResult
{
    juce::String error; // empty on success
    int latencySamples = 0;
    double sampleRate = 0.0;
    float peak = 0.0f;
    float rms = 0.0f;
    double realtimeFactor = 0.0;
    juce::StringArray appliedSettings; // "id = value text as the plug-in shows it"
};

/** Loads the plug-in, applies the settings through its own text parsing, renders the input (or the
    demo) plus the tail with the reported latency compensated, and writes the output whole. */
RenderResult render (const RenderOptions& options);

} // namespace vornic::render
