#pragma once

#include "framework/presets/PresetManager.h"

namespace vexel
{

/** Save and rename as the header's prompts carry them out. Each answers an empty string when the
    preset was stored, otherwise a short reason for the user (the name is empty once cleaned,
    another preset has it in some letter case, the file system refused), so that a refused name
    never looks like a stored one. Message thread only. */
juce::String savePresetAs (PresetManager& store, const juce::String& name);

/** Renaming a preset to its own name is done at once; a change of letter case alone is refused,
    since many file systems cannot tell such names apart. */
juce::String renamePresetTo (PresetManager& store, int entryIndex, const juce::String& name);

} // namespace vexel
