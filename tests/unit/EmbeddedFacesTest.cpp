// Every embedded face draws its own letters. A platform's font loader may look a face up by the
// name stored in its file and quietly hand back another face (the default one, or a sibling weight
// of the same family); then the text would still draw, in the wrong face.

#include "framework/controls/Fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
const juce::String specimen ("Hamburgefonstiv 0123456789 AaGgRr");

/** The specimen's outline at 40 px drawn with the face, as a 1-bit picture. */
juce::Image rasterise (const juce::Font& font)
{
    juce::Image image (juce::Image::SingleChannel, 900, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (specimen, 4, 46);
    return image;
}

/** The share of pixels whose coverage differs by more than half between two pictures. */
double differingShare (const juce::Image& a, const juce::Image& b)
{
    int differing = 0, inked = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y).getAlpha(), pb = b.getPixelAt (x, y).getAlpha();
            differing += std::abs ((int) pa - (int) pb) > 128 ? 1 : 0;
            inked += (pa > 128 || pb > 128) ? 1 : 0;
        }
    return inked > 0 ? (double) differing / (double) inked : 0.0;
}
} // namespace

TEST (EmbeddedFaces, everyFaceDrawsItsOwnLettersNotTheDefaultsNorASiblings)
{
    std::vector<juce::Image> pictures;
    for (int i = 0; i < (int) vexel::EmbeddedFont::count; ++i)
    {
        auto face = vexel::FontCache::getInstance()->get ((vexel::EmbeddedFont) i);
        ASSERT_NE (face, nullptr) << "face " << i;
        pictures.push_back (rasterise (vexel::makeFont (face, 40.0f)));
    }

    const auto defaultPicture = rasterise (juce::Font (juce::Font::getDefaultSansSerifFontName(), 40.0f, 0));

    // Two weights of one family still differ in a few percent of their inked pixels; a face that
    // fell back to another differs in none.
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        EXPECT_GT (differingShare (pictures[i], defaultPicture), 0.02) << "face " << i << " draws as the default face";
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT (differingShare (pictures[i], pictures[j]), 0.02)
                << "faces " << i << " and " << j << " draw the same letters";
    }
}
