#pragma once

#include <juce_graphics/juce_graphics.h>

/** Icon paths of the editor's buttons and chips, in a 24 x 24 unit box, drawn stroked with drawIcon. */
namespace vexel::icons
{
juce::Path power();
juce::Path previous();
juce::Path next();
juce::Path save();
juce::Path undo();
juce::Path redo();
juce::Path copy();
juce::Path settings();
} // namespace vexel::icons
