/*
 * Paints a dial in layers from back to front: optional ticks, shadows, skirt, cap, index band, rim
 * and pointer. Later layers cover parts of earlier ones, so the order of the fills matters. Centre
 * and radius are rounded to device pixels first, and the later geometry uses the rounded values.
 * The value becomes a direction and its perpendicular, which turn the band and pointer, while the
 * metal gradients stay fixed so the light does not rotate.
 */
#include "framework/controls/OnyxKnob.h"

#include "framework/controls/ShadowCache.h"

#include <cmath>

namespace vexel
{

namespace
{
// Screen y grows downwards, so the cosine is subtracted: 0 radians gives the point straight above
// the centre, a quarter turn the point to its right.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float radians)
{
    // Angles run clockwise from twelve o'clock.
    return { centre.x + radius * std::sin (radians), centre.y - radius * std::cos (radians) };
}

void fillCircle (juce::Graphics& g, float x, float y, float diameter)
{
    g.fillEllipse (x, y, diameter, diameter);
}
} // namespace

void drawOnyxKnob (juce::Graphics& g, juce::Point<float> centreIn, float r, float v, bool ticks, float hover)
{
    // The floor of 0.5 keeps the divisions by s finite. At s = 2 a centre x of 10.3 becomes 20.6,
    // rounds to 21 and returns as 10.5.
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    const auto cx = std::round (centreIn.x * s) / s;
    const auto cy = std::round (centreIn.y * s) / s;
    const auto R = (float) juce::jmax (juce::roundToInt (r * s), 1) / s;
    const juce::Point<float> c (cx, cy);

    // Values outside 0 to 1 are clamped. For v = 0.5 theta is 0, so dir is (0, -1), straight up,
    // and across is (1, 0), a quarter turn clockwise from it.
    const auto theta = juce::degreesToRadians (juce::jlimit (0.0f, 1.0f, v) * 270.0f - 135.0f);
    const juce::Point<float> dir (std::sin (theta), -std::cos (theta));
    const juce::Point<float> across (std::cos (theta), std::sin (theta));
    const auto lift = juce::jmax (0.16f * R, 3.0f);
    const auto X = cx - R, Y = cy - R, D = 2.0f * R;
    const juce::Rectangle<float> face (X, Y, D, D);

    if (ticks)
    {
        // Eleven ticks 27 degrees apart span the pointer's whole sweep: k = 0 lies at -135
        // degrees, k = 5 at the top and k = 10 at +135.
        const juce::Point<float> tickCentre (cx, cy + lift * 0.5f);
        for (int k = 0; k <= 10; ++k)
        {
            const auto major = k == 0 || k == 5 || k == 10;
            const auto d = major ? 3.6f : 2.2f;
            const auto p = onCircle (tickCentre, 1.37f * R, juce::degreesToRadians (27.0f * (float) k - 135.0f));
            g.setColour (juce::Colour (0xffeeeef2).withAlpha (major ? 0.85f : 0.38f));
            g.fillEllipse (p.x - d * 0.5f, p.y - d * 0.5f, d, d);
        }
    }

    {
        juce::Path cast;
        cast.addEllipse (cx + 0.22f * R - 1.05f * R, cy + lift + 0.42f * R - 0.95f * R, 2.1f * R, 1.9f * R);
        drawCachedShadow (g, cast, juce::Colours::black.withAlpha (0.7f), juce::jmax (juce::roundToInt (0.4f * R), 2),
                          {}, "knob");
    }

    // Three nested discs, the widest being the faintest; where they overlap the alphas build up,
    // so the shade darkens towards the skirt.
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    fillCircle (g, X - 1.4f, Y - 0.6f + lift, D + 3.6f);
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    fillCircle (g, X - 0.6f, Y - 0.1f + lift, D + 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    fillCircle (g, X, Y + 0.3f + lift, D + 0.6f);

    // Skirt: the cylinder's side, lit from the left.
    {
        juce::ColourGradient side (juce::Colour (0xffd8d8dc), cx - R, 0.0f, juce::Colour (0xff3e3e44), cx + R, 0.0f,
                                   false);
        side.addColour (0.3, juce::Colour (0xffa4a4aa));
        side.addColour (0.75, juce::Colour (0xff5e5e64));
        g.setGradientFill (side);
        fillCircle (g, X, Y + lift, D);
        // Bridges the gap between the cap's widest row and that of the lowered disc, so the two
        // make one cylinder side.
        g.fillRect (X, cy, D, lift);

        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, cy,
                                                 juce::Colour (10, 10, 14).withAlpha (0.45f), 0.0f, cy + lift + R,
                                                 false));
        fillCircle (g, X, Y + lift, D);
    }

    {
        juce::ColourGradient top (juce::Colour (0xfffbfbfc), cx - 0.35f * R, cy - 0.4f * R, juce::Colour (0xffc2c2c8),
                                  cx + 0.7f * R, cy + 0.7f * R, true);
        top.addColour (0.6, juce::Colour (0xffe4e4e8));
        g.setGradientFill (top);
        g.fillEllipse (face);
    }

    // Index band along the pointer axis.
    const auto A = 0.36f * R;
    // The band is 0.72 R wide and runs 2 R each way, well past the cap; the clip below trims its
    // ends to the round edge.
    juce::Path band;
    band.startNewSubPath (c + across * A + dir * (2.0f * R));
    band.lineTo (c + across * A - dir * (2.0f * R));
    band.lineTo (c - across * A - dir * (2.0f * R));
    band.lineTo (c - across * A + dir * (2.0f * R));
    band.closeSubPath();

    {
        // Restores the clip at the end of the block; otherwise the rim drawn later would show only
        // where the band is.
        juce::Graphics::ScopedSaveState clipToFace (g);
        juce::Path facePath;
        facePath.addEllipse (face);
        g.reduceClipRegion (facePath);

        for (auto side : { 1.0f, -1.0f })
        {
            // The face falls away on either side of the band (filled as a path: cheaper than a clip).
            juce::Path half;
            const auto n = across * side;
            half.startNewSubPath (c + n * A + dir * (2.0f * R));
            half.lineTo (c + n * A - dir * (2.0f * R));
            half.lineTo (c + n * (2.0f * R) - dir * (2.0f * R));
            half.lineTo (c + n * (2.0f * R) + dir * (2.0f * R));
            half.closeSubPath();
            // The shade is strongest at the band's edge, 0.36 R out, and has faded to nothing at
            // 0.5 R; beyond that the transparent end colour continues.
            const auto from = c + n * A, to = c + n * (0.5f * R);
            g.setGradientFill (juce::ColourGradient (juce::Colour (54, 54, 64).withAlpha (0.28f), from.x, from.y,
                                                     juce::Colour (44, 44, 54).withAlpha (0.0f), to.x, to.y, false));
            g.fillPath (half);
        }

        // Stroked before the clip narrows to the band, so its outer half stays on the cap while
        // the opaque metal covers the inner half.
        g.setColour (juce::Colour (36, 36, 44).withAlpha (0.45f));
        g.strokePath (band, juce::PathStrokeType (1.2f));

        g.reduceClipRegion (band);
        juce::ColourGradient metal (juce::Colours::white, cx - 0.4f * R, cy - 0.45f * R, juce::Colour (0xffc6c6cc),
                                    cx + 0.8f * R, cy + 0.8f * R, true);
        metal.addColour (0.45, juce::Colour (0xfff1f1f4));
        g.setGradientFill (metal);
        g.fillRect (face);

        juce::ColourGradient sheen (juce::Colours::transparentWhite, cx - R, cy - R, juce::Colours::transparentWhite,
                                    cx + R, cy + R, false);
        sheen.addColour (0.35, juce::Colour (0xffd9d9df).withAlpha (0.3f));
        sheen.addColour (0.55, juce::Colours::transparentWhite);
        sheen.addColour (0.8, juce::Colour (0xffd2d4da).withAlpha (0.26f));
        g.setGradientFill (sheen);
        g.fillRect (face);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.95f), cx - 0.3f * R, cy - 0.4f * R,
                                                 juce::Colours::transparentWhite, cx - 0.3f * R + 0.55f * R,
                                                 cy - 0.4f * R, true));
        // Transparent beyond its radius, so only its square needs filling.
        g.fillRect (juce::Rectangle<float> (1.1f * R, 1.1f * R).withCentre ({ cx - 0.3f * R, cy - 0.4f * R }));
    }

    {
        // Pythagoras gives where the band's edges meet the rim: with A = 0.36 R, half the chord is
        // about 0.93 R.
        const auto halfChord = std::sqrt (juce::jmax (R * R - A * A, 0.0f));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        for (auto side : { 1.0f, -1.0f })
        {
            const auto mid = c + across * (A * side);
            g.drawLine ({ mid - dir * halfChord, mid + dir * halfChord }, 1.0f);
        }
    }

    g.setColour (juce::Colour (40, 40, 48).withAlpha (0.45f + 0.15f * hover));
    g.drawEllipse (X + 0.5f, Y + 0.5f, D - 1.0f, D - 1.0f, 1.0f);

    const auto p = juce::jmax (0.11f * R, 2.4f);
    juce::Path pointer;
    pointer.startNewSubPath (c + dir * (0.14f * R));
    pointer.lineTo (c + dir * (R - 2.6f));
    g.setColour (juce::Colour (20, 20, 26).withAlpha (0.25f));
    g.strokePath (pointer,
                  juce::PathStrokeType (p + 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xff0c0c0e));
    g.strokePath (pointer, juce::PathStrokeType (p, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Moves the highlight half the pointer's width plus 0.9 to the anticlockwise side, so it runs
    // beside the black stroke, not over it; at v = 0.5 that is to the left.
    const auto shift = across * -(p * 0.5f + 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine ({ c + dir * (0.16f * R) + shift, c + dir * (R - 3.6f) + shift }, 0.7f);
}

} // namespace vexel
