#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace vexel
{

/** A preset that ships with the product. Values are in the parameters' own units (Hz, ms, %,
    dB, a choice index, 0 or 1); parameters not listed load at their defaults. */
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::vector<std::pair<juce::String, float>> values;
    juce::String description;
};

} // namespace vexel
