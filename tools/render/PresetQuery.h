#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace vornic::render
{

/** Preset answers come from vornic-presets, which sits beside the renderer and uses the plug-in's
    own preset store (the same factory list, user folder and load logic). The renderer itself only
    hosts the plug-in, so it cannot link that store. */
struct PresetQuery
{
    /** One line per preset: name, "factory" or "user", category (tab-separated). */
    static bool list (juce::String& output, juce::String& error);

    /** Normalised parameter values after loading the named preset, in host order. */
    static bool values (const juce::String& name, std::vector<std::pair<juce::String, float>>& result,
                        juce::String& error);
};

} // namespace vornic::render
