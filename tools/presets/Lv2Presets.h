#pragma once

#include <juce_core/juce_core.h>

namespace vornic::presets
{

/** Writes the product's factory presets into a built LV2 bundle so that an LV2 host lists them in
    its own preset menu: one Turtle file per preset under "presets/" (a pset:Preset with its name,
    bank and description, and as its state the plug-in's own saved state after loading that preset
    in a fresh instance), and their entries and banks in the bundle's manifest.ttl.

    JUCE's helper lists the processor's single program in manifest.ttl as a preset that restores
    nothing; that entry is replaced. Running it again on the same bundle writes the same files.
    Answers an error text, empty on success. */
juce::String writeLv2Presets (const juce::File& bundle, const juce::String& pluginUri);

} // namespace vornic::presets
