#include "framework/controls/TextHelpers.h"

#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"

#include <cmath>

namespace vexel
{
namespace
{
float widthOf (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

bool onyx()
{
    return currentPalette().skin == Skin::onyx;
}

// JUCE adds the tracking after every glyph, the last one included; a caption is measured without it.
float captionWidth (const juce::Font& font, const juce::String& text)
{
    return widthOf (font, text) - font.getExtraKerningFactor() * font.getHeight();
}
} // namespace

void drawSnapped (juce::Graphics& g, juce::GlyphArrangement& glyphs)
{
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        auto& glyph = glyphs.getGlyph (i);
        const auto x = glyph.getLeft(), y = glyph.getBaselineY();
        glyph.moveBy (std::round (x * s) / s - x, std::round (y * s) / s - y);
    }
    glyphs.draw (g);
}

void drawFittedTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maxLines, float minHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty() || ! g.getClipBounds().intersects (area))
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (g.getCurrentFont(), text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), justification, maxLines, minHorizontalScale);
    drawSnapped (g, glyphs);
}

juce::Font tightenToFit (juce::Font font, const juce::String& text, float width)
{
    auto w = widthOf (font, text);
    if (std::ceil (w) <= width)
        return font;

    if (font.getExtraKerningFactor() > 0.0f)
    {
        font.setExtraKerningFactor (0.0f);
        w = widthOf (font, text);
    }

    if (std::ceil (w) > width && w > 0.0f)
        font.setHorizontalScale (font.getHorizontalScale() * juce::jmax (width / w, 0.8f));

    return font;
}

void drawTextFit (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  juce::Justification justification, bool useEllipsis)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    const auto font = tightenToFit (g.getCurrentFont(), text, area.getWidth());

    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), useEllipsis);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification);
    drawSnapped (g, glyphs);
}

void drawTextAt (juce::Graphics& g, const juce::String& text, int x, int baselineY, juce::Justification justification)
{
    if (text.isEmpty())
        return;

    const auto& font = g.getCurrentFont();
    auto left = (float) x;
    if (justification.testFlags (juce::Justification::right))
        left -= widthOf (font, text);
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        left -= widthOf (font, text) * 0.5f;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, left, (float) baselineY);
    drawSnapped (g, glyphs);
}

juce::String labelCase (const juce::String& text)
{
    static const juce::StringArray units { "dB", "Hz", "kHz", "dBTP", "LUFS", "LU" };

    juce::String result;
    juce::String word;

    const auto flush = [&]
    {
        if (word.isEmpty())
            return;

        int letters = 0;
        bool allCapitals = true;
        for (auto c : word)
        {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            {
                ++letters;
                allCapitals = allCapitals && c <= 'Z';
            }
        }

        const bool keep = (letters > 0 && allCapitals && letters <= 4) || units.contains (word, false);
        result += keep ? word : word.toLowerCase();
        word.clear();
    };

    for (auto c : text)
    {
        if (c == ' ')
        {
            flush();
            result += ' ';
        }
        else
        {
            word += c;
        }
    }
    flush();
    return result;
}

juce::Font captionFont (const juce::String& upperCaseText, float size, float maxWidth)
{
    auto font = onyx() ? condensedFont (size, 3, false) : geistFont (size * 1.12f, 3, false);
    font.setExtraKerningFactor (0.08f);

    if (maxWidth <= 0.0f || captionWidth (font, upperCaseText) <= maxWidth)
        return font;

    font.setExtraKerningFactor (0.03f);
    const auto w = captionWidth (font, upperCaseText);
    if (w > maxWidth)
        font.setHorizontalScale (font.getHorizontalScale() * juce::jmax (maxWidth / w, 0.8f));

    return font;
}

void drawCaption (juce::Graphics& g, const juce::String& text, float centreX, float baselineY, float size, float alpha,
                  float maxWidth)
{
    if (text.isEmpty())
        return;

    const auto upper = text.toUpperCase();
    const auto font = captionFont (upper, size, maxWidth);
    const auto x = (int) std::round (centreX - captionWidth (font, upper) * 0.5f);

    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    drawTextAt (g, upper, x, (int) std::round (baselineY + 0.8f), juce::Justification::left);
    g.setColour (juce::Colour (0xfff2f2f5).withAlpha (alpha));
    drawTextAt (g, upper, x, (int) std::round (baselineY), juce::Justification::left);
}

void drawReadout (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& value, float size,
                  const juce::String& unit, float alpha, juce::Justification justification, juce::Colour valueColour)
{
    if (value.isEmpty() && unit.isEmpty())
        return;

    const auto v = size >= 13.0f ? size : juce::jmax (size + 1.0f, 11.0f);
    auto valueFont = onyx() ? condensedFont (v, 3, true) : geistFont (v * 1.08f, 3, true);
    auto unitFont = onyx() ? condensedFont (size * 0.72f, 2, false) : geistFont (size * 0.72f * 1.12f, 2, false);

    float fv = 0.0f, fu = 0.0f;
    const auto measure = [&]
    {
        fv = std::trunc (widthOf (valueFont, value));
        fu = unit.isEmpty() ? 0.0f : std::trunc (widthOf (unitFont, unit)) + 3.0f;
    };
    measure();

    if (fv + fu > box.getWidth())
    {
        valueFont.setExtraKerningFactor (0.0f);
        unitFont.setExtraKerningFactor (0.0f);
        measure();
        if (fv + fu > box.getWidth() && fv + fu > 0.0f)
        {
            const auto squeeze = juce::jmax (box.getWidth() / (fv + fu), 0.78f);
            valueFont.setHorizontalScale (valueFont.getHorizontalScale() * squeeze);
            unitFont.setHorizontalScale (unitFont.getHorizontalScale() * squeeze);
            measure();
        }
    }

    const auto x =
        justification.testFlags (juce::Justification::left) ? box.getX() : box.getCentreX() - (fv + fu) * 0.5f;
    const auto baseline = (valueFont.getAscent() - valueFont.getDescent()) * 0.5f + box.getCentreY();

    g.setFont (valueFont);
    g.setColour (valueColour.withMultipliedAlpha (alpha));
    drawTextAt (g, value, (int) std::round (x), (int) std::round (baseline), juce::Justification::left);

    if (unit.isNotEmpty())
    {
        g.setFont (unitFont);
        g.setColour (juce::Colour (0xffc4c4cc).withAlpha (alpha));
        drawTextAt (g, unit, (int) std::round (x + fv + 3.0f), (int) std::round (baseline), juce::Justification::left);
    }
}

} // namespace vexel
