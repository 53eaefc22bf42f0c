#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Renders the editor shell over a real processor (header, footer with its chips, and the output
    strip with the Output knob in an otherwise empty product area) at 100 % and 200 % in both
    onyx finishes, with the meter showing a signal that has clipped on the left. */
void renderShellSheets (const std::function<void (const juce::Image&, const juce::String&)>& write);
