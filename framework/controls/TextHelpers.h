#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Text drawing shared by every control. Glyphs are snapped to device pixels so that small light
    text on dark glass stays sharp at any editor scale. All of them draw nothing for empty text or
    an empty area. */
namespace vexel
{

/** Moves every glyph's x and baseline onto a device pixel of g's context, then draws. */
void drawSnapped (juce::Graphics& g, juce::GlyphArrangement& glyphs);

/** Fitted text in the current font (JUCE's fitting rules: lines, then squeezing down to minHorizontalScale). */
void drawFittedTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maxLines, float minHorizontalScale = 0.0f);

/** The current font made to fit a width: positive tracking goes first, then the text is squeezed,
    never below 80 percent. Fonts that already fit come back unchanged. */
juce::Font tightenToFit (juce::Font font, const juce::String& text, float width);

/** One line in the current font, tightened to fit (see tightenToFit) and curtailed when still too long. */
void drawTextFit (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  juce::Justification justification, bool useEllipsis);

/** One line at a baseline; right or centre justification move it left by its width or half of it. */
void drawTextAt (juce::Graphics& g, const juce::String& text, int x, int baselineY, juce::Justification justification);

/** Lower-cases labels word by word, keeping short all-capital words (up to 4 letters) and units. */
juce::String labelCase (const juce::String& text);

/** The font of an engraved caption, tightened for maxWidth (0: no limit): tracking 0.08, then 0.03,
    then squeezed down to 80 percent. */
juce::Font captionFont (const juce::String& upperCaseText, float size, float maxWidth);

/** Engraved upper-case caption of the onyx panels, centred on centreX. */
void drawCaption (juce::Graphics& g, const juce::String& text, float centreX, float baselineY, float size, float alpha,
                  float maxWidth);

/** A value with an optional unit, tightened together when too wide for the box. */
void drawReadout (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& value, float size,
                  const juce::String& unit, float alpha, juce::Justification justification, juce::Colour valueColour);

} // namespace vexel
