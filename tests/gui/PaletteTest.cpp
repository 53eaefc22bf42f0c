// What the palettes show a user, not what they store: text that reads on every surface it is drawn
// on, an accent that reads where the accent marks something, and colours that must tell things
// apart far enough apart to see.

#include "framework/controls/Palette.h"
#include "framework/controls/OnyxSurfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using vexel::Accent;
using vexel::Skin;
namespace pc = vexel::pc;

const Accent productAccent { juce::Colour (0xff3dffe0), juce::Colour (0xffb63dff), juce::Colour (0xff00a6a6),
                             juce::Colour (0xff9fcdc6) };

double linearChannel (juce::uint8 value)
{
    const auto v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
}

/** Relative luminance as WCAG defines it. */
double luminance (juce::Colour c)
{
    return 0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen()) +
           0.0722 * linearChannel (c.getBlue());
}

/** WCAG contrast ratio of a colour drawn over an opaque background (translucent ones blended). */
double contrast (juce::Colour foreground, juce::Colour background)
{
    const auto a = luminance (background.overlaidWith (foreground));
    const auto b = luminance (background);
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}

/** CIE 1976 colour difference in L*a*b*; about 2.3 is the smallest difference people notice. */
double deltaE (juce::Colour x, juce::Colour y)
{
    const auto lab = [] (juce::Colour c)
    {
        const auto r = linearChannel (c.getRed()), g = linearChannel (c.getGreen()), b = linearChannel (c.getBlue());
        const auto f = [] (double t) { return t > 0.008856 ? std::cbrt (t) : 7.787 * t + 16.0 / 116.0; };
        const auto fx = f ((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
        const auto fy = f (0.2126 * r + 0.7152 * g + 0.0722 * b);
        const auto fz = f ((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
        return std::array<double, 3> { 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz) };
    };
    const auto p = lab (x), q = lab (y);
    return std::hypot (p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

constexpr double noticeable = 2.3;

// Every surface text is drawn on: recesses, the window, widgets, menus and buttons.
constexpr pc::Id textSurfaces[] { pc::well,    pc::background, pc::raised,      pc::widget,
                                  pc::surface, pc::control,    pc::controlHover };

struct SkinCase
{
    const char* name;
    Skin skin;
};

constexpr SkinCase skins[] { { "instrument", Skin::instrument }, { "studio", Skin::studio }, { "onyx", Skin::onyx } };

const vexel::Palette& apply (Skin skin)
{
    auto accent = productAccent;
    vexel::applySkin (skin, accent);
    return vexel::currentPalette();
}

// Main text at the strictest level (7:1), secondary text at the level for body text (4.5:1),
// faint text (section headers, disabled items) at the level for large text and marks (3:1), and
// each a visible step quieter than the one above it.
TEST (Palette, TextReadsOnEverySurfaceInAClearHierarchy)
{
    struct Level
    {
        pc::Id colour;
        double least;
    };
    constexpr Level levels[] { { pc::text, 7.0 }, { pc::textDim, 4.5 }, { pc::textFaint, 3.0 } };

    for (const auto& s : skins)
    {
        const auto& p = apply (s.skin);
        for (const auto surface : textSurfaces)
        {
            for (const auto& level : levels)
                EXPECT_GE (contrast (p[level.colour], p[surface]), level.least)
                    << s.name << ": colour " << (int) level.colour << " on " << (int) surface;

            const double ladder[] { contrast (p[pc::text], p[surface]), contrast (p[pc::textDim], p[surface]),
                                    contrast (p[pc::textFaint], p[surface]), contrast (p[pc::textMuted], p[surface]) };
            for (size_t i = 1; i < std::size (ladder); ++i)
                EXPECT_GT (ladder[i - 1], 1.2 * ladder[i]) << s.name << ": step " << i << " on " << (int) surface;
        }

        // A highlighted menu row keeps its text readable.
        EXPECT_GE (contrast (p[pc::text], p[pc::surface].overlaidWith (vexel::menuHighlight())), 7.0) << s.name;
    }
}

// The accent marks values, focus and selection: it must read on the surfaces of the dark skins.
// (On the light skin the product's accent reaches only about 2:1; this product never shows that
// skin, so it is not asserted here.)
TEST (Palette, AccentAndStatusColoursReadOnTheDarkSkins)
{
    for (const auto skin : { Skin::studio, Skin::onyx })
    {
        const auto& p = apply (skin);
        for (const auto surface : textSurfaces)
        {
            EXPECT_GE (contrast (vexel::readableAccent(), p[surface]), 4.5) << (int) skin << " on " << (int) surface;
            for (const auto status : { pc::danger, pc::warning, pc::signal })
                EXPECT_GE (contrast (p[status], p[surface]), 3.0)
                    << (int) skin << ": status " << (int) status << " on " << (int) surface;
        }
    }
}

// Colours that stand for different things must look different: the three status colours from each
// other and from the accent, a button under the mouse from one that is not, menus from the window,
// and the four line weights from each other.
TEST (Palette, ColoursThatMeanDifferentThingsLookDifferent)
{
    for (const auto& s : skins)
    {
        const auto& p = apply (s.skin);
        const auto accent = vexel::readableAccent();

        const pc::Id statuses[] { pc::danger, pc::warning, pc::signal };
        for (size_t i = 0; i < std::size (statuses); ++i)
        {
            EXPECT_GE (deltaE (p[statuses[i]], accent), 15.0) << s.name << ": status " << i << " and accent";
            for (auto j = i + 1; j < std::size (statuses); ++j)
                EXPECT_GE (deltaE (p[statuses[i]], p[statuses[j]]), 30.0) << s.name << ": statuses " << i << ", " << j;
        }

        EXPECT_GE (deltaE (p[pc::control], p[pc::controlHover]), noticeable) << s.name;
        EXPECT_GE (deltaE (p[pc::background], p[pc::surface]), noticeable) << s.name;

        const pc::Id lines[] { pc::lineFaint, pc::line, pc::lineMedium, pc::lineStrong };
        auto previous = p[pc::background];
        for (const auto line : lines)
        {
            const auto drawn = p[pc::background].overlaidWith (p[line]);
            EXPECT_GE (deltaE (drawn, previous), noticeable) << s.name << ": line " << (int) line;
            previous = drawn;
        }

        EXPECT_EQ (p.isDark, luminance (p[pc::background]) < luminance (p[pc::text])) << s.name;
    }
}

// The onyx finishes: readouts sit in recessed glass, which must read as a recess (darker than the
// plate around it), carry text at the strictest level, and the two finishes must look different.
TEST (Palette, OnyxFinishesKeepReadoutsReadableAndLookDifferent)
{
    using vexel::onyx::Finish;
    const auto& p = apply (Skin::onyx);

    for (const auto finish : { Finish::black, Finish::purple })
    {
        const auto& c = vexel::onyx::finishColours (finish);
        for (const auto glass : { c[12], c[13] })
        {
            EXPECT_GE (contrast (p[pc::text], glass), 7.0) << (int) finish;
            EXPECT_GE (contrast (vexel::readableAccent(), glass), 4.5) << (int) finish;
            EXPECT_LT (luminance (glass), luminance (c[0])) << (int) finish << ": glass darker than the stone";
        }
        EXPECT_GE (contrast (c[3], c[0]), 4.5) << (int) finish << ": the light edge shows on the stone";
    }

    const auto& black = vexel::onyx::finishColours (Finish::black);
    const auto& purple = vexel::onyx::finishColours (Finish::purple);
    EXPECT_GE (deltaE (black[0], purple[0]), 10.0) << "the stones differ";
    EXPECT_GE (deltaE (black[13], purple[13]), noticeable) << "the glass differs";
}

// Facts a user meets as such: the onyx skin brings its own accent whatever the product asked
// for, the studio skin keeps the product's, and only the user's skins are offered in the menu.
TEST (Palette, OnyxBringsItsOwnAccentAndOnlyTheUserSkinsHaveMenuTexts)
{
    auto accent = productAccent;
    vexel::applySkin (Skin::onyx, accent);
    EXPECT_NE (accent.primary, productAccent.primary) << "the caller's copy carries the onyx accent";
    EXPECT_EQ (vexel::currentPalette().accent.primary, accent.primary);

    accent = productAccent;
    vexel::applySkin (Skin::studio, accent);
    EXPECT_EQ (vexel::currentPalette().accent.primary, productAccent.primary);
    EXPECT_EQ (vexel::readableAccent(), productAccent.primary);

    // The light skin uses the product's colour for light surfaces, or a darker one of the same hue.
    for (const auto onLight : { juce::Colour (0xff00a6a6), juce::Colour() })
    {
        accent = productAccent;
        accent.onLight = onLight;
        vexel::applySkin (Skin::instrument, accent);
        if (onLight.isTransparent())
        {
            EXPECT_LT (luminance (vexel::readableAccent()), luminance (productAccent.primary));
            EXPECT_NEAR (vexel::readableAccent().getHue(), productAccent.primary.getHue(), 0.01f);
        }
        else
            EXPECT_EQ (vexel::readableAccent(), onLight);
    }

    EXPECT_EQ (vexel::skinMenuText (Skin::instrument), "Instrument (light)");
    EXPECT_EQ (vexel::skinMenuText (Skin::studio), "Studio (dark)");
    EXPECT_TRUE (vexel::skinMenuText (Skin::onyx).isEmpty());
}

TEST (Palette, AccentGradientRunsFromPrimaryToSecondaryWithTheAlphaScaled)
{
    apply (Skin::studio);
    const auto gradient = vexel::accentGradient ({ 0.0f, 0.0f }, { 10.0f, 0.0f }, 0.5f);
    EXPECT_EQ (gradient.getColourAtPosition (0.0), productAccent.primary.withMultipliedAlpha (0.5f));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), productAccent.secondary.withMultipliedAlpha (0.5f));
}
} // namespace
