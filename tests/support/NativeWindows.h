#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vornic::test
{

/** The sizes of the platform's native windows below the peer's own (X11 windows on Linux, child
    windows on Windows), depth first: where a hosted plug-in's view shows. */
std::vector<juce::Point<int>> nativeWindowSizesBelow (const juce::ComponentPeer& peer);

} // namespace vornic::test
