#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vexel::onyx
{

/** A drop shadow of a path in design units: its colour, the blur radius of JUCE's DropShadow it
    stands in for, and its offset in design units. */
struct SoftShadow
{
    juce::Path designPath;
    juce::Colour colour;
    int radius;
    juce::Point<float> designOffset;
};

/** A shadow's coverage, blurred on a grid coarser than the device pixels. JUCE's DropShadow repeats
    a three-tap blur 2 x radius times, far too slow for a plate-sized shape and slower than this
    even for a chip's; three running box blurs of the same spread (variance 4 x radius / 3 design
    units squared) look alike. A blur that wide has no detail finer than a few mask pixels, so it is
    done at about seven mask pixels per box and scaled up bilinearly: the cost no longer grows with
    the render scale. The one soft-shadow blur of the look: plates and the shadow cache use it. */
class ShadowMask
{
public:
    ShadowMask (const juce::AffineTransform& toPixels, const SoftShadow& shadow);

    /** The device pixels the shadow reaches. */
    juce::Rectangle<int> deviceBounds() const;

    /** Sets the device columns [0, deviceWidth) that rows are widened to. */
    void prepareColumns (int deviceWidth);

    /** Lays the shadow over the device pixels [x0, x0 + count) of device row y. The row is held as
        four planes of premultiplied blue, green, red and alpha, indexed by device column. */
    void blendRow (int y, int x0, int count, const std::array<float*, 4>& planes);

private:
    // Mask row `row` widened to device columns, kept in one of two slots.
    const float* widenedRow (int row);

    struct WidenedRow
    {
        int row = -1;
        std::vector<float> values;
    };

    juce::Colour colour;
    int half = 1;
    float step = 1.0f, originX = 0.0f, originY = 0.0f;
    int width = 0, height = 0;
    std::vector<juce::uint8> values;
    std::vector<int> columnOf;
    std::vector<float> weightOf, coverage;
    std::array<WidenedRow, 2> widened;
};

/** Fills a premultiplied ARGB image with soft shadows laid one over the other, through toPixels
    (design units to device pixels), and transparency elsewhere. Every pixel is written and none
    read, so the image need not be cleared first. Pixels inside paintedOver are left transparent:
    the caller covers them opaquely afterwards. */
void fillWithSoftShadows (juce::Image& target, const juce::AffineTransform& toPixels,
                          std::initializer_list<SoftShadow> shadows, juce::Rectangle<int> paintedOver);

} // namespace vexel::onyx
