#pragma once

#include "framework/controls/LookAndFeel.h"

#include <functional>

/** Renders the header bar over a real processor, the preset browser open in browse mode, in
    search mode and with no match, and the actions and settings menus as the look draws them.
    The processor lives in a temporary home folder with a few user presets and favourites. */
void renderHeaderSheets (vexel::LookAndFeel& lnf,
                         const std::function<void (const juce::Image&, const juce::String&)>& write);
