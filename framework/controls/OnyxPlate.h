#pragma once

#include "framework/controls/OnyxSurfaces.h"
#include "framework/controls/onyx/OnyxStone.h"

/** Raised onyx control plates with a procedural stone face, and their per-plate image cache.
    The stone, its lights and the plate's shadows are built from the parts in controls/onyx. */
namespace vexel::onyx
{

/** One per plate, owned by the component that draws it: the rendered image and what it was rendered for. */
struct PlateCache
{
    juce::Image image;
    int width = 0, height = 0;
    float scale = 0.0f;
    int finish = -1;
    int variant = -1;
};

/** Margin in pixels around the plate inside a rendered image, room for the drop shadows. */
constexpr int plateMargin = 32;

/** Draws a plate covering bounds, rendering it again only when size, render scale (beyond 0.01),
    finish or variant change. The variant picks the stone pattern and the screws' turn. */
void drawPlate (PlateCache& cache, juce::Graphics& g, juce::Component& owner, juce::Rectangle<int> bounds,
                Finish finish, int variant);

/** Renders a plate of width x height pixels with a 32-pixel margin, at scale device pixels per pixel.
    The sheen centre is in pixels of the plate; cut is the corner cut in design units. */
juce::Image renderPlate (int width, int height, float scale, Finish finish, int variant, juce::Point<float> sheenCentre,
                         float cut);

} // namespace vexel::onyx
