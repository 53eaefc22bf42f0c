/*
 * Checks the sizes, positions, colours and typefaces that the look-and-feel hands to JUCE. The
 * skin is global state: the fixture selects onyx before it builds the look-and-feel, and some
 * tests then switch skin to see what follows. Typefaces are looked up straight after a switch,
 * while the colour test calls refreshColours() first. Expected sizes are worked out from the same
 * fonts, so they do not depend on fixed glyph widths.
 */
#include "framework/controls/LookAndFeel.h"
#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"

#include <gtest/gtest.h>

namespace
{
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set again for each test, because some of them leave another skin selected.
        vexel::Accent accent {};
        vexel::applySkin (vexel::Skin::onyx, accent);
        lnf = std::make_unique<vexel::LookAndFeel>();
    }

    std::unique_ptr<vexel::LookAndFeel> lnf;
};

TEST_F (LookAndFeelTest, TooltipBoundsOpenAwayFromTheNearEdgesAndStayInside)
{
    const juce::Rectangle<int> area (0, 0, 800, 600);
    const juce::String text = "Bypass";
    const auto font = vexel::LookAndFeel::tooltipFont();
    // The text width plus 24, cut down to whole pixels; the height is the font's plus 14.
    const auto w = (int) (font.getStringWidthFloat (text) + 24.0f);
    const auto h = (int) (font.getHeight() + 14.0f);

    struct Case
    {
        juce::Point<int> pointer;
        juce::Point<int> topLeft;
    };
    // To the right of the pointer the gap is 24, to the left 12, and above or below 6. A pointer
    // at (100, 100) gives (124, 106); at (790, 100) the tip ends 12 pixels left of the pointer, so
    // x is 790 - w - 12.
    const Case cases[] = {
        { { 100, 100 }, { 124, 106 } },                  // top left: below and right of the pointer
        { { 700, 500 }, { 700 - w - 12, 500 - h - 6 } }, // bottom right: above and left
        { { 790, 100 }, { 790 - w - 12, 106 } },         // right half: opens to the left
        { { 5, 598 }, { 29, 598 - h - 6 } },             // bottom edge: above
        { { 780, 2 }, { 780 - w - 12, 8 } },
        { { 401, 301 }, { 401 - w - 12, 301 - h - 6 } }, // just past the centre counts as right and below
        { { 400, 300 }, { 424, 306 } },                  // the centre itself does not
    };
    for (const auto& c : cases)
    {
        const auto b = lnf->getTooltipBounds (text, c.pointer, area);
        EXPECT_EQ (b.getPosition(), c.topLeft) << c.pointer.toString();
        EXPECT_EQ (b.getWidth(), w);
        EXPECT_EQ (b.getHeight(), h);
        EXPECT_TRUE (area.contains (b)) << b.toString();
    }

    // Clamped into the area, and never wider than 360 or the area.
    const auto longTip = lnf->getTooltipBounds (juce::String::repeatedString ("wide ", 60), { 20, 20 }, area);
    EXPECT_EQ (longTip.getWidth(), 360);
    // The usual gap to the right, 20 + 24; 44 + 360 still fits into 800, so nothing is shifted.
    EXPECT_EQ (longTip.getX(), 44);

    // The pointer lies outside this area and the tip is too big for it both ways, so the result is
    // the area itself.
    const auto narrow =
        lnf->getTooltipBounds (juce::String::repeatedString ("wide ", 60), { 20, 20 }, { 50, 40, 200, 20 });
    EXPECT_EQ (narrow, juce::Rectangle<int> (50, 40, 200, 20));
}

TEST_F (LookAndFeelTest, PopupItemWidthIsMeasuredInTheTickedFont)
{
    for (const juce::String text : { "100 %", "Save as Default", "A much longer menu entry with words", "" })
    {
        int w = 0, h = 0;
        lnf->getIdealPopupMenuItemSize (text, false, 24, w, h);
        // The height is 30 although 24 was asked for.
        EXPECT_EQ (h, 30);
        EXPECT_EQ (w, (int) (vexel::LookAndFeel::tickedMenuFont().getStringWidthFloat (text) + 56.0f)) << text;
        // The width must also hold the text in the normal menu font, so an item fits whether it is
        // ticked or not.
        EXPECT_GE (w, (int) (lnf->getPopupMenuFont().getStringWidthFloat (text) + 56.0f)) << text;
    }

    int w = 0, h = 0;
    // A separator ignores its text and has a fixed size.
    lnf->getIdealPopupMenuItemSize ("ignored", true, 24, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 9);
    EXPECT_EQ (lnf->getPopupMenuBorderSize(), 6);
}

TEST_F (LookAndFeelTest, ColourIdsFollowThePalette)
{
    const auto& p = vexel::currentPalette();
    EXPECT_EQ (lnf->findColour (juce::PopupMenu::backgroundColourId), p[vexel::pc::surface]);
    EXPECT_EQ (lnf->findColour (juce::PopupMenu::highlightedBackgroundColourId), vexel::menuHighlight());
    EXPECT_EQ (lnf->findColour (juce::TextEditor::focusedOutlineColourId), vexel::readableAccent());
    EXPECT_EQ (lnf->findColour (juce::TooltipWindow::backgroundColourId), p[vexel::pc::surface]);

    vexel::Accent accent {};
    vexel::applySkin (vexel::Skin::instrument, accent);
    // The ids were filled in under onyx; they are read again only after this call has brought them
    // up to the new palette.
    lnf->refreshColours();
    EXPECT_EQ (lnf->findColour (juce::TooltipWindow::backgroundColourId), vexel::currentPalette()[vexel::pc::text])
        << "the light skin shows dark tooltips";
    EXPECT_EQ (lnf->findColour (juce::CaretComponent::caretColourId), vexel::currentPalette()[vexel::pc::text]);
}

TEST_F (LookAndFeelTest, DefaultSansSerifComesOutInTheSkinsFamily)
{
    const juce::Font sans (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    // Called with JUCE's placeholder name for the default sans serif, not a real family. The
    // comparison is by pointer: it must be the very typeface object held by the font cache.
    const auto onyxFace = lnf->getTypefaceForFont (sans);
    ASSERT_NE (onyxFace, nullptr);
    EXPECT_EQ (onyxFace, vexel::FontCache::getInstance()->get (vexel::EmbeddedFont::condensedMedium));

    vexel::Accent accent {};
    vexel::applySkin (vexel::Skin::studio, accent);
    const juce::Font bold (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold);
    EXPECT_EQ (lnf->getTypefaceForFont (bold),
               vexel::FontCache::getInstance()->get (vexel::EmbeddedFont::geistSemiBold));
    // The same Font object gave condensedMedium under onyx, so the answer depends on the current
    // skin and not on the request alone.
    EXPECT_EQ (lnf->getTypefaceForFont (sans),
               vexel::FontCache::getInstance()->get (vexel::EmbeddedFont::geistRegular));
}

TEST_F (LookAndFeelTest, CornerResizerIsInvisibleOnTheLightSkin)
{
    vexel::Accent accent {};
    vexel::applySkin (vexel::Skin::instrument, accent);
    // Cleared to transparent, so any drawing at all would leave some alpha behind.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        // The inner scope ends the drawing before the pixels are read.
        juce::Graphics g (image);
        // Even with the mouse over it and dragging, nothing may be drawn.
        lnf->drawCornerResizer (g, 20, 20, true, true);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}
} // namespace
