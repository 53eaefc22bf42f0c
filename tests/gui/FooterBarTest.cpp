/*
 * Checks the strip along the bottom of the canvas: where its chips go, which help text it shows
 * for the component under the mouse, and how that text gives way as room shrinks. The fixture
 * builds a small component tree with help on two components and three chips in the footer. Tests
 * then add chips, resize the footer or hand it mouse events directly, and read the outcome from
 * the chips' bounds, getHelpText() and chooseLine(). The last test paints into an image, so no
 * window is needed.
 */
#include "framework/editor/FooterBar.h"
#include "framework/controls/Fonts.h"
#include "framework/controls/Help.h"
#include "framework/controls/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds an event with no buttons, no clicks and no drag; the tests use only the component it
// names, and pass it to mouseExit as well as mouseEnter.
juce::MouseEvent enterEvent (juce::Component& component)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time(), {}, juce::Time(), 0, false);
}

class FooterBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vexel::Accent accent {};
        vexel::applySkin (vexel::Skin::onyx, accent);
        content.setSize (820, 620);
        content.addAndMakeVisible (footer);
        content.addAndMakeVisible (knob);
        // The part gets no help of its own, so a text found for it must come from the knob above
        // it.
        knob.addAndMakeVisible (knobPart);
        footer.setBounds (0, 588, 820, 32);
        vexel::setHelp (bypass, "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
        vexel::setHelp (knob, "Depth: how far the sweep moves");
        // The order of these calls is the layout: the first chip added sits furthest right and
        // each later one goes to its left.
        footer.addItem (bypass, 96);
        footer.addItem (delta, 84);
        footer.addItem (match, 104);
    }

    juce::Component content, knob, knobPart, bypass, delta, match, mono;
    // Must stay below content, which its constructor takes: members are built in declaration order
    // and destroyed in reverse, so the footer goes first.
    vexel::FooterBar footer { content };
};

TEST_F (FooterBarTest, ChipsAreLaidOutFromTheRight)
{
    footer.addItem (mono, 110);

    struct Case
    {
        juce::Component* chip;
        juce::Rectangle<int> bounds;
    };
    // Worked from the right: 820 - 8 = 812 is the edge of the first chip, 812 - 96 = 716 its left.
    // With a gap of 8 the next ends at 708 and starts at 708 - 84 = 624.
    const Case cases[] = { { &bypass, { 716, 6, 96, 22 } },
                           { &delta, { 624, 6, 84, 22 } },
                           { &match, { 512, 6, 104, 22 } },
                           { &mono, { 394, 6, 110, 22 } } };
    for (const auto& c : cases)
        EXPECT_EQ (c.chip->getBounds(), c.bounds);

    const auto line = footer.chooseLine();
    EXPECT_EQ (line.area.getX(), 14);
    EXPECT_EQ (line.area.getRight(), 394 - 12) << "the text ends 12 pixels before the last chip added";
}

TEST_F (FooterBarTest, ChipsShrinkWhenTheFooterIsTooNarrow)
{
    // The chips were added at 820 pixels, so resizing alone must lay them out again. The second
    // would need 88 - 84 = 4 but stops at the left margin of 8, keeping 80 pixels; the third gets
    // none.
    footer.setBounds (0, 0, 200, 32);
    EXPECT_EQ (bypass.getBounds(), juce::Rectangle<int> (96, 6, 96, 22));
    EXPECT_EQ (delta.getBounds(), juce::Rectangle<int> (8, 6, 80, 22));
    EXPECT_EQ (match.getWidth(), 0);
}

TEST_F (FooterBarTest, HelpFollowsTheMouse)
{
    EXPECT_TRUE (footer.getHelpText().isEmpty());
    EXPECT_TRUE (footer.chooseLine().isHint);

    footer.mouseEnter (enterEvent (bypass));
    EXPECT_EQ (footer.getHelpText(), "Bypass: effect off, no clicks. Alt-click = A/B at equal loudness (Match)");
    EXPECT_FALSE (footer.chooseLine().isHint);

    footer.mouseExit (enterEvent (bypass));
    footer.mouseEnter (enterEvent (knobPart));
    EXPECT_EQ (footer.getHelpText(), "Depth: how far the sweep moves") << "a part inherits its parent's help";

    footer.mouseExit (enterEvent (knobPart));
    EXPECT_TRUE (footer.getHelpText().isEmpty());
    EXPECT_EQ (footer.chooseLine().text, vexel::FooterBar::standingHint);

    footer.mouseEnter (enterEvent (content));
    EXPECT_TRUE (footer.getHelpText().isEmpty()) << "no help anywhere up the chain";

    // Written past setHelp and as a number, to show that a property which is not a string is read
    // as its text.
    knob.getProperties().set (vexel::helpProperty(), 42);
    footer.mouseEnter (enterEvent (knob));
    EXPECT_EQ (footer.getHelpText(), "42");
}

TEST_F (FooterBarTest, HelpIsAlsoTheAccessibilityDescription)
{
    EXPECT_EQ (knob.getDescription(), "Depth: how far the sweep moves");
    EXPECT_EQ (vexel::findHelp (&knobPart), "Depth: how far the sweep moves");
}

TEST_F (FooterBarTest, TextChoiceFollowsTheRoomLeftOfTheChips)
{
    const auto font = vexel::textFont (12.0f, 0);
    // Rounded up, so this many whole pixels hold the text and one fewer does not. The cases below
    // rely on that exact edge.
    const auto longWidth = (int) std::ceil (font.getStringWidthFloat (vexel::FooterBar::standingHint));
    const auto shortWidth = (int) std::ceil (font.getStringWidthFloat (vexel::FooterBar::shortHint));
    // Keeps shortWidth - 1 clear of the 90 pixel limit, so the two-line cases stay inside their
    // range.
    ASSERT_GT (shortWidth, 100);

    // The room left of the chips decides: long hint, short hint, two small lines, nothing below 90 pixels.
    struct Case
    {
        int room;
        const char* expected;
        bool twoLines;
    };
    const Case cases[] = { { longWidth, vexel::FooterBar::standingHint, false },
                           { longWidth - 1, vexel::FooterBar::shortHint, false },
                           { shortWidth, vexel::FooterBar::shortHint, false },
                           { shortWidth - 1, vexel::FooterBar::shortHint, true },
                           { 90, vexel::FooterBar::shortHint, true },
                           { 89, "", false } };
    for (const auto& c : cases)
    {
        // Bypass, Delta and Match end at 512; a fourth chip ends at 504 and the text 12 pixels before it.
        juce::Component canvas, a, b, m, chip;
        canvas.setSize (820, 620);
        vexel::FooterBar bar (canvas);
        bar.setBounds (0, 588, 820, 32);
        bar.addItem (a, 96);
        bar.addItem (b, 84);
        bar.addItem (m, 104);
        // Solves the layout for the chip's width. With room 90 the chip is 388 wide and starts at
        // 116, so the text runs from 14 to 104.
        bar.addItem (chip, 504 - 12 - 14 - c.room);

        const auto line = bar.chooseLine();
        EXPECT_EQ (line.area.getWidth(), c.room);
        EXPECT_EQ (line.text, juce::String (c.expected)) << c.room;
        EXPECT_EQ (line.twoLines, c.twoLines) << c.room;
        EXPECT_TRUE (line.isHint);
    }

    // A long help text in a short room goes to two lines rather than being squeezed.
    footer.addItem (mono, 504 - 12 - 14 - shortWidth);
    footer.mouseEnter (enterEvent (bypass));
    EXPECT_TRUE (footer.chooseLine().twoLines);
}

TEST_F (FooterBarTest, PaintsWithoutChips)
{
    juce::Component bare;
    bare.setSize (100, 40);
    vexel::FooterBar lonely (bare);
    lonely.setBounds (0, 0, 100, 32);
    // With no chip to stop at, the text keeps 14 pixels free on both sides: 100 - 28 = 72.
    EXPECT_EQ (lonely.chooseLine().area, juce::Rectangle<int> (14, 2, 72, 30));
    EXPECT_TRUE (lonely.chooseLine().text.isEmpty()) << "72 pixels are not enough for any text";

    // Cleared to transparent first, so any alpha found afterwards was painted by the footer.
    juce::Image image (juce::Image::ARGB, 100, 32, true);
    juce::Graphics g (image);
    lonely.paintEntireComponent (g, false);
    EXPECT_GT (image.getPixelAt (50, 0).getAlpha(), 0) << "the top rule and the background are drawn";
}
} // namespace
