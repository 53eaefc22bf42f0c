/*
 * Turns a path into a blurred coverage grid and composites it as coloured shadow, one device row
 * at a time. The constructor picks the grid's resolution, rasterises the path into it and blurs it
 * with three box passes in each direction. prepareColumns must then run before blendRow, because
 * it sets up the column lookup and empties the two-slot row cache. fillWithSoftShadows drives this
 * for several shadows, going down the image and blending each mask into the same four float planes
 * before the row is written out as bytes.
 */
#include "framework/controls/onyx/ShadowMask.h"

#include <cmath>

namespace vexel::onyx
{
namespace
{
// One running box blur of width 2 * half + 1 along every row of a w x h grid, zero outside.
void blurRows (juce::uint8* data, int w, int h, int half, std::vector<int>& scratch)
{
    // Dividing by the width as a 16-bit fixed-point multiplication.
    const auto reciprocal = 65536 / (2 * half + 1);
    // The scratch copy is needed because the line is overwritten in place while the sum still has
    // to subtract unblurred values to the left.
    scratch.resize ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        auto* line = data + (size_t) y * (size_t) w;
        std::copy (line, line + w, scratch.begin());
        int sum = 0;
        // Preloads only the first half values, since the loop adds the value at k + half before it
        // writes. With half = 3, the sum at k = 0 covers values 0 to 3 and from k = 3 on the full
        // seven.
        for (int k = 0; k < juce::jmin (half, w); ++k)
            sum += scratch[(size_t) k];

        for (int k = 0; k < w; ++k)
        {
            if (k + half < w)
                sum += scratch[(size_t) (k + half)];
            if (k - half - 1 >= 0)
                sum -= scratch[(size_t) (k - half - 1)];
            // Adding 32768 rounds to nearest. For a box of 7 the reciprocal is 9362, so a full sum
            // of 7 x 255 = 1785 gives exactly 255 again and cannot wrap the byte.
            line[k] = (juce::uint8) ((sum * reciprocal + 32768) >> 16);
        }
    }
}

// The same running box blur down every column at once, walking the rows in memory order.
void blurColumns (juce::uint8* data, int w, int h, int half, std::vector<juce::uint8>& source, std::vector<int>& sums)
{
    const auto reciprocal = 65536 / (2 * half + 1);
    // The whole grid is copied, as rows above the current one are already blurred when their old
    // values must leave the sums.
    source.assign (data, data + (size_t) w * (size_t) h);
    sums.assign ((size_t) w, 0);
    const auto row = [&] (int y) { return source.data() + (size_t) y * (size_t) w; };
    for (int y = 0; y < juce::jmin (half, h); ++y)
        for (int x = 0; x < w; ++x)
            sums[(size_t) x] += row (y)[x];

    for (int y = 0; y < h; ++y)
    {
        if (y + half < h)
            for (int x = 0; x < w; ++x)
                sums[(size_t) x] += row (y + half)[x];
        if (y - half - 1 >= 0)
            for (int x = 0; x < w; ++x)
                sums[(size_t) x] -= row (y - half - 1)[x];

        auto* out = data + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x)
            out[x] = (juce::uint8) ((sums[(size_t) x] * reciprocal + 32768) >> 16);
    }
}
} // namespace

ShadowMask::ShadowMask (const juce::AffineTransform& toPixels, const SoftShadow& shadow) : colour (shadow.colour)
{
    const auto radius = (float) juce::jmax (1, shadow.radius);
    // The square root of the area scale gives one average factor, so a transform that stretches
    // the axes unevenly still gets a single blur width.
    const auto pixelScale = std::sqrt (std::abs (toPixels.getDeterminant()));

    // A box of 2 x 3 + 1 mask pixels: three of them give the wanted variance exactly when the
    // mask has this many pixels per design unit.
    constexpr int preferredHalf = 3;
    constexpr auto boxSquared = (float) ((2 * preferredHalf + 1) * (2 * preferredHalf + 1));
    // A box of width w has variance (w x w - 1) / 12, so three of width 7 give 12. Setting that
    // equal to 4 x radius / 3 times the squared scale gives sqrt (9 / radius): radius 9 needs one
    // mask pixel per design unit, radius 4 needs 1.5.
    auto maskScale = std::sqrt (3.0f * (boxSquared - 1.0f) / (16.0f * radius));
    half = preferredHalf;
    if (maskScale >= pixelScale || pixelScale <= 0.0f)
    {
        // Small render scales blur at device resolution with the nearest box width.
        maskScale = juce::jmax (pixelScale, 1.0e-3f);
        // The same variance equation solved for the width. With radius 9 at scale 0.5 it gives
        // sqrt (13), about 3.6, so half rounds to 1 and the box is 3 pixels wide.
        const auto boxWidth = std::sqrt (16.0f * radius / 3.0f * maskScale * maskScale + 1.0f);
        half = juce::jmax (1, (int) std::round ((boxWidth - 1.0f) * 0.5f));
    }
    // Device pixels per mask pixel: 1 when blurring at device resolution, above 1 when the grid is
    // coarser.
    step = pixelScale > 0.0f ? pixelScale / maskScale : 1.0f;

    auto path = shadow.designPath;
    // The offset is applied before toPixels, so it scales with the render like the path itself.
    path.applyTransform (juce::AffineTransform::translation (shadow.designOffset).followedBy (toPixels));
    const auto bounds = path.getBounds();
    // Width and height stay 0 here, which deviceBounds and blendRow both test for, so a path
    // without area draws nothing.
    if (bounds.isEmpty())
        return;

    // Room for the blur's full reach (three boxes) and a row and column of zeros for the sampling.
    const auto margin = (float) (3 * half + 2);
    originX = std::floor (bounds.getX() - margin * step);
    originY = std::floor (bounds.getY() - margin * step);
    width = (int) std::ceil ((bounds.getRight() - originX) / step + margin);
    height = (int) std::ceil ((bounds.getBottom() - originY) / step + margin);

    values.resize ((size_t) width * (size_t) height);
    {
        juce::Image mask (juce::Image::SingleChannel, width, height, true);
        {
            // The Graphics object ends with this inner scope, so the drawing is complete before
            // the pixels are read.
            juce::Graphics mg (mask);
            mg.setColour (juce::Colours::white);
            mg.fillPath (path, juce::AffineTransform::translation (-originX, -originY).scaled (1.0f / step));
        }
        const juce::Image::BitmapData bits (mask, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values[(size_t) y * (size_t) width + (size_t) x] = bits.getLinePointer (y)[x * bits.pixelStride];
    }

    std::vector<int> scratch, sums;
    std::vector<juce::uint8> source;
    // Rows and columns are independent, so each pass is a square box blur, and repeating it three
    // times brings the result close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass)
    {
        blurRows (values.data(), width, height, half, scratch);
        blurColumns (values.data(), width, height, half, source, sums);
    }
}

juce::Rectangle<int> ShadowMask::deviceBounds() const
{
    if (width == 0)
        return {};
    return juce::Rectangle<float> (originX, originY, (float) width * step, (float) height * step)
        .getSmallestIntegerContainer();
}

void ShadowMask::prepareColumns (int deviceWidth)
{
    // Maps each device column to a mask column and a weight towards the next one, measured between
    // pixel centres. With step 2 and originX 10, device column 13 gives 3.5 / 2 - 0.5 = 1.25:
    // column 1, weight 0.25. The limit of width - 2 keeps column + 1 inside the grid.
    columnOf.resize ((size_t) deviceWidth);
    weightOf.resize ((size_t) deviceWidth);
    for (int x = 0; x < deviceWidth; ++x)
    {
        // Outside the grid the mask is empty: its edge columns are zero.
        const auto u =
            juce::jlimit (0.0f, (float) juce::jmax (0, width - 2), ((float) x + 0.5f - originX) / step - 0.5f);
        columnOf[(size_t) x] = (int) u;
        weightOf[(size_t) x] = u - (float) (int) u;
    }
    for (auto& cached : widened)
    {
        // Cached rows were widened for the previous column layout, so they are marked as empty.
        cached.row = -1;
        cached.values.resize ((size_t) deviceWidth);
    }
}

void ShadowMask::blendRow (int y, int x0, int count, const std::array<float*, 4>& planes)
{
    // The vertical counterpart of the mapping in prepareColumns. Rows outside are skipped rather
    // than clamped, which also guarantees that row + 1 exists below.
    const auto v = ((float) y + 0.5f - originY) / step - 0.5f;
    if (width == 0 || v < 0.0f || v >= (float) (height - 1))
        return;

    // Mask rows are widened to device pixels once and kept while the device rows fall between them.
    const auto row = (int) v;
    const auto fy = v - (float) row;
    // Both pointers refer to cache slots, so fetching the lower row must not evict the upper one.
    // That holds while y increases after prepareColumns. With rows 5 and 6 cached, going back to
    // row 2 would replace 5, and fetching row 3 would then overwrite row 2 while upper still
    // points to it.
    const auto* upper = widenedRow (row);
    const auto* lower = widenedRow (row + 1);

    // The pixel's channels are already multiplied by the colour's alpha, so below they are scaled
    // by coverage alone.
    const auto argb = colour.getPixelARGB();
    const float source[] = { (float) argb.getBlue(), (float) argb.getGreen(), (float) argb.getRed(),
                             (float) argb.getAlpha() };
    const auto alpha = colour.getFloatAlpha();
    coverage.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
        coverage[(size_t) i] = upper[x0 + i] + (lower[x0 + i] - upper[x0 + i]) * fy;

    for (size_t k = 0; k < 4; ++k)
    {
        auto* plane = planes[k] + x0;
        for (int i = 0; i < count; ++i)
        {
            const auto c = coverage[(size_t) i];
            // Source-over blending on a 0 to 255 scale. An opaque shadow at coverage 0.25 over a
            // plane value of 100 gives 255 x 0.25 + 100 x 0.75 = 138.75 in the alpha plane.
            plane[i] = source[k] * c + plane[i] * (1.0f - alpha * c);
        }
    }
}

const float* ShadowMask::widenedRow (int row)
{
    for (auto& cached : widened)
        if (cached.row == row)
            return cached.values.data();

    // Rows are asked for from top to bottom: the slot with the lower row is done with.
    auto& slot = widened[0].row < widened[1].row ? widened[0] : widened[1];
    slot.row = row;
    const auto* source = values.data() + (size_t) row * (size_t) width;
    for (size_t x = 0; x < slot.values.size(); ++x)
    {
        const auto column = (size_t) columnOf[x];
        slot.values[x] =
            ((float) source[column] + (float) (source[column + 1] - source[column]) * weightOf[x]) * (1.0f / 255.0f);
    }
    return slot.values.data();
}

void fillWithSoftShadows (juce::Image& target, const juce::AffineTransform& toPixels,
                          std::initializer_list<SoftShadow> shadows, juce::Rectangle<int> paintedOver)
{
    std::vector<ShadowMask> masks;
    juce::Rectangle<int> reach;
    for (const auto& shadow : shadows)
    {
        masks.emplace_back (toPixels, shadow);
        // A shadow without area returns an empty rectangle, which leaves the union unchanged.
        reach = reach.getUnion (masks.back().deviceBounds());
    }

    const juce::Image::BitmapData bits (target, juce::Image::BitmapData::writeOnly);
    for (auto& mask : masks)
        mask.prepareColumns (bits.width);

    std::array<std::vector<float>, 4> planes;
    for (auto& plane : planes)
        plane.resize ((size_t) bits.width);
    const std::array<float*, 4> planePointers { planes[0].data(), planes[1].data(), planes[2].data(),
                                                planes[3].data() };

    for (int y = 0; y < bits.height; ++y)
    {
        auto* line = bits.getLinePointer (y);
        // Clears the full row first, so pixels outside the shadows' reach or under paintedOver end
        // up transparent without further work.
        std::fill (line, line + (size_t) bits.width * (size_t) bits.pixelStride, (juce::uint8) 0);
        if (y < reach.getY() || y >= reach.getBottom())
            continue;

        const auto fillSpan = [&] (int from, int to)
        {
            // Clamping to the image keeps the column indices passed to blendRow within the range
            // given to prepareColumns.
            from = juce::jmax (from, reach.getX(), 0);
            to = juce::jmin (to, reach.getRight(), bits.width);
            if (to <= from)
                return;
            // The planes are reused from row to row, so the previous row's values must go before
            // blending starts.
            for (auto& plane : planes)
                std::fill (plane.begin() + from, plane.begin() + to, 0.0f);
            // Masks are blended in list order, so a later shadow lies over an earlier one.
            for (auto& mask : masks)
                mask.blendRow (y, from, to - from, planePointers);
            // The cast requires a target in ARGB format. Adding 0.5 rounds to nearest, and the
            // planes are passed in reverse because they are stored from blue to alpha.
            for (int x = from; x < to; ++x)
                reinterpret_cast<juce::PixelARGB*> (line + (size_t) x * (size_t) bits.pixelStride)
                    ->setARGB (
                        (juce::uint8) (planes[3][(size_t) x] + 0.5f), (juce::uint8) (planes[2][(size_t) x] + 0.5f),
                        (juce::uint8) (planes[1][(size_t) x] + 0.5f), (juce::uint8) (planes[0][(size_t) x] + 0.5f));
        };

        // Rows crossing paintedOver are done as two spans. If it covers columns 20 to 80 of a
        // 100-pixel row, only 0 to 20 and 80 to 100 are blended.
        if (y >= paintedOver.getY() && y < paintedOver.getBottom())
        {
            fillSpan (0, paintedOver.getX());
            fillSpan (paintedOver.getRight(), bits.width);
        }
        else
        {
            fillSpan (0, bits.width);
        }
    }
}

} // namespace vexel::onyx
