#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small drawing helpers shared by the controls, and the render scale of cached images. */
namespace vexel
{

/** The raised key of the light skin; pressed runs from 0 (up) to 1 (down by 3 pixels). */
void drawKeycap (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour face, float pressed);

/** The keyboard focus ring, 3 pixels outside r. */
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> r, float corner);

/** Strokes an icon path given in a 24 x 24 unit box, scaled to fit and centred in area; the
    stroke width is in units of that box. */
void drawIcon (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area, juce::Colour colour,
               float strokeWidth);

/** Fills area (in the component's coordinates) moved to whole device pixels: each edge goes to the
    nearest pixel boundary of the window (or image) being painted, at least one pixel across, and
    never into a device row or column that the component covers only in part (a neighbour shares
    it and may paint over it). A hairline so drawn covers the same whole rows or columns along its
    length at any scale, neither blurred over two rows nor stepping where a neighbour's edge or
    JUCE's rounding of a rectangle's size apart from its position cuts into it. Expects the
    component to be painted as part of its top-level component. */
void fillSnapped (juce::Graphics& g, const juce::Component& component, juce::Rectangle<float> area);

/** The editor window holds these while the user drags its size: cached images keep the render
    scale they had when the resize began and are rendered again once it settles. */
struct LiveResizeScale
{
    virtual ~LiveResizeScale() = default;

    bool liveResizing = false;
    float frozenRenderScale = 0.0f;
};

/** The pixel scale to render cached images at for a component: the context's physical scale
    clamped to minScale ... maxScale, held still during a live resize of the enclosing editor. */
float renderScaleFor (juce::Graphics& g, juce::Component& component, float minScale, float maxScale);

} // namespace vexel
