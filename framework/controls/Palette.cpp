/*
 * Builds the process-wide palette and the accent helpers that read it. applySkin assembles a skin
 * in a local palette, then copies it with the caller's accent into the object behind
 * currentPalette. The helpers read that object at each call, so a colour obtained before a skin
 * change is stale afterwards.
 */
#include "framework/controls/Palette.h"

namespace vexel
{
namespace
{
using Column = std::array<juce::uint32, pc::count>;

// ARGB values in the order of pc::Id, so entry 11 is pc::text. A new Id needs a value at the same
// position in all three columns; one left out at the end becomes transparent black without an
// error.
constexpr Column instrumentColours { 0xffc6c6bf, 0xffd4d4ce, 0xffe2e2dc, 0xffdcdcd6, 0xffecece7, 0xffecece7, 0xfff6f6f2,
                                     0x26141514, 0x55141514, 0x14141514, 0x33141514, 0xff141514, 0xff4a4c49, 0xff585a55,
                                     0xffa3a59f, 0xffd93b2b, 0xffe0a106, 0xff2f9e5b, 0xffbfc1bd, 0xffdcdcd6 };

constexpr Column studioColours { 0xff07090d, 0xff0d1117, 0xff131821, 0xff11161e, 0xff1a212c, 0xff222a36, 0xff2b3442,
                                 0x14ffffff, 0x26ffffff, 0x0dffffff, 0x1affffff, 0xffe9edf3, 0xff9aa4b3, 0xff808a9a,
                                 0xff3c4452, 0xffff4d5e, 0xffffb547, 0xff3ddc97, 0xff07090d, 0xffffffff };

constexpr Column onyxColours { 0xff050506, 0xff0a0a0c, 0xff101013, 0xff0d0d10, 0xff15151a, 0xff17171c, 0xff222229,
                               0x18edeaf2, 0x2cedeaf2, 0x10edeaf2, 0x22edeaf2, 0xffedeaf2, 0xffaaa7b5, 0xff8a8796,
                               0xff3a3942, 0xffff6b7a, 0xffffc46b, 0xff8db8ff, 0xff000000, 0xfff2effa };

// Before any skin is applied the palette is the studio one with softer secondary texts and a warm accent.
Palette firstUsePalette()
{
    Palette p;
    for (size_t i = 0; i < studioColours.size(); ++i)
        p.colours[i] = juce::Colour (studioColours[i]);
    p.colours[pc::textDim] = juce::Colour (0xff8e98a8);
    p.colours[pc::textFaint] = juce::Colour (0xff566070);
    p.isDark = true;
    p.accent = { juce::Colour (0xffff9a3c), juce::Colour (0xffff3d6e), juce::Colour (0xffffbf1a),
                 juce::Colour (0xffe4b09a) };
    p.skin = Skin::studio;
    return p;
}

void setColumn (Palette& p, const Column& column)
{
    for (size_t i = 0; i < column.size(); ++i)
        p.colours[i] = juce::Colour (column[i]);
}
} // namespace

Palette& currentPalette()
{
    // Constructed by the first call, so it does not depend on the initialisation order of other
    // source files.
    static Palette palette = firstUsePalette();
    return palette;
}

// applySkin does not consult this; the caller has to pass the forced skin itself.
std::optional<Skin>& forcedSkin()
{
    static std::optional<Skin> skin;
    return skin;
}

juce::String skinMenuText (Skin skin)
{
    switch (skin)
    {
    case Skin::instrument:
        return "Instrument (light)";
    case Skin::studio:
        return "Studio (dark)";
    case Skin::onyx:
        break;
    }
    return {};
}

void applySkin (Skin skin, Accent& accent)
{
    auto next = firstUsePalette();

    switch (skin)
    {
    case Skin::instrument:
        setColumn (next, instrumentColours);
        next.isDark = false;
        break;
    case Skin::studio:
        // The other studio colours are already in next; only the two softened texts need their
        // column values back.
        next.colours[pc::textDim] = juce::Colour (studioColours[pc::textDim]);
        next.colours[pc::textFaint] = juce::Colour (studioColours[pc::textFaint]);
        break;
    case Skin::onyx:
        setColumn (next, onyxColours);
        next.isDark = true;
        // Writes through the reference, so the caller's own accent object changes too. The other
        // skins leave it as it is.
        accent = { juce::Colour (0xffd8ccff), juce::Colour (0xff9ec0ff), juce::Colour (0xffd8ccff),
                   juce::Colour (0xff1b1834) };
        break;
    }

    auto& p = currentPalette();
    p.colours = next.colours;
    p.isDark = next.isDark;
    p.accent = accent;
    p.skin = skin;
}

juce::Colour readableAccent()
{
    const auto& p = currentPalette();
    if (p.skin != Skin::instrument)
        return p.accent.primary;

    if (! p.accent.onLight.isTransparent())
        return p.accent.onLight;

    const auto& c = p.accent.primary;
    // Without an onLight colour, primary is dulled and darkened for light surfaces: saturation 0.8
    // and brightness 1.0 become 0.68 and 0.82.
    return juce::Colour (c.getHue(), juce::jmin (1.0f, c.getSaturation() * 0.85f),
                         juce::jmin (1.0f, c.getBrightness() * 0.82f), c.getAlpha());
}

juce::Colour menuHighlight()
{
    const auto& p = currentPalette();
    if (p.skin != Skin::instrument)
        return p.accent.primary.withAlpha (0.16f);

    return readableAccent().withAlpha (0.2f).overlaidWith (p[pc::text].withAlpha (0.04f));
}

juce::ColourGradient accentGradient (juce::Point<float> from, juce::Point<float> to, float alphaScale)
{
    const auto& a = currentPalette().accent;
    // Multiplies the alpha the accent already has instead of replacing it: 0.5 scaled by 0.4 gives
    // 0.2.
    return juce::ColourGradient (a.primary.withMultipliedAlpha (alphaScale), from,
                                 a.secondary.withMultipliedAlpha (alphaScale), to, false);
}

} // namespace vexel
