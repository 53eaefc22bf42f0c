#pragma once

#include <juce_core/juce_core.h>

namespace vexel
{

/** One preset the user can choose: a factory preset or a user preset file. */
struct PresetEntry
{
    juce::String name;
    juce::String category;
    bool isFactory = false;
    /** Index into the product's factory list; -1 for a user preset. */
    int factoryIndex = -1;
    /** The ".vexelpreset" file of a user preset; empty for a factory preset. */
    juce::File file;
    juce::String description;
};

/** The category a list shows for the entry: its own, or "Factory" when it has none. */
inline juce::String displayCategory (const PresetEntry& entry)
{
    return entry.category.isEmpty() ? juce::String ("Factory") : entry.category;
}

} // namespace vexel
