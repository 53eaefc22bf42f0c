#include "framework/controls/ColumnRasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

/** A grey image with a few stripes, so that blending shows in every channel. */
juce::Image background (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, false);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202030));
    for (int x = 0; x < w; x += 16)
        g.setColour (juce::Colour (0xff406080)), g.fillRect (x, 0, 5, h);
    return image;
}

juce::Path wave (float amplitude, float cyclesPerPixel, float width, float step)
{
    juce::Path p;
    p.startNewSubPath (-6.0f, 60.0f);
    for (auto x = -6.0f + step; x <= width + 6.0f; x += step)
        p.lineTo (x, 60.0f + amplitude * std::sin (juce::MathConstants<float>::twoPi * cyclesPerPixel * x));
    return p;
}

/** Blends coverage over an image at clip's position, as the display does. */
void blend (juce::Image& image, juce::Point<int> at, const vexel::ColumnRasteriser::Coverage& coverage,
            juce::Colour colour)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB source (colour.getPixelARGB());
    for (int x = 0; x < coverage.getWidth(); ++x)
        for (int y = coverage.top (x); y < coverage.bottom (x); ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (at.x + x, at.y + y));
            const auto level = coverage.levels (x)[y];
            if (level == 255)
                pixel->blend (source);
            else if (level > 0)
                pixel->blend (source, level);
        }
}

/** The coverage of a path within clip of an image. */
vexel::ColumnRasteriser::Coverage cover (vexel::ColumnRasteriser& rasteriser, juce::Rectangle<int> clip,
                                         const juce::Path& path, const juce::AffineTransform& transform)
{
    vexel::ColumnRasteriser::Coverage coverage;
    coverage.reset (clip.getWidth(), clip.getHeight());
    rasteriser.cover (coverage, 0, path, transform.translated ((float) -clip.getX(), (float) -clip.getY()));
    return coverage;
}

struct Difference
{
    int largest = 0;
    double mean = 0.0;
    int beyondEight = 0; // pixels with a channel off by more than 8 levels
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    long long total = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            d.beyondEight += std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()) }) > 8
                                 ? 1
                                 : 0;
            for (const auto delta : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
            {
                d.largest = std::max (d.largest, std::abs (delta));
                total += std::abs (delta);
            }
        }
    d.mean = (double) total / (3.0 * a.getWidth() * a.getHeight());
    return d;
}

TEST (ColumnRasteriser, FillsStrokesAsJuceDoesUpToAFewEdgePixels)
{
    const auto solid = [] (float width)
    {
        return [width] (const juce::Path& p, juce::Path& out)
        {
            juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded)
                .createStrokedPath (out, p);
        };
    };
    const auto dashed = [] (juce::Path const& p, juce::Path& out)
    {
        const float dashes[] = { 6.0f, 4.0f };
        juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded)
            .createDashedStroke (out, p, dashes, 2);
    };

    struct Case
    {
        const char* name;
        juce::Path source;
        std::function<void (const juce::Path&, juce::Path&)> outline;
        float scale;
        juce::Colour colour;
    };
    juce::Path overlapping; // two rectangles wound the same way and a third against them
    overlapping.addRectangle (20.0f, 20.0f, 60.0f, 30.3f);
    overlapping.addRectangle (50.5f, 35.0f, 60.0f, 30.0f);
    overlapping.addEllipse (120.0f, 10.0f, 50.0f, 70.0f);

    const Case cases[] = {
        { "slow wave, 2 px", wave (30.0f, 0.004f, 300.0f, 1.0f), solid (2.0f), 1.0f, juce::Colour (0xffb07cff) },
        { "fast wave, 1.2 px, faint", wave (45.0f, 0.03f, 300.0f, 1.0f), solid (1.2f), 1.0f,
          juce::Colour (0xff60e0c0).withAlpha (0.55f) },
        { "steep wave beyond the clip", wave (90.0f, 0.05f, 300.0f, 0.5f), solid (2.0f), 1.0f, juce::Colours::white },
        { "dashed wave", wave (30.0f, 0.01f, 300.0f, 1.0f), dashed, 1.0f, juce::Colour (0xff60e0c0).withAlpha (0.7f) },
        { "slow wave at 200 %", wave (30.0f, 0.004f, 300.0f, 1.0f), solid (2.0f), 2.0f, juce::Colour (0xffb07cff) },
        { "dashed wave at 200 %", wave (30.0f, 0.01f, 300.0f, 1.0f), dashed, 2.0f, juce::Colour (0xffff9040) },
        { "overlapping shapes", overlapping, [] (const juce::Path& p, juce::Path& out) { out = p; }, 1.0f,
          juce::Colour (0xffff9040).withAlpha (0.8f) },
    };

    vexel::ColumnRasteriser rasteriser;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto w = juce::roundToInt (300.0f * c.scale), h = juce::roundToInt (120.0f * c.scale);
        const juce::Rectangle<int> clip (3, juce::roundToInt (10.0f * c.scale), w - 9,
                                         juce::roundToInt (96.0f * c.scale));
        juce::Path outline;
        c.outline (c.source, outline);
        const auto transform = juce::AffineTransform::scale (c.scale);

        auto expected = background (w, h);
        {
            juce::Graphics g (expected);
            g.reduceClipRegion (clip);
            g.setColour (c.colour);
            g.fillPath (outline, transform);
        }
        auto actual = background (w, h);
        blend (actual, clip.getPosition(), cover (rasteriser, clip, outline, transform), c.colour);

        // JUCE's table rounds each scanline's crossings to 1/256 pixel and clamps overlapping parts
        // of an outline before it sums them; the areas here are summed first. Edge pixels differ by
        // a level or two, and a few where the outline overlaps itself (inner joints, dash ends,
        // the shapes) by up to a tenth: nothing anyone can see, while a lost or doubled winding
        // would show up as whole pixels off.
        const auto d = compare (expected, actual);
        EXPECT_LE (d.largest, 26);
        EXPECT_LT (d.mean, 0.2);
        EXPECT_LE (d.beyondEight, w * h / 300);
    }
}

TEST (ColumnRasteriser, CoversWithinItsRectangleScrollsAndReplacesOnlyTheColumnsAsked)
{
    vexel::ColumnRasteriser rasteriser;
    juce::Path big;
    big.addEllipse (-50.0f, -50.0f, 300.0f, 200.0f);
    const juce::Rectangle<int> clip (40, 30, 50, 20);

    // Everything inside the rectangle is covered, whatever lies beyond it.
    auto image = background (200, 100);
    const auto before = image.createCopy();
    blend (image, clip.getPosition(), cover (rasteriser, clip, big, {}), juce::Colours::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), clip.contains (x, y) ? juce::Colours::red : before.getPixelAt (x, y))
                << x << ", " << y;

    // A scroll moves the columns left and empties those coming in; a cover from a column on
    // replaces those columns only, with what a cover of everything gives there; nothing of an
    // earlier path remains in the rasteriser.
    juce::Path wave;
    wave.startNewSubPath (0.0f, 10.0f);
    for (int x = 1; x <= 60; ++x)
        wave.lineTo ((float) x, 10.0f + 6.0f * std::sin ((float) x * 0.2f));
    juce::Path stroke;
    juce::PathStrokeType (2.0f).createStrokedPath (stroke, wave);
    const auto whole = cover (rasteriser, { 0, 0, 50, 20 }, stroke, {});
    auto scrolled = whole;
    scrolled.scroll (7);
    for (int x = 43; x < 50; ++x)
        ASSERT_GE (scrolled.top (x), scrolled.bottom (x)) << x;

    const auto shifted = cover (rasteriser, { 0, 0, 50, 20 }, stroke, juce::AffineTransform::translation (-7.0f, 0.0f));
    rasteriser.cover (scrolled, 30, stroke, juce::AffineTransform::translation (-7.0f, 0.0f));
    for (int x = 0; x < 50; ++x)
    {
        const auto& expected = x < 30 ? whole : shifted;
        const auto from = x < 30 ? x + 7 : x;
        ASSERT_EQ (scrolled.top (x), expected.top (from)) << x;
        ASSERT_EQ (scrolled.bottom (x), expected.bottom (from)) << x;
        for (int y = scrolled.top (x); y < scrolled.bottom (x); ++y)
            ASSERT_EQ (scrolled.levels (x)[y], expected.levels (from)[y]) << x << ", " << y;
    }
}

} // namespace
