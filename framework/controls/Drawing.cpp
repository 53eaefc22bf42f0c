/*
 * Draws key caps, focus rings, icons and fills aligned to device pixels, and picks the scale to
 * render at. The drawing functions keep nothing between calls; renderScaleFor stores its scale in
 * the enclosing LiveResizeScale, where later calls find it.
 */
#include "framework/controls/Drawing.h"

#include "framework/controls/Palette.h"

#include <cmath>

namespace vexel
{

// pressed moves the face down over a skirt whose bottom stays put. With r from y 10 to 30, pressed
// 0 shows 3 units of skirt below the face; pressed 1 puts the face at 13 to 33 and hides it.
void drawKeycap (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour face, float pressed)
{
    const auto top = r.getY() + 3.0f * pressed;
    const auto skirtBottom = r.getBottom() + 3.0f;
    // Should the face pass the skirt's bottom, the skirt shrinks to nothing instead of taking a
    // negative height.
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

void fillSnapped (juce::Graphics& g, const juce::Component& component, juce::Rectangle<float> area)
{
    // The component's coordinates in device pixels: its place in the top-level component (through
    // any transforms), scaled by what the context adds on top (an image's scale, a display's).
    const auto* top = component.getTopLevelComponent();
    const auto o = top->getLocalPoint (&component, juce::Point<float>());
    const auto ex = top->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f)) - o;
    const auto ey = top->getLocalPoint (&component, juce::Point<float> (0.0f, 1.0f)) - o;
    const auto componentScale = ex.getDistanceFromOrigin();
    // The context's scale already includes the component's own, so that is divided out: 3 in the
    // context and 1.5 in the component leave 2.
    const auto extra =
        componentScale > 0.0f ? g.getInternalContext().getPhysicalPixelScaleFactor() / componentScale : 1.0f;
    const auto toDevice = juce::AffineTransform (ex.x, ey.x, o.x, ex.y, ey.y, o.y).scaled (extra);
    // A collapsed transform could not be inverted below.
    if (toDevice.isSingularity())
        return;

    // Device rows and columns on the component's edges are shared with its neighbours, which
    // may paint them later: the snapped rectangle keeps to the pixels the component covers whole.
    const auto own = component.getLocalBounds().toFloat().transformedBy (toDevice);
    const auto ownLeft = (int) std::ceil (own.getX()), ownTop = (int) std::ceil (own.getY());
    const auto ownRight = (int) std::floor (own.getRight()), ownBottom = (int) std::floor (own.getBottom());

    const auto d = area.transformedBy (toDevice);
    const auto left = juce::jmax (ownLeft, juce::roundToInt (d.getX()));
    const auto upper = juce::jmax (ownTop, juce::roundToInt (d.getY()));
    // A thin line keeps at least one pixel: 10.1 to 10.4 rounds to 10 and 10, and becomes 10 to
    // 11. The component's own limits still win.
    const auto right = juce::jmin (ownRight, juce::jmax (left + 1, juce::roundToInt (d.getRight())));
    const auto lower = juce::jmin (ownBottom, juce::jmax (upper + 1, juce::roundToInt (d.getBottom())));
    if (right <= left || lower <= upper)
        return;

    // Drawn in device pixels, where the rectangle's edges need no rounding.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (toDevice.inverted());
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom ((float) left, (float) upper, (float) right, (float) lower));
}

// The stroke is centred 3 units outside r, so it covers 2 to 4 units beyond it and needs that room
// in the clip.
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

    // Paths are laid out on a 24 by 24 grid: an area of 48 by 36 gives k = 1.5, centred. The
    // transform reaches the points before stroking, so the stroke width needs its own factor.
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

    // Outside a live resize each call records the present scale; during one the recorded scale is
    // kept, unless none has been recorded yet.
    if (! (editor->liveResizing && editor->frozenRenderScale > 0.0f))
        editor->frozenRenderScale = p;

    // The stored value may come from a call with other limits, so it is clamped again.
    return clampScale (editor->frozenRenderScale);
}

} // namespace vexel
