#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The onyx skin's surfaces: the two colour families, the recessed glass window, chamfered
    outlines and screws. Plates and stone are in OnyxPlate.h. Message thread only. */
namespace vexel::onyx
{

/** The colour family of plates, glass and screws. Purple when nothing is stored. */
enum class Finish
{
    black = 0,
    purple = 1
};

/** Fourteen colours per finish: 0-2 stone base, 3 light edge and vein, 4 second vein, 5-8 plate body
    gradient, 9-11 screw head, 12-13 glass top and bottom. */
using FinishColours = std::array<juce::Colour, 14>;

/** The colours of a finish (anything but purple reads as black). */
const FinishColours& finishColours (Finish finish);

/** The recessed window behind readouts, dropdowns, switches and meters. */
void drawGlass (juce::Graphics& g, juce::Rectangle<float> r, Finish finish);

/** A rectangle with its four corners cut at 45 degrees by cut units. */
juce::Path chamferedRect (juce::Rectangle<float> r, float cut);

/** A screw head; index turns its socket so that the screws of one plate differ. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishColours& c);

} // namespace vexel::onyx
