#include "framework/controls/Drawing.h"
#include "framework/controls/OnyxPlate.h"
#include "framework/controls/ShadowCache.h"

#include <gtest/gtest.h>

namespace
{
using vexel::onyx::Finish;

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// Fraction of pixels that differ by more than a few levels in any channel.
double differingFraction (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) +
                    std::abs (p.getBlue() - q.getBlue()) >
                6)
                ++differing;
        }
    }
    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

juce::Point<float> sheen (int width)
{
    return { 0.3f * (float) width, 6.4f };
}

TEST (OnyxSurfaces, PlatesAreDeterministicAndVariantsDiffer)
{
    const auto a1 = vexel::onyx::renderPlate (682, 150, 1.0f, Finish::purple, 23, sheen (682), 18.0f);
    const auto a2 = vexel::onyx::renderPlate (682, 150, 1.0f, Finish::purple, 23, sheen (682), 18.0f);
    const auto b = vexel::onyx::renderPlate (682, 150, 1.0f, Finish::purple, 35, sheen (682), 18.0f);
    const auto black = vexel::onyx::renderPlate (682, 150, 1.0f, Finish::black, 23, sheen (682), 18.0f);

    EXPECT_EQ (a1.getWidth(), 682 + 64);
    EXPECT_EQ (a1.getHeight(), 150 + 64);
    EXPECT_TRUE (sameImage (a1, a2));
    EXPECT_GT (differingFraction (a1, b), 0.05) << "another variant shows another stone";
    EXPECT_GT (differingFraction (a1, black), 0.5) << "another finish changes the colours";

    const auto twice = vexel::onyx::renderPlate (682, 150, 2.0f, Finish::purple, 23, sheen (682), 18.0f);
    EXPECT_EQ (twice.getWidth(), 2 * (682 + 64));
}

TEST (OnyxSurfaces, PlateIsOpaqueInsideAndItsShadowFadesOutBelow)
{
    // Fractional scales too: the shadow is blurred on a coarser grid and the body is not redrawn under the stone.
    for (const auto scale : { 1.0f, 1.5f, 2.0f, 3.0f })
    {
        const auto image = vexel::onyx::renderPlate (300, 100, scale, Finish::purple, 7, sheen (300), 12.0f);
        const auto px = [scale] (float v) { return (int) std::round (v * scale); };
        const auto m = vexel::onyx::plateMargin;

        int notOpaque = 0;
        for (int y = px ((float) m + 12.0f); y < px ((float) (m + 100) - 12.0f); ++y)
            for (int x = px ((float) m) + 1; x < px ((float) (m + 300)) - 1; ++x)
                notOpaque += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (notOpaque, 0) << "scale " << scale;

        // Straight below the middle of the plate: dark near it, fading to nothing at the image's edge.
        const auto mid = px ((float) m + 150.0f);
        const auto alphaBelow = [&] (float pixelsBelow)
        { return image.getPixelAt (mid, px ((float) (m + 100) + pixelsBelow)).getAlpha(); };
        EXPECT_GT (alphaBelow (2.0f), 150) << "scale " << scale;
        EXPECT_GT (alphaBelow (2.0f), alphaBelow (12.0f));
        EXPECT_GT (alphaBelow (12.0f), alphaBelow (24.0f));
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0u) << "clear where no shadow reaches";
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, 0).getARGB(), 0u);
    }
}

TEST (OnyxSurfaces, StoneIsDeterministicPerSeedAndReadsAsStone)
{
    const auto a = vexel::onyx::renderStone (400.0f, 120.0f, 1.0f, Finish::black, 99u);
    const auto b = vexel::onyx::renderStone (400.0f, 120.0f, 1.0f, Finish::black, 99u);
    const auto c = vexel::onyx::renderStone (400.0f, 120.0f, 1.0f, Finish::black, 100u);
    EXPECT_TRUE (sameImage (a, b));
    EXPECT_FALSE (sameImage (a, c));

    // Dark overall, with some lighter veins: not flat, not noise at full range.
    double sum = 0.0;
    int bright = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto v = a.getPixelAt (x, y).getBrightness();
            sum += v;
            bright += v > 0.2f ? 1 : 0;
        }
    }
    const auto mean = sum / (a.getWidth() * a.getHeight());
    EXPECT_LT (mean, 0.15);
    EXPECT_GT (mean, 0.02);
    EXPECT_LT (bright, a.getWidth() * a.getHeight() / 10);
}

TEST (OnyxSurfaces, PlateCacheRendersOnlyWhenSomethingChanged)
{
    juce::Component owner;
    vexel::onyx::PlateCache cache;
    juce::Image target (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (target);

    vexel::onyx::drawPlate (cache, g, owner, { 10, 10, 300, 100 }, Finish::purple, 23);
    const auto first = cache.image;
    EXPECT_FLOAT_EQ (cache.scale, 2.0f) << "render scale is at least 2";

    vexel::onyx::drawPlate (cache, g, owner, { 40, 20, 300, 100 }, Finish::purple, 23);
    EXPECT_EQ (cache.image, first) << "moving the plate reuses its image";

    vexel::onyx::drawPlate (cache, g, owner, { 40, 20, 300, 100 }, Finish::purple, 35);
    EXPECT_NE (cache.image, first);
    EXPECT_EQ (cache.variant, 35);

    const auto second = cache.image;
    vexel::onyx::drawPlate (cache, g, owner, { 40, 20, 300, 100 }, Finish::black, 35);
    EXPECT_NE (cache.image, second);
}

TEST (OnyxSurfaces, DegenerateSizesDrawSafely)
{
    juce::Component owner;
    juce::Image target (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (target);
    for (const auto bounds : { juce::Rectangle<int> (0, 0, 0, 0), juce::Rectangle<int> (5, 5, 1, 1),
                               juce::Rectangle<int> (5, 5, 3, 30), juce::Rectangle<int> (-10, -10, 20, 2) })
    {
        vexel::onyx::PlateCache cache;
        vexel::onyx::drawPlate (cache, g, owner, bounds, Finish::black, 7);
        EXPECT_EQ (cache.image.isNull(), bounds.isEmpty());
    }

    const auto stone = vexel::onyx::renderStone (0.0f, 0.0f, 1.0f, Finish::purple, 1u);
    EXPECT_EQ (stone.getWidth(), 1);
    vexel::drawCachedShadow (g, juce::Path(), juce::Colours::black, 6, { 0, 2 }, "empty");
    vexel::onyx::drawGlass (g, {}, Finish::purple);
}

TEST (OnyxSurfaces, RenderScaleFreezesDuringALiveResize)
{
    struct Editor : juce::Component, vexel::LiveResizeScale
    {
    } editor;
    juce::Component child;
    editor.addAndMakeVisible (child);

    juce::Image target (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (3.0f));
    EXPECT_FLOAT_EQ (vexel::renderScaleFor (g, child, 2.0f, 4.0f), 3.0f);
    EXPECT_FLOAT_EQ (editor.frozenRenderScale, 3.0f);

    editor.liveResizing = true;
    g.addTransform (juce::AffineTransform::scale (0.5f));
    EXPECT_FLOAT_EQ (vexel::renderScaleFor (g, child, 2.0f, 4.0f), 3.0f) << "held while resizing";

    editor.liveResizing = false;
    EXPECT_FLOAT_EQ (vexel::renderScaleFor (g, child, 2.0f, 4.0f), 2.0f) << "1.5 clamped to the minimum";
    EXPECT_FLOAT_EQ (vexel::renderScaleFor (g, child, 1.0f, 1.2f), 1.2f);
}

class ShadowCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { vexel::ShadowCache::getInstance()->clear(); }

    static void draw (juce::Graphics& g, juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRoundedRectangle (r, 4.0f);
        vexel::drawCachedShadow (g, p, juce::Colours::black.withAlpha (0.6f), 8, { 0, 3 }, "test");
    }
};

TEST_F (ShadowCacheTest, ReusesAShadowOnlyAtTheSameSubPixelPhase)
{
    auto& cache = *vexel::ShadowCache::getInstance();
    juce::Image target (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (target);

    draw (g, { 20.0f, 20.0f, 60.0f, 30.0f });
    EXPECT_EQ (cache.size(), 1u);
    draw (g, { 70.0f, 90.0f, 60.0f, 30.0f });
    EXPECT_EQ (cache.size(), 1u) << "same size and phase elsewhere: reused";
    draw (g, { 20.5f, 20.0f, 60.0f, 30.0f });
    EXPECT_EQ (cache.size(), 2u) << "half a pixel further: a new entry";
    draw (g, { 20.0f, 20.0f, 60.0f, 30.0f });
    EXPECT_EQ (cache.size(), 2u) << "moving back reuses the first";
    draw (g, { 20.0f, 20.0f, 61.0f, 30.0f });
    EXPECT_EQ (cache.size(), 3u);
}

TEST_F (ShadowCacheTest, ShadowsAreIdenticalForIdenticalInputsAndSitUnderTheirPath)
{
    const auto render = [] (juce::Rectangle<float> r)
    {
        juce::Image target (juce::Image::ARGB, 120, 80, true);
        juce::Graphics g (target);
        draw (g, r);
        return target;
    };

    const auto first = render ({ 30.25f, 20.0f, 50.0f, 30.0f });
    vexel::ShadowCache::getInstance()->clear();
    const auto rendered = render ({ 30.25f, 20.0f, 50.0f, 30.0f });
    const auto cached = render ({ 30.25f, 20.0f, 50.0f, 30.0f });
    EXPECT_TRUE (sameImage (first, rendered));
    EXPECT_TRUE (sameImage (rendered, cached));

    // The offset pushes the shadow down: darker below the path than above it.
    EXPECT_GT (cached.getPixelAt (55, 20 + 30 + 4).getAlpha(), cached.getPixelAt (55, 20 - 4).getAlpha());
    EXPECT_GT (cached.getPixelAt (55, 35).getAlpha(), 100);
}

TEST_F (ShadowCacheTest, StartsAgainFromEmptyPastItsLimit)
{
    auto& cache = *vexel::ShadowCache::getInstance();
    juce::Image target (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (target);
    const auto drawNumber = [&] (int i) { draw (g, { 2.0f, 2.0f, 4.0f + (float) i * 0.25f, 6.0f }); };
    const auto limit = (int) vexel::ShadowCache::maxImages;
    for (int i = 0; i <= limit; ++i)
        drawNumber (i);
    EXPECT_EQ (cache.size(), vexel::ShadowCache::maxImages + 1);

    drawNumber (limit + 1);
    EXPECT_EQ (cache.size(), 1u);
}
} // namespace
