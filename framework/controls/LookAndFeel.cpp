#include "framework/controls/LookAndFeel.h"

#include "framework/controls/Drawing.h"
#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"
#include "framework/controls/TextHelpers.h"

namespace vexel
{
namespace
{
const Palette& palette()
{
    return currentPalette();
}
bool isSkin (Skin s)
{
    return palette().skin == s;
}
} // namespace

LookAndFeel::LookAndFeel()
{
    refreshColours();
}

void LookAndFeel::refreshColours()
{
    const auto& p = palette();
    const bool instrument = p.skin == Skin::instrument;

    setColourScheme ({ p[pc::background], p[pc::widget], p[pc::surface], p[pc::line], p[pc::text], p[pc::surface],
                       p[pc::well], p.accent.primary, p[pc::text] });

    setColour (juce::PopupMenu::backgroundColourId, p[pc::surface]);
    setColour (juce::PopupMenu::textColourId, p[pc::text]);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuHighlight());
    setColour (juce::PopupMenu::highlightedTextColourId, p[pc::text]);
    setColour (juce::TextEditor::backgroundColourId, p[pc::well]);
    setColour (juce::TextEditor::textColourId, p[pc::text]);
    setColour (juce::TextEditor::highlightColourId, readableAccent().withAlpha (0.35f));
    setColour (juce::TextEditor::outlineColourId, p[pc::lineStrong]);
    setColour (juce::TextEditor::focusedOutlineColourId, readableAccent());
    setColour (juce::CaretComponent::caretColourId, instrument ? p[pc::text] : p.accent.primary);
    setColour (juce::AlertWindow::backgroundColourId, p[pc::surface]);
    setColour (juce::AlertWindow::textColourId, p[pc::text]);
    setColour (juce::AlertWindow::outlineColourId, p[pc::lineStrong]);
    setColour (juce::TextButton::buttonColourId, p[pc::control]);
    setColour (juce::TextButton::textColourOffId, p[pc::text]);
    setColour (juce::TextButton::textColourOnId, p[pc::text]);
    setColour (juce::ScrollBar::thumbColourId, p[pc::lineStrong]);
    setColour (juce::TooltipWindow::backgroundColourId, instrument ? p[pc::text] : p[pc::surface]);
    setColour (juce::TooltipWindow::textColourId, instrument ? p[pc::surface] : p[pc::text]);
    setColour (juce::TooltipWindow::outlineColourId, p[pc::lineStrong]);

    // JUCE caches the typeface it resolved for its default font names; a skin change changes them.
    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return juce::LookAndFeel_V4::getTypefaceForFont (font);

    auto& cache = *FontCache::getInstance();
    if (isSkin (Skin::onyx))
        return cache.get (EmbeddedFont::condensedMedium);

    return cache.get (font.getTypefaceStyle().contains ("Bold") ? EmbeddedFont::geistSemiBold
                                                                : EmbeddedFont::geistRegular);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                        bool down)
{
    const auto& p = palette();
    const auto b = button.getLocalBounds().toFloat().reduced (0.5f);

    if (p.skin == Skin::instrument)
    {
        const juce::Rectangle<float> key (b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (b.getWidth() - 2.0f, 0.0f),
                                          juce::jmax (juce::jmax (b.getHeight() - 2.0f, 0.0f) - 3.0f, 0.0f));
        drawKeycap (g, key, 4.0f, highlighted ? p[pc::controlHover] : p[pc::control], down ? 0.7f : 0.0f);
        if (button.hasKeyboardFocus (false))
            drawFocusRing (g, key, 4.0f);
        return;
    }

    g.setColour (down ? p[pc::surface] : highlighted ? p[pc::controlHover] : p[pc::control]);
    g.fillRoundedRectangle (b, 5.0f);
    g.setColour (p[pc::lineStrong]);
    g.drawRoundedRectangle (b, 5.0f, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return textFont (13.0f, 1);
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (palette()[pc::well]);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.hasKeyboardFocus (true) ? readableAccent() : palette()[pc::lineStrong]);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 5.0f, 1.0f);
}

void LookAndFeel::drawAlertPanel (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    g.setColour (palette()[pc::surface]);
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (palette()[pc::lineStrong]);
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 8.0f, 1.0f);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& layout)
{
    drawAlertPanel (g, window.getLocalBounds().toFloat());
    layout.draw (g, textArea.toFloat());
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return textFont (16.0f, 2);
}
juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return textFont (14.0f, 0);
}
juce::Font LookAndFeel::getAlertWindowFont()
{
    return textFont (13.5f, 0);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (palette()[pc::surface]);
    g.fillRect (0, 0, width, height);
    g.setColour (palette()[pc::lineStrong]);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::tickedMenuFont()
{
    return isSkin (Skin::onyx) ? interFont (13.0f, 2) : geistFont (14.56f, 2, false);
}

juce::Font LookAndFeel::tooltipFont()
{
    return isSkin (Skin::onyx) ? interFont (12.5f, 0) : geistFont (14.0f, 0, false);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour*)
{
    const auto& p = palette();
    const bool instrument = p.skin == Skin::instrument;

    if (isSeparator)
    {
        g.setColour (p[pc::line]);
        g.fillRect (area.getX() + 8, area.getY() + area.getHeight() / 2, juce::jmax (area.getWidth() - 16, 0), 1);
        return;
    }

    const juce::Rectangle<int> r (area.getX(), area.getY() + 1, juce::jmax (area.getWidth() - 8, 0),
                                  juce::jmax (area.getHeight() - 2, 0));

    if (isHighlighted && isActive)
    {
        g.setColour (menuHighlight());
        g.fillRoundedRectangle ((float) r.getX() + 4.0f, (float) r.getY(), (float) r.getWidth(), (float) r.getHeight(),
                                instrument ? 4.0f : 5.0f);
    }

    const auto textX = r.getX() + 14;
    const auto w = juce::jmax (r.getWidth() - 20, 0);
    const auto tickWidth = juce::jmin (w, 12);
    const juce::Rectangle<int> label (textX + tickWidth, r.getY(), w - tickWidth, r.getHeight());

    if (isTicked)
    {
        const juce::Rectangle<float> dot ((float) textX + (float) (tickWidth - 6) * 0.5f,
                                          (float) r.getY() + (float) (r.getHeight() - 6) * 0.5f, 6.0f, 6.0f);
        if (instrument)
            g.setColour (readableAccent());
        else
            g.setGradientFill (accentGradient (dot.getTopLeft(), dot.getBottomRight(), 1.0f));
        g.fillEllipse (dot);
    }

    g.setColour (isActive ? p[pc::text] : p[pc::textFaint]);
    g.setFont (isTicked ? tickedMenuFont() : getPopupMenuFont());
    drawFittedTextSnapped (g, text, label, juce::Justification::centredLeft, 1);

    if (hasSubMenu)
    {
        const auto arrow = (float) juce::jmin (label.getWidth(), 10);
        const auto ax = (float) label.getRight() - arrow + (arrow - 6.0f) * 0.5f;
        const auto ay = (float) r.getY() + ((float) r.getHeight() - 8.0f) * 0.5f;
        juce::Path chevron;
        chevron.startNewSubPath (ax, ay);
        chevron.lineTo (ax + 6.0f, ay + 4.0f);
        chevron.lineTo (ax, ay + 8.0f);
        g.setColour (p[pc::textDim]);
        g.strokePath (chevron,
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (p[pc::textFaint]);
        drawTextFit (g, shortcutKeyText, label.toFloat(), juce::Justification::centredRight, true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    g.setFont (isSkin (Skin::onyx) ? interFont (11.5f, 2) : geistFont (12.88f, 2, false));
    g.setColour (palette()[pc::textFaint]);
    drawFittedTextSnapped (
        g, sectionName,
        { area.getX() + 14, area.getY(), juce::jmax (area.getWidth() - 28, 0), juce::jmax (area.getHeight() - 3, 0) },
        juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return textFont (13.0f, 0);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                             int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    idealHeight = 30;
    idealWidth = (int) (tickedMenuFont().getStringWidthFloat (text) + 56.0f);
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return 6;
}

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging)
{
    if (isSkin (Skin::instrument))
        return;

    g.setColour (palette()[pc::textDim].withAlpha (isMouseOver || isMouseDragging ? 0.9f : 0.45f));
    const auto w = (float) width, h = (float) height;
    for (auto c : { juce::Point<float> (w - 6.0f, h - 6.0f), juce::Point<float> (w - 11.0f, h - 6.0f),
                    juce::Point<float> (w - 6.0f, h - 11.0f) })
        g.fillEllipse (c.x - 1.2f, c.y - 1.2f, 2.4f, 2.4f);
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto font = tooltipFont();
    auto w = (int) juce::jmin (font.getStringWidthFloat (tipText) + 24.0f, 360.0f);
    auto h = (int) (font.getHeight() + 14.0f);

    auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;
    auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;

    x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (parentArea.getWidth() - w, 0), x);
    y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (parentArea.getHeight() - h, 0), y);
    w = juce::jmin (w, parentArea.getWidth());
    h = juce::jmin (h, parentArea.getHeight());
    return { x, y, w, h };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 5.0f, 1.0f);
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (tooltipFont());
    drawFittedTextSnapped (g, text, { 12, 4, juce::jmax (width - 24, 0), juce::jmax (height - 8, 0) },
                           juce::Justification::centredLeft, 1);
}

} // namespace vexel
