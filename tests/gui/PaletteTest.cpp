#include "framework/controls/Palette.h"

#include <gtest/gtest.h>

namespace
{
using vexel::Accent;
using vexel::Skin;
namespace pc = vexel::pc;

const Accent productAccent { juce::Colour (0xff3dffe0), juce::Colour (0xffb63dff), juce::Colour (0xff00a6a6),
                             juce::Colour (0xff9fcdc6) };

TEST (Palette, OnyxReplacesTheProductAccentAndColours)
{
    auto accent = productAccent;
    vexel::applySkin (Skin::onyx, accent);

    const auto& p = vexel::currentPalette();
    EXPECT_EQ (p.skin, Skin::onyx);
    EXPECT_TRUE (p.isDark);
    EXPECT_EQ (accent.primary.getARGB(), 0xffd8ccffu) << "the caller's copy is overwritten";
    EXPECT_EQ (p.accent.secondary.getARGB(), 0xff9ec0ffu);
    EXPECT_EQ (p.accent.soft.getARGB(), 0xff1b1834u);
    EXPECT_EQ (p[pc::well].getARGB(), 0xff050506u);
    EXPECT_EQ (p[pc::lineStrong].getARGB(), 0x2cedeaf2u);
    EXPECT_EQ (p[pc::bright].getARGB(), 0xfff2effau);
    EXPECT_EQ (vexel::readableAccent().getARGB(), 0xffd8ccffu);
    EXPECT_EQ (vexel::menuHighlight(), juce::Colour (0xffd8ccff).withAlpha (0.16f));
}

TEST (Palette, StudioKeepsTheProductAccentAndItsOwnSecondaryTexts)
{
    auto accent = productAccent;
    vexel::applySkin (Skin::studio, accent);

    const auto& p = vexel::currentPalette();
    EXPECT_EQ (accent.primary, productAccent.primary);
    EXPECT_EQ (p.accent.primary, productAccent.primary);
    EXPECT_EQ (p[pc::textDim].getARGB(), 0xff9aa4b3u);
    EXPECT_EQ (p[pc::textFaint].getARGB(), 0xff808a9au);
    EXPECT_EQ (p[pc::background].getARGB(), 0xff0d1117u);
}

TEST (Palette, ReadableAccentOnTheLightSkin)
{
    struct Case
    {
        juce::Colour onLight;
        bool derived;
    };
    for (const auto& c : { Case { juce::Colour (0x00000000), true }, Case { juce::Colour (0xff00a6a6), false } })
    {
        auto accent = productAccent;
        accent.onLight = c.onLight;
        vexel::applySkin (Skin::instrument, accent);
        EXPECT_FALSE (vexel::currentPalette().isDark);

        const auto readable = vexel::readableAccent();
        if (! c.derived)
        {
            EXPECT_EQ (readable, c.onLight);
            continue;
        }

        const auto primary = productAccent.primary;
        EXPECT_NEAR (readable.getHue(), primary.getHue(), 0.01f);
        EXPECT_NEAR (readable.getSaturation(), primary.getSaturation() * 0.85f, 0.01f);
        EXPECT_NEAR (readable.getBrightness(), primary.getBrightness() * 0.82f, 0.01f);
    }
}

TEST (Palette, OnlyTheUserSkinsHaveMenuTexts)
{
    EXPECT_EQ (vexel::skinMenuText (Skin::instrument), "Instrument (light)");
    EXPECT_EQ (vexel::skinMenuText (Skin::studio), "Studio (dark)");
    EXPECT_TRUE (vexel::skinMenuText (Skin::onyx).isEmpty());
}

TEST (Palette, AccentGradientScalesBothEnds)
{
    auto accent = productAccent;
    vexel::applySkin (Skin::studio, accent);
    const auto gradient = vexel::accentGradient ({ 0.0f, 0.0f }, { 10.0f, 0.0f }, 0.5f);
    EXPECT_EQ (gradient.getColourAtPosition (0.0), productAccent.primary.withMultipliedAlpha (0.5f));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), productAccent.secondary.withMultipliedAlpha (0.5f));
}
} // namespace
