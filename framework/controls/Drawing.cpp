#include "framework/controls/Drawing.h"

#include "framework/controls/Palette.h"

namespace vexel
{

void drawKeycap (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour face, float pressed)
{
    const auto top = r.getY() + 3.0f * pressed;
    const auto skirtBottom = r.getBottom() + 3.0f;
    const auto skirtTop = juce::jmin (skirtBottom, top);
    const auto skirtHeight = juce::jmax (skirtBottom - top, 0.0f);

    g.setColour (juce::Colours::black.withAlpha (0.1f));
    g.fillRoundedRectangle (r.getX(), skirtTop + 1.0f, r.getWidth(), skirtHeight, corner);
    g.setColour (face.darker (0.32f));
    g.fillRoundedRectangle (r.getX(), skirtTop, r.getWidth(), skirtHeight, corner);
    g.setColour (face);
    g.fillRoundedRectangle (r.getX(), top, r.getWidth(), r.getHeight(), corner);

    g.setColour (juce::Colours::white.withAlpha (face.getPerceivedBrightness() > 0.6f ? 0.55f : 0.22f));
    g.fillRect (r.getX() + corner, top + 1.0f, juce::jmax (r.getWidth() - 2.0f * corner, 0.0f), 1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.13f));
    g.drawRoundedRectangle (r.getX() + 0.5f, top + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, corner, 1.0f);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    const auto& p = currentPalette();
    g.setColour (p.skin == Skin::instrument ? p[pc::text] : p.accent.primary);
    g.drawRoundedRectangle (r.expanded (3.0f), corner + 3.0f, 2.0f);
}

void drawIcon (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area, juce::Colour colour,
               float strokeWidth)
{
    if (path.isEmpty() || area.isEmpty())
        return;

    const auto k = juce::jmin (area.getWidth(), area.getHeight()) / 24.0f;
    const auto t =
        juce::AffineTransform::scale (k).translated (area.getCentreX() - 12.0f * k, area.getCentreY() - 12.0f * k);
    juce::Path stroked;
    juce::PathStrokeType (strokeWidth * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (stroked, path, t);
    g.setColour (colour);
    g.fillPath (stroked);
}

float renderScaleFor (juce::Graphics& g, juce::Component& component, float minScale, float maxScale)
{
    const auto clampScale = [=] (float s) { return s < minScale ? minScale : juce::jmin (s, maxScale); };
    const auto p = clampScale (g.getInternalContext().getPhysicalPixelScaleFactor());

    auto* editor = component.findParentComponentOfClass<LiveResizeScale>();
    if (editor == nullptr)
        return p;

    if (! (editor->liveResizing && editor->frozenRenderScale > 0.0f))
        editor->frozenRenderScale = p;

    return clampScale (editor->frozenRenderScale);
}

} // namespace vexel
