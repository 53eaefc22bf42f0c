#pragma once

#include <juce_core/juce_core.h>

namespace vexel
{

/** The names under which parameters and settings are stored: in the host state, the preset
    files, the A/B slots and the Default file. Changing one breaks every saved project and
    preset, so each is defined here once. */
namespace ids
{
/** The framework's own parameter, appended after the product's; never part of a snapshot. */
inline const juce::String bypass { "bypass" };

/** The parameter tree's state type, the root of the host state. */
inline const juce::Identifier state { "VEXEL_STATE" };
/** A preset file or A/B slot: a parameter snapshot. */
inline const juce::Identifier snapshot { "SNAPSHOT" };
/** One parameter in a state or snapshot, with "id" and "value" (in the parameter's own units). */
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };

/** The A/B slots inside the host state. */
inline const juce::Identifier abCompare { "AB_COMPARE" };
/** Stamps on the host state and preset files, removed again on load. */
inline const juce::Identifier stateVersion { "stateVersion" };
inline const juce::Identifier savedBy { "savedBy" };

/** Root properties of the state tree, saved with the host state and never undo steps. */
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier onyxFinish { "onyxFinish" };
} // namespace ids

} // namespace vexel
