#pragma once

#include <juce_graphics/juce_graphics.h>

/** The maker's products by code word: their type word and their glyph. */
namespace vexel
{

/** The product type word for a code word ("Kestro" -> "Modulator"); unknown words come back unchanged. */
juce::String productTypeFor (const juce::String& codeWord);

/** The product's glyph in a 24 x 24 unit box, for a lower-case code word; unknown words get a generic mark. */
juce::Path productGlyph (const juce::String& lowerCaseCodeWord);

/** The maker's logo mark, 90 x 240 pixels times scale, drawn by code. */
juce::Image brandLogo (float scale = 1.0f);

} // namespace vexel
