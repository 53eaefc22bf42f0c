#include "framework/controls/Fonts.h"

#include "framework/controls/Palette.h"

#include <VornicFonts.h>

#include <cstring>
#include <optional>

namespace vexel
{
namespace
{
struct FontData
{
    const char* data;
    int size;
};

FontData dataFor (EmbeddedFont font)
{
    using namespace VornicFonts;
    switch (font)
    {
    case EmbeddedFont::geistRegular:
        return { GeistRegular_ttf, GeistRegular_ttfSize };
    case EmbeddedFont::geistMedium:
        return { GeistMedium_ttf, GeistMedium_ttfSize };
    case EmbeddedFont::geistSemiBold:
        return { GeistSemiBold_ttf, GeistSemiBold_ttfSize };
    case EmbeddedFont::geistBold:
        return { GeistBold_ttf, GeistBold_ttfSize };
    case EmbeddedFont::geistExtraBold:
        return { GeistExtraBold_ttf, GeistExtraBold_ttfSize };
    case EmbeddedFont::interRegular:
        return { InterRegular_otf, InterRegular_otfSize };
    case EmbeddedFont::interMedium:
        return { InterMedium_otf, InterMedium_otfSize };
    case EmbeddedFont::interSemiBold:
        return { InterSemiBold_otf, InterSemiBold_otfSize };
    case EmbeddedFont::interBold:
        return { InterBold_otf, InterBold_otfSize };
    case EmbeddedFont::condensedMedium:
        return { RobotoCondensedMedium_ttf, RobotoCondensedMedium_ttfSize };
    case EmbeddedFont::condensedBold:
        return { RobotoCondensedBold_ttf, RobotoCondensedBold_ttfSize };
    case EmbeddedFont::sedgwick:
        return { SedgwickAveRegular_ttf, SedgwickAveRegular_ttfSize };
    case EmbeddedFont::sedgwickDisplay:
        return { SedgwickAveDisplayRegular_ttf, SedgwickAveDisplayRegular_ttfSize };
    case EmbeddedFont::count:
        break;
    }
    jassertfalse;
    return { GeistRegular_ttf, GeistRegular_ttfSize };
}

#if JUCE_WINDOWS
// The faces are laid out with the line metrics of their files' "hhea" tables, which is what
// FreeType reports. GDI sizes and places a face by its "OS/2" Windows metrics instead; where a file's
// two sets differ (Sedgwick Ave Display's Windows metrics are much taller), the same font height
// would draw smaller letters on a different baseline. This face draws the inner one at the "hhea"
// size and reports the "hhea" ascent.
struct LineMetrics
{
    float scale = 1.0f; // letters at the inner face's height, relative to the wanted size
    float ascent = 0.0f;
};

std::optional<LineMetrics> windowsToHheaMetrics (const FontData& font)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (font.data);
    const auto size = (size_t) font.size;
    const auto u16 = [&] (size_t at) { return (int) ((bytes[at] << 8) | bytes[at + 1]); };
    const auto s16 = [&] (size_t at) { return (int) (juce::int16) u16 (at); };
    const auto table = [&] (const char* tag, size_t minLength) -> std::optional<size_t>
    {
        if (size < 12)
            return {};
        const auto count = (size_t) u16 (4);
        for (size_t i = 0; i < count && 12 + 16 * (i + 1) <= size; ++i)
        {
            const auto record = 12 + 16 * i;
            if (std::memcmp (bytes + record, tag, 4) != 0)
                continue;
            const auto offset = (size_t) juce::ByteOrder::bigEndianInt (bytes + record + 8);
            const auto length = (size_t) juce::ByteOrder::bigEndianInt (bytes + record + 12);
            if (length >= minLength && offset + minLength <= size)
                return offset;
        }
        return {};
    };

    const auto hhea = table ("hhea", 8), os2 = table ("OS/2", 78);
    if (! hhea || ! os2)
        return {};
    const auto ascender = s16 (*hhea + 4), descender = s16 (*hhea + 6);
    const auto winAscent = u16 (*os2 + 74), winDescent = u16 (*os2 + 76);
    if (ascender - descender <= 0 || winAscent + winDescent <= 0)
        return {};
    return LineMetrics { (float) (winAscent + winDescent) / (float) (ascender - descender),
                         (float) ascender / (float) (ascender - descender) };
}

class HheaMetricsTypeface final : public juce::Typeface
{
public:
    HheaMetricsTypeface (juce::Typeface::Ptr source, LineMetrics lineMetrics)
        : juce::Typeface (source->getName(), source->getStyle()), inner (std::move (source)), metrics (lineMetrics)
    {
    }

    float getAscent() const override { return metrics.ascent; }
    float getDescent() const override { return 1.0f - metrics.ascent; }
    float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor() * metrics.scale; }
    bool isHinted() const override { return inner->isHinted(); }

    float getStringWidth (const juce::String& text) override { return inner->getStringWidth (text) * metrics.scale; }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        const auto first = offsets.size();
        inner->getGlyphPositions (text, glyphs, offsets);
        for (int i = first; i < offsets.size(); ++i)
            offsets.set (i, offsets[i] * metrics.scale);
    }

    bool getOutlineForGlyph (int glyph, juce::Path& path) override
    {
        if (! inner->getOutlineForGlyph (glyph, path))
            return false;
        path.applyTransform (juce::AffineTransform::scale (metrics.scale));
        return true;
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& t, float height) override
    {
        return inner->getEdgeTableForGlyph (glyph, juce::AffineTransform::scale (metrics.scale).followedBy (t), height);
    }

private:
    juce::Typeface::Ptr inner;
    LineMetrics metrics;
};
#endif

// JUCE 7 cannot switch on the "tnum" feature, so tabular figures are made by hand: every digit
// advances by the widest digit's width and sits centred in its cell.
class TabularTypeface final : public juce::Typeface
{
public:
    TabularTypeface (juce::Typeface::Ptr source, float digitCell)
        : juce::Typeface (source->getName(), source->getStyle()), inner (std::move (source)), cell (digitCell)
    {
    }

    float getAscent() const override { return inner->getAscent(); }
    float getDescent() const override { return inner->getDescent(); }
    float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor(); }
    bool isHinted() const override { return inner->isHinted(); }

    float getStringWidth (const juce::String& text) override
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.isEmpty() ? 0.0f : offsets.getLast();
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        juce::Array<int> innerGlyphs;
        juce::Array<float> innerOffsets;
        inner->getGlyphPositions (text, innerGlyphs, innerOffsets);

        const auto numChars = text.length();
        if (innerGlyphs.size() != numChars || innerOffsets.size() != numChars + 1)
        {
            glyphs.addArray (innerGlyphs);
            offsets.addArray (innerOffsets);
            return;
        }

        float x = 0.0f;
        auto chars = text.getCharPointer();
        offsets.add (0.0f);
        for (int i = 0; i < numChars; ++i)
        {
            const auto c = chars.getAndAdvance();
            const auto advance = innerOffsets[i + 1] - innerOffsets[i];
            glyphs.add (innerGlyphs[i]);

            if (c >= '0' && c <= '9')
            {
                // Centre the digit in its cell by moving its start; the previous glyph's end moves along.
                const auto pad = (cell - advance) * 0.5f;
                offsets.set (offsets.size() - 1, x + pad);
                x += cell;
                offsets.add (x);
            }
            else
            {
                x += advance;
                offsets.add (x);
            }
        }
    }

    bool getOutlineForGlyph (int glyph, juce::Path& path) override { return inner->getOutlineForGlyph (glyph, path); }

    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& t, float height) override
    {
        return inner->getEdgeTableForGlyph (glyph, t, height);
    }

private:
    juce::Typeface::Ptr inner;
    float cell;
};

juce::Typeface::Ptr makeTabular (const juce::Typeface::Ptr& source)
{
    float narrowest = std::numeric_limits<float>::max(), widest = 0.0f;
    for (juce::juce_wchar c = '0'; c <= '9'; ++c)
    {
        const auto w = source->getStringWidth (juce::String::charToString (c));
        narrowest = juce::jmin (narrowest, w);
        widest = juce::jmax (widest, w);
    }

    if (widest - narrowest < 1.0e-4f)
        return source;

    return new TabularTypeface (source, widest);
}

juce::Font fromCache (EmbeddedFont font, float height, bool tabular = false)
{
    return makeFont (FontCache::getInstance()->get (font, tabular), height);
}

bool onyx()
{
    return currentPalette().skin == Skin::onyx;
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (FontCache)

FontCache::~FontCache()
{
    clearSingletonInstance();
}

juce::Typeface::Ptr FontCache::get (EmbeddedFont font, bool tabular)
{
    const auto index = (size_t) font;
    auto& face = plain[index];
    if (face == nullptr)
    {
        const auto d = dataFor (font);
        face = juce::Typeface::createSystemTypefaceFor (d.data, (size_t) d.size);
#if JUCE_WINDOWS
        if (const auto metrics = windowsToHheaMetrics (d); face != nullptr && metrics)
            face = new HheaMetricsTypeface (face, *metrics);
#endif
    }

    if (! tabular)
        return face;

    auto& tab = tabularFaces[index];
    if (tab == nullptr)
        tab = makeTabular (face);
    return tab;
}

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}

juce::Font geistFont (float height, int weight, bool tabular)
{
    const auto w = juce::jlimit (0, 4, weight);
    return fromCache ((EmbeddedFont) ((int) EmbeddedFont::geistRegular + w), height, tabular);
}

juce::Font interFont (float height, int weight)
{
    const auto w = juce::jlimit (0, 3, weight);
    return fromCache ((EmbeddedFont) ((int) EmbeddedFont::interRegular + w), juce::jmax (height, 12.5f));
}

juce::Font condensedFont (float height, int weight, bool tabular)
{
    auto f =
        fromCache (weight > 3 ? EmbeddedFont::condensedBold : EmbeddedFont::condensedMedium, height * 1.355f, tabular);
    f.setExtraKerningFactor (0.02f);
    return f;
}

juce::Font graffitiFont (float height, bool display)
{
    return fromCache (display ? EmbeddedFont::sedgwickDisplay : EmbeddedFont::sedgwick, height);
}

juce::Font textFont (float height, int weight)
{
    return onyx() ? interFont (height, weight) : geistFont (height * 1.12f, weight, false);
}

juce::Font labelFont (float height, int weight)
{
    return onyx() ? condensedFont (height, weight, false) : geistFont (height * 1.12f, weight, false);
}

juce::Font readoutFont (float height, int weight)
{
    if (height < 13.0f)
        height = juce::jmax (height + 1.0f, 11.0f);
    return onyx() ? condensedFont (height, weight, true) : geistFont (height * 1.08f, weight, true);
}

juce::Font weightedFont (float height, float cssWeight)
{
    const int index = cssWeight < 450.0f   ? 0
                      : cssWeight < 550.0f ? 1
                      : cssWeight < 650.0f ? 2
                      : cssWeight < 750.0f ? 3
                                           : 4;
    if (onyx())
        return condensedFont (height, index, false);

    auto f = geistFont (height * 1.12f, index, false);
    f.setExtraKerningFactor (index <= 2 ? -0.005f : -0.025f);
    return f;
}

} // namespace vexel
