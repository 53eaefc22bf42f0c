#pragma once

#include "framework/controls/OnyxSurfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vexel::onyx
{

/** Adds the "Colour" submenu (Purple, Black) that writes the finish into the tree's "onyxFinish"
    property (true for purple, without undo) and then calls onChange, where the editor redraws its
    onyx surfaces. Given the parameter tree's root, the finish is saved with the plug-in's state. */
void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree tree, std::function<void()> onChange);

/** The finish stored in the tree; purple when none is stored. */
Finish finishOf (const juce::ValueTree& tree);

} // namespace vexel::onyx
