/*
 * Checks the text helpers by measurement rather than by picture: strings are laid out in real
 * fonts, and the available widths are derived from those measurements, so no font metrics are
 * written into the tests. The fitting tests walk one ladder, from untouched to less tracking to
 * horizontal squeeze, which stops at 80 percent. Tests that build fonts or draw first apply the
 * same skin, which is shared state and not passed to the helpers.
 */
#include "framework/controls/TextHelpers.h"
#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void useOnyx()
{
    vexel::Accent accent {};
    vexel::applySkin (vexel::Skin::onyx, accent);
}

TEST (TextHelpers, LabelCase)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Case is decided word by word: "Gain dB" lowers the first word and keeps the unit. Capitals
    // alone do not protect a word, since "LUFS" stays but the five letters of "ABCDE" are lowered.
    // Spaces come through unchanged, doubled or leading.
    const Case cases[] = { { "Favourites", "favourites" },
                           { "Mono Check", "mono check" },
                           { "No presets match", "no presets match" },
                           { "LUFS", "LUFS" },
                           { "Hz", "Hz" },
                           { "kHz", "kHz" },
                           { "Gain dB", "gain dB" },
                           { "A/B", "A/B" },
                           { "ABCDE", "abcde" },
                           { "Two  spaces", "two  spaces" },
                           { " Leading", " leading" },
                           { "123", "123" },
                           { "", "" } };
    for (const auto& c : cases)
        EXPECT_EQ (vexel::labelCase (c.in), juce::String (c.out)) << c.in;
}

TEST (TextHelpers, TighteningRemovesTrackingBeforeSqueezing)
{
    useOnyx();
    const juce::String text = "Through-Zero";
    auto tracked = vexel::interFont (13.0f, 0);
    tracked.setExtraKerningFactor (0.1f);
    const auto full = tracked.getStringWidthFloat (text);
    auto untracked = tracked;
    untracked.setExtraKerningFactor (0.0f);
    const auto plain = untracked.getStringWidthFloat (text);
    // The second case needs this gap: its width is under plain + 1.5, so it is sure to be too
    // narrow for the tracked text and forces the tracking out.
    ASSERT_LT (plain, full - 4.0f);

    struct Case
    {
        float width;
        float kerning;
        float scale;
    };
    const Case cases[] = {
        { std::ceil (full) + 1.0f, 0.1f, 1.0f },  // fits: untouched
        { std::ceil (plain) + 0.5f, 0.0f, 1.0f }, // tracking removed, fits then
        { plain * 0.9f, 0.0f, 0.9f },             // then squeezed to fit
        { plain * 0.5f, 0.0f, 0.8f },             // never below 80 percent
    };
    for (const auto& c : cases)
    {
        const auto f = vexel::tightenToFit (tracked, text, c.width);
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), c.kerning) << c.width;
        EXPECT_NEAR (f.getHorizontalScale(), c.scale, 0.002f) << c.width;
    }

    // Negative tracking is kept: only positive tracking is given up.
    auto tight = untracked;
    tight.setExtraKerningFactor (-0.02f);
    EXPECT_FLOAT_EQ (vexel::tightenToFit (tight, text, 10.0f).getExtraKerningFactor(), -0.02f);
}

TEST (TextHelpers, CaptionTightensFromWideToNarrowTrackingThenSqueezes)
{
    useOnyx();
    const juce::String text = "FEEDBACK AMOUNT";
    const auto loose = vexel::captionFont (text, 10.5f, 0.0f);
    EXPECT_FLOAT_EQ (loose.getExtraKerningFactor(), 0.08f);

    // The string width includes tracking after the last glyph too. One gap, the kerning factor
    // times the height, is taken off to leave the visible width.
    const auto measured = [&] (const juce::Font& f)
    { return f.getStringWidthFloat (text) - f.getExtraKerningFactor() * f.getHeight(); };
    auto narrowFont = loose;
    narrowFont.setExtraKerningFactor (0.03f);
    const auto wide = measured (loose), narrow = measured (narrowFont);

    EXPECT_FLOAT_EQ (vexel::captionFont (text, 10.5f, wide + 1.0f).getExtraKerningFactor(), 0.08f);

    // Halfway between the two widths the loose caption no longer fits but the narrow one does, so
    // tracking alone must solve it and the scale stays 1.
    const auto mid = vexel::captionFont (text, 10.5f, (wide + narrow) * 0.5f);
    EXPECT_FLOAT_EQ (mid.getExtraKerningFactor(), 0.03f);
    EXPECT_FLOAT_EQ (mid.getHorizontalScale(), 1.0f);

    const auto squeezed = vexel::captionFont (text, 10.5f, narrow * 0.9f);
    EXPECT_NEAR (squeezed.getHorizontalScale(), 0.9f, 0.002f);
    EXPECT_NEAR (vexel::captionFont (text, 10.5f, 10.0f).getHorizontalScale(), 0.8f, 0.002f);
}

TEST (TextHelpers, EmptyTextOrAreaDrawsNothing)
{
    useOnyx();
    // Starts fully transparent, so a pixel with any alpha later on proves that something was
    // drawn.
    juce::Image image (juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (vexel::textFont (12.0f, 0));
        vexel::drawTextFit (g, "", { 0.0f, 0.0f, 60.0f, 20.0f }, juce::Justification::centred, true);
        vexel::drawTextFit (g, "Text", { 0.0f, 0.0f, 0.0f, 20.0f }, juce::Justification::centred, true);
        // Neither the text nor the area is empty here; the area lies wholly outside the 60 by 20
        // image.
        vexel::drawFittedTextSnapped (g, "Text", { 100, 100, 40, 20 }, juce::Justification::centred, 1);
        vexel::drawReadout (g, { 0.0f, 0.0f, 60.0f, 20.0f }, "", 13.0f, "", 1.0f, juce::Justification::centred,
                            juce::Colours::white);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (TextHelpers, TabularDigitsAdvanceEqually)
{
    useOnyx();
    for (const auto& font : { vexel::readoutFont (14.0f, 3), vexel::geistFont (14.0f, 3, true) })
    {
        // In a proportional font "1" is usually narrower than "8", so equal widths show that a
        // readout will not shift as its digits change.
        const auto ones = font.getStringWidthFloat ("111");
        const auto eights = font.getStringWidthFloat ("888");
        EXPECT_NEAR (ones, eights, 0.01f);
    }
}
} // namespace
