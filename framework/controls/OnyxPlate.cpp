#include "framework/controls/OnyxPlate.h"

#include "framework/controls/Drawing.h"
#include "framework/controls/onyx/FaceLight.h"
#include "framework/controls/onyx/ShadowMask.h"

#include <cmath>
#include <vector>

namespace vexel::onyx
{
namespace
{
// Plates are drawn in a design space 1.25 times the pixel size.
constexpr float designToPixels = 0.8f;
constexpr float designMargin = (float) plateMargin / designToPixels;

// The whole pixels inside a rectangle given in device pixels, less one pixel of safety on each side.
juce::Rectangle<int> pixelsWellInside (juce::Rectangle<float> r)
{
    const auto x0 = (int) std::ceil (r.getX()) + 1, y0 = (int) std::ceil (r.getY()) + 1;
    const auto x1 = (int) std::floor (r.getRight()) - 1, y1 = (int) std::floor (r.getBottom()) - 1;
    return x1 > x0 && y1 > y0 ? juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0) : juce::Rectangle<int>();
}
} // namespace

juce::Image renderPlate (int width, int height, float scale, Finish finish, int variant, juce::Point<float> sheenCentre,
                         float cut)
{
    const auto imageWidth = juce::jmax (1, (int) std::round ((float) (width + 2 * plateMargin) * scale));
    const auto imageHeight = juce::jmax (1, (int) std::round ((float) (height + 2 * plateMargin) * scale));
    const auto& c = finishColours (finish);
    const auto W = (float) width / designToPixels, H = (float) height / designToPixels;
    const auto pixelsPerUnit = scale * designToPixels;
    const auto seed = (juce::uint32) 1234567u - (juce::uint32) variant * 1640531535u;

    // Everything is drawn in design units through toPixels, except the shadows and the stone, which
    // go down in device pixels.
    const auto toPixels = juce::AffineTransform::translation (designMargin, designMargin).scaled (pixelsPerUnit);

    // The stone goes down pixel for pixel, its origin rounded to a device pixel, lit before it is
    // drawn: the lights only ever fall on stone, and one pass over it is far cheaper than gradient
    // fills over the whole face. It is made before the plate image so that its scratch memory is
    // gone again by then.
    const juce::Rectangle<float> face (3.0f, 3.0f, juce::jmax (W - 6.0f, 0.0f), juce::jmax (H - 6.0f, 0.0f));
    auto stone = renderStone (face.getWidth(), face.getHeight(), pixelsPerUnit, finish, seed);
    const auto origin = face.getTopLeft().transformedBy (toPixels).roundToInt();
    const auto fw = face.getWidth(), fh = face.getHeight();
    const auto sheen = sheenCentre / designToPixels;
    std::vector<FaceLight> lights;
    lights.emplace_back (
        c[3], juce::Point<float> (3.0f, 3.0f), juce::Point<float> (0.55f * fw + 3.0f, fh + 3.0f), false,
        std::initializer_list<std::pair<float, float>> { { 0.0f, 0.1f }, { 0.3f, 0.02f }, { 1.0f, 0.0f } });
    lights.emplace_back (c[3], juce::Point<float> (0.2f * fw + 3.0f, 3.0f - 0.4f * fh),
                         juce::Point<float> (0.7f * fw + 3.0f, 3.0f - 0.4f * fh), true,
                         std::initializer_list<std::pair<float, float>> { { 0.0f, 0.12f }, { 1.0f, 0.0f } });
    if (finish == Finish::black)
        lights.emplace_back (juce::Colours::white, juce::Point<float> (3.0f, 3.0f),
                             juce::Point<float> (fw + 3.0f, fh + 3.0f), false,
                             std::initializer_list<std::pair<float, float>> {
                                 { 0.0f, 0.0f }, { 0.18f, 0.0f }, { 0.26f, 0.045f }, { 0.3f, 0.0f }, { 1.0f, 0.0f } });
    lights.emplace_back (
        juce::Colours::black, juce::Point<float> (0.0f, 3.0f), juce::Point<float> (0.0f, fh + 3.0f), false,
        std::initializer_list<std::pair<float, float>> { { 0.0f, 0.0f }, { 0.6f, 0.05f }, { 1.0f, 0.35f } });
    // The sheen: an ellipse squashed to 0.6 of its height.
    lights.emplace_back (juce::Colours::white, sheen, sheen.translated (250.0f, 0.0f), true,
                         std::initializer_list<std::pair<float, float>> {
                             { 0.0f, 0.17f }, { 0.35f, 0.085f }, { 0.7f, 0.015f }, { 1.0f, 0.0f } },
                         0.6f);
    lightFace (stone, origin, toPixels.inverted(), lights);

    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, false);
    const auto outline = chamferedRect ({ 0.0f, 0.0f, W, H }, cut);
    // The plate body covers the rows between its corner cuts from edge to edge, opaquely.
    const auto bodyCore =
        pixelsWellInside (juce::Rectangle<float> (0.0f, cut, W, H - 2.0f * cut).transformedBy (toPixels));
    fillWithSoftShadows (image, toPixels,
                         { { outline, juce::Colours::black.withAlpha (0.55f), 30, {} },
                           { chamferedRect ({ 4.0f, 8.0f, W - 8.0f, H - 8.0f }, cut),
                             juce::Colours::black.withAlpha (0.95f),
                             22,
                             { 0.0f, 14.0f } } },
                         bodyCore);

    juce::Graphics g (image);

    {
        juce::Graphics::ScopedSaveState design (g);
        g.addTransform (toPixels);

        juce::ColourGradient body (c[5], 0.0f, 0.0f, c[8], 0.35f * W, 1.4f * H, false);
        body.addColour (0.22, c[6]);
        body.addColour (0.7, c[7]);
        g.setGradientFill (body);
        // Only the rim: the stone covers the face, and the hole stays well inside the stone's edge.
        auto rim = outline;
        const auto hole = face.reduced (2.0f);
        if (! hole.isEmpty())
        {
            rim.addPath (chamferedRect (hole, cut - 1.0f));
            rim.setUsingNonZeroWinding (false);
        }
        g.fillPath (rim);

        const auto facet = [&g] (juce::Colour colour, std::initializer_list<juce::Point<float>> corners)
        {
            juce::Path p;
            for (auto pt : corners)
                p.isEmpty() ? p.startNewSubPath (pt) : p.lineTo (pt);
            p.closeSubPath();
            g.setColour (colour);
            g.fillPath (p);
        };
        constexpr float d = 2.5f;
        facet (c[3].withAlpha (0.55f), { { 0, cut }, { cut, 0 }, { cut + d, d }, { d, cut + d } });
        facet (c[3].withAlpha (0.22f), { { W - cut, 0 }, { W, cut }, { W - d, cut + d }, { W - cut - d, d } });
        facet (juce::Colours::black.withAlpha (0.35f),
               { { 0, H - cut }, { cut, H }, { cut + d, H - d }, { d, H - cut - d } });
        facet (juce::Colours::black.withAlpha (0.6f),
               { { W, H - cut }, { W - cut, H }, { W - cut - d, H - d }, { W - d, H - cut - d } });
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (chamferedRect (face, cut - 1.0f), toPixels);
        g.drawImageAt (stone, origin.x, origin.y);

        g.addTransform (toPixels);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.strokePath (chamferedRect ({ 3.5f, 3.5f, fw - 1.0f, fh - 1.0f }, cut - 1.0f), juce::PathStrokeType (1.0f));

        g.setColour (c[3].withAlpha (0.22f));
        g.drawLine (cut + 3.0f, 4.5f, W - 3.0f - cut, 4.5f, 1.0f);
    }

    const juce::Point<float> screws[] = {
        { 14.0f, 14.0f }, { W - 14.0f, 14.0f }, { 14.0f, H - 14.0f }, { W - 14.0f, H - 14.0f }
    };
    g.addTransform (toPixels);
    for (int i = 0; i < 4; ++i)
        drawScrew (g, screws[i], i, c);

    return image;
}

void drawPlate (PlateCache& cache, juce::Graphics& g, juce::Component& owner, juce::Rectangle<int> bounds,
                Finish finish, int variant)
{
    if (bounds.isEmpty())
        return;

    const auto s = renderScaleFor (g, owner, 2.0f, 4.0f);
    const bool stale = cache.image.isNull() || cache.width != bounds.getWidth() || cache.height != bounds.getHeight() ||
                       std::abs (s - cache.scale) > 0.01f || cache.finish != (int) finish || cache.variant != variant;
    if (stale)
    {
        const auto cut = bounds.getHeight() < 120 ? 12.0f : 18.0f;
        cache.image = renderPlate (bounds.getWidth(), bounds.getHeight(), s, finish, variant,
                                   { 0.3f * (float) bounds.getWidth(), 6.4f }, cut);
        cache.width = bounds.getWidth();
        cache.height = bounds.getHeight();
        cache.scale = s;
        cache.finish = (int) finish;
        cache.variant = variant;
    }

    g.drawImageTransformed (
        cache.image, juce::AffineTransform::scale (1.0f / cache.scale)
                         .translated ((float) (bounds.getX() - plateMargin), (float) (bounds.getY() - plateMargin)));
}

} // namespace vexel::onyx
