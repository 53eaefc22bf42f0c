#include "framework/controls/OnyxPlate.h"

#include "framework/controls/Drawing.h"

#include <array>
#include <cmath>
#include <vector>

namespace vexel::onyx
{
namespace
{
// Plates are drawn in a design space 1.25 times the pixel size.
constexpr float designToPixels = 0.8f;
constexpr float designMargin = (float) plateMargin / designToPixels;

class StoneRandom
{
public:
    explicit StoneRandom (juce::uint32 seed) : state (seed) {}

    // Linear congruential step; the top 24 bits give the fraction.
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 16777216.0f;
    }

    float between (float low, float high) { return low + (high - low) * next(); }

    // A second, decorrelated draw from the same state for values that must not line up with next().
    float hashed()
    {
        auto h = state * 2654435761u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return (float) (h >> 8) / 16777216.0f;
    }

private:
    juce::uint32 state;
};

// Smooth value noise over a grid of random values, one cell every cellSize pixels.
class ValueNoise
{
public:
    ValueNoise (StoneRandom& random, int width, int height, float cellSize)
        : cell (juce::jmax (cellSize, 1.0f)), columns ((int) std::ceil ((float) width / cell) + 2),
          rows ((int) std::ceil ((float) height / cell) + 2)
    {
        values.resize ((size_t) (columns * rows));
        for (auto& v : values)
            v = random.next();

        // The horizontal cell and weight of every pixel column, worked out once.
        for (int x = 0; x < width; ++x)
        {
            const auto fx = (float) x / cell;
            cellOfColumn.push_back ((int) fx);
            weightOfColumn.push_back (smooth (fx - std::floor (fx)));
        }
    }

    /** One row of noise values, one per pixel column. */
    void sampleRow (int y, float* out) const
    {
        const auto fy = (float) y / cell;
        const auto iy = (int) fy;
        const auto ty = smooth (fy - (float) iy);
        const auto* top = values.data() + (size_t) (iy * columns);
        const auto* bottom = top + columns;

        for (size_t x = 0; x < cellOfColumn.size(); ++x)
        {
            const auto ix = (size_t) cellOfColumn[x];
            const auto tx = weightOfColumn[x];
            const auto upper = top[ix] + (top[ix + 1] - top[ix]) * tx;
            const auto lower = bottom[ix] + (bottom[ix + 1] - bottom[ix]) * tx;
            out[x] = upper + (lower - upper) * ty;
        }
    }

private:
    static float smooth (float t) { return t * t * (3.0f - 2.0f * t); }

    float cell;
    int columns, rows;
    std::vector<float> values;
    std::vector<int> cellOfColumn;
    std::vector<float> weightOfColumn;
};

juce::uint8 clampChannel (float v)
{
    return (juce::uint8) juce::jlimit (0.0f, 255.0f, v);
}

// Light added to the stone by the flow lines, accumulated per pixel before it is composited.
class FlowLayer
{
public:
    FlowLayer (int w, int h) : width (w), height (h), light ((size_t) (w * h), 0.0f), blue ((size_t) (w * h), 0.0f) {}

    // An antialiased line of the given alpha per pixel of length, laid down as bilinear splats.
    void addLine (bool toBlue, juce::Point<float> from, juce::Point<float> to, float alpha)
    {
        auto& buffer = toBlue ? blue : light;
        const auto length = from.getDistanceFrom (to);
        const auto samples = juce::jmax (1, (int) std::ceil (length * 2.0f));
        const auto weight = alpha * length / (float) samples;
        for (int k = 0; k < samples; ++k)
        {
            const auto p = from + (to - from) * (((float) k + 0.5f) / (float) samples);
            splat (buffer, p.x - 0.5f, p.y - 0.5f, weight);
        }
    }

    // A soft elliptical spot of light: alpha at the centre, easing to nothing at its rim.
    void addSpot (juce::Point<float> centre, float radiusX, float radiusY, float alpha)
    {
        const auto x0 = juce::jmax (0, (int) (centre.x - radiusX));
        const auto x1 = juce::jmin (width - 1, (int) (centre.x + radiusX));
        const auto y0 = juce::jmax (0, (int) (centre.y - radiusY));
        const auto y1 = juce::jmin (height - 1, (int) (centre.y + radiusY));
        const auto inverseX = 1.0f / radiusX, inverseY = 1.0f / radiusY;
        for (int y = y0; y <= y1; ++y)
        {
            const auto dy = ((float) y + 0.5f - centre.y) * inverseY;
            auto* row = light.data() + (size_t) (y * width);
            for (int x = x0; x <= x1; ++x)
            {
                const auto dx = ((float) x + 0.5f - centre.x) * inverseX;
                const auto inside = 1.0f - (dx * dx + dy * dy);
                if (inside > 0.0f)
                    row[x] += alpha * inside * inside;
            }
        }
    }

    float lightAt (size_t index) const { return light[index]; }
    float blueAt (size_t index) const { return blue[index]; }

private:
    void splat (std::vector<float>& buffer, float x, float y, float weight)
    {
        const auto x0 = (int) std::floor (x), y0 = (int) std::floor (y);
        const auto fx = x - (float) x0, fy = y - (float) y0;
        const auto add = [&] (int px, int py, float w)
        {
            if (px >= 0 && py >= 0 && px < width && py < height)
                buffer[(size_t) (py * width + px)] += w;
        };
        add (x0, y0, weight * (1.0f - fx) * (1.0f - fy));
        add (x0 + 1, y0, weight * fx * (1.0f - fy));
        add (x0, y0 + 1, weight * (1.0f - fx) * fy);
        add (x0 + 1, y0 + 1, weight * fx * fy);
    }

    int width, height;
    std::vector<float> light, blue;
};

// Flow lines: the banding of the stone, bending around four knots.
void traceFlowLines (FlowLayer& flow, StoneRandom& random, float w, float h, float scale)
{
    const juce::Point<float> knots[] = {
        { 0.24f * w, 0.5f * h }, { 0.62f * w, 0.35f * h }, { 0.88f * w, 0.75f * h }, { 0.45f * w, 0.95f * h }
    };
    float swirl[4];
    for (auto& s : swirl)
        s = random.between (0.6f, 1.4f) * (random.hashed() < 0.5f ? -1.0f : 1.0f);
    const auto grain = random.between (-0.35f, -0.1f);
    const auto step = 3.0f * scale;
    const auto reach = 0.18f * w;

    for (int line = 0; line < 170; ++line)
    {
        juce::Point<float> p (random.between (-0.1f, 1.0f) * w, random.next() * h);
        const auto steps = 30 + (int) (random.next() * 60.0f);
        const auto toBlue = random.hashed() >= 0.7f;
        const auto alpha = random.between (0.018f, 0.05f) * random.between (0.5f, 1.3f);

        for (int s = 0; s < steps; ++s)
        {
            juce::Point<float> v (std::cos (grain), std::sin (grain));
            for (int k = 0; k < 4; ++k)
            {
                const auto d = p - knots[k];
                const auto distanceSquared = d.x * d.x + d.y * d.y;
                const auto falloff = reach * reach / (distanceSquared + reach * reach);
                v += juce::Point<float> (-d.y, d.x) / (std::sqrt (distanceSquared) + 1.0f) * swirl[k] * falloff;
            }
            const auto len = std::sqrt (v.x * v.x + v.y * v.y);
            if (len < 1.0e-4f)
                break;
            const auto next = p + v * (step / len);
            flow.addLine (toBlue, p, next, alpha);
            p = next;
        }
    }
}

void paintBase (juce::Image& image, const FinishColours& c, StoneRandom& random, float scale)
{
    const auto cols = image.getWidth(), rows = image.getHeight();
    const ValueNoise coarse (random, cols, rows, 34.0f * scale);
    const ValueNoise fine (random, cols, rows, 7.0f * scale);

    FlowLayer flow (cols, rows);
    const auto w = (float) cols, h = (float) rows;

    // Soft clouds of lighter stone.
    for (int i = 0; i < 7; ++i)
    {
        const juce::Point<float> centre (random.next() * w, random.next() * h);
        const auto radius = random.between (0.08f, 0.3f) * w;
        const auto alpha = random.between (0.025f, 0.06f);
        flow.addSpot (centre, radius, radius * random.between (0.3f, 0.7f), alpha);
    }

    traceFlowLines (flow, random, w, h, scale);

    // The base tone depends on the diagonal position only: a table of it.
    constexpr int steps = 512;
    std::array<std::array<float, 3>, steps + 1> tones;
    for (int k = 0; k <= steps; ++k)
    {
        const auto t = (float) k / (float) steps;
        const auto tone =
            t < 0.6f ? c[0].interpolatedWith (c[1], t / 0.6f) : c[1].interpolatedWith (c[2], (t - 0.6f) / 0.4f);
        tones[(size_t) k] = { (float) tone.getRed(), (float) tone.getGreen(), (float) tone.getBlue() };
    }
    const float light[] = { (float) c[3].getRed(), (float) c[3].getGreen(), (float) c[3].getBlue() };
    const float blue[] = { (float) c[4].getRed(), (float) c[4].getGreen(), (float) c[4].getBlue() };

    std::vector<float> coarseRow ((size_t) cols), fineRow ((size_t) cols);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < rows; ++i)
    {
        coarse.sampleRow (i, coarseRow.data());
        fine.sampleRow (i, fineRow.data());
        const auto rowPart = (float) i / (float) rows * 0.45f;

        for (int j = 0; j < cols; ++j)
        {
            const auto t = (float) j / (float) cols * 0.55f + rowPart;
            const auto& tone = tones[(size_t) juce::jlimit (0, steps, (int) (t * (float) steps + 0.5f))];
            const auto l = 0.2f * (coarseRow[(size_t) j] - 0.5f) + 0.07f * (fineRow[(size_t) j] - 0.5f) +
                           0.08f * (random.next() - 0.5f);

            float rgb[] = { tone[0] * (1.0f + l), tone[1] * (1.0f + l), tone[2] * (1.0f + 0.9f * l) };
            const auto index = (size_t) (i * cols + j);
            const auto a = juce::jmin (flow.lightAt (index), 1.0f), b = juce::jmin (flow.blueAt (index), 1.0f);
            for (int k = 0; k < 3; ++k)
            {
                rgb[k] += (light[k] - rgb[k]) * a;
                rgb[k] += (blue[k] - rgb[k]) * b;
            }

            auto* pixel = reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (j, i));
            pixel->setARGB (255, clampChannel (rgb[0]), clampChannel (rgb[1]), clampChannel (rgb[2]));
        }
    }
}

void strokeSoft (juce::Graphics& g, const juce::Path& p, juce::Colour colour, float width)
{
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A wavy vein across the face: a line at a random angle, bent by a sum of sines.
juce::Path veinPath (StoneRandom& random, float w, float h, float& lengthOut)
{
    const juce::Point<float> centre (random.between (0.1f, 0.9f) * w, random.between (0.1f, 0.9f) * h);
    const auto angle = random.between (-0.55f, 0.35f);
    const auto length = random.between (0.45f, 1.1f) * w;
    const juce::Point<float> dir (std::cos (angle), std::sin (angle));
    const juce::Point<float> normal (-dir.y, dir.x);

    float freq[3], amp[3], phase[3];
    for (int k = 0; k < 3; ++k)
    {
        freq[k] = random.between (1.0f, 4.0f) * (float) (k + 1);
        amp[k] = random.between (0.01f, 0.05f) * h / (float) (k + 1);
        phase[k] = random.between (0.0f, juce::MathConstants<float>::twoPi);
    }

    juce::Path p;
    constexpr int steps = 64;
    for (int s = 0; s <= steps; ++s)
    {
        const auto u = (float) s / (float) steps;
        float offset = 0.0f;
        for (int k = 0; k < 3; ++k)
            offset += amp[k] * std::sin (freq[k] * u * juce::MathConstants<float>::twoPi + phase[k]);
        const auto pt = centre + dir * ((u - 0.5f) * length) + normal * offset;
        if (s == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    lengthOut = length;
    return p;
}

void paintFigure (juce::Image& image, const FinishColours& c, StoneRandom& random, float scale)
{
    const auto w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);

    // Veins: a faint halo under a thin bright core, some with a short branch.
    const auto veins = 4 + (int) (random.next() * 3.0f);
    for (int i = 0; i < veins; ++i)
    {
        float length = 0.0f;
        const auto vein = veinPath (random, w, h, length);
        const auto colour = random.hashed() < 0.6f ? c[3] : c[4];
        const auto alpha = random.between (0.08f, 0.18f);
        strokeSoft (g, vein, colour.withAlpha (alpha * 0.25f), random.between (3.0f, 7.0f) * scale);
        strokeSoft (g, vein, colour.withAlpha (alpha), random.between (0.5f, 1.2f) * scale);

        if (random.next() < 0.6f)
        {
            float branchLength = 0.0f;
            auto branch = veinPath (random, w * 0.4f, h * 0.6f, branchLength);
            const auto start = vein.getPointAlongPath (random.next() * length);
            branch.applyTransform (juce::AffineTransform::translation (start - branch.getPointAlongPath (0.0f)));
            strokeSoft (g, branch, colour.withAlpha (alpha * 0.7f), random.between (0.4f, 0.8f) * scale);
        }
    }

    // A few larger glints where the polish catches the light.
    for (int i = 0; i < 3; ++i)
    {
        const juce::Point<float> centre (random.next() * w, random.next() * h);
        const auto radius = random.between (4.0f, 14.0f) * scale;
        g.setGradientFill (juce::ColourGradient (c[3].withAlpha (random.between (0.05f, 0.1f)), centre,
                                                 c[3].withAlpha (0.0f), centre.translated (radius, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }
}

// One running box blur of width 2 * half + 1 along a line of n values, spaced by stride, zero outside.
void boxBlur (juce::uint8* data, int n, int stride, int half, std::vector<int>& scratch)
{
    scratch.assign ((size_t) n, 0);
    for (int k = 0; k < n; ++k)
        scratch[(size_t) k] = data[k * stride];

    // Dividing by the width as a 16-bit fixed-point multiplication.
    const auto reciprocal = 65536 / (2 * half + 1);
    int sum = 0;
    for (int k = 0; k < juce::jmin (half, n); ++k)
        sum += scratch[(size_t) k];

    for (int k = 0; k < n; ++k)
    {
        if (k + half < n)
            sum += scratch[(size_t) (k + half)];
        if (k - half - 1 >= 0)
            sum -= scratch[(size_t) (k - half - 1)];
        data[k * stride] = (juce::uint8) ((sum * reciprocal + 32768) >> 16);
    }
}

// The same running box blur down every column at once, walking the rows in memory order.
void boxBlurColumns (const juce::Image::BitmapData& bits, int half, std::vector<juce::uint8>& source)
{
    const auto w = bits.width, h = bits.height;
    const auto reciprocal = 65536 / (2 * half + 1);
    source.resize ((size_t) (w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source[(size_t) (y * w + x)] = bits.getLinePointer (y)[x * bits.pixelStride];

    std::vector<int> sums ((size_t) w, 0);
    const auto row = [&] (int y) { return source.data() + (size_t) (y * w); };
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

        auto* out = bits.getLinePointer (y);
        for (int x = 0; x < w; ++x)
            out[x * bits.pixelStride] = (juce::uint8) ((sums[(size_t) x] * reciprocal + 32768) >> 16);
    }
}

// JUCE's DropShadow repeats a three-tap blur 2 x radius times, far too slow for a plate-sized shape.
// Three running box blurs of the same spread (variance 4 x radius / 3) look alike and cost little.
// The shadow is given in design units and blended straight into the target image through
// toPixels, in device pixels: no resampling and no edge table built from the mask.
void drawSoftShadow (juce::Image& target, const juce::AffineTransform& toPixels, const juce::Path& designPath,
                     juce::Colour colour, int radius, juce::Point<float> designOffset)
{
    // A shadow this soft has no detail finer than a design pixel: it is blurred at about one mask
    // pixel per design pixel and scaled up when drawn, which keeps large render scales cheap.
    const auto pixelScale = std::sqrt (std::abs (toPixels.getDeterminant()));
    const auto factor = juce::jmax (1.0f, std::floor (pixelScale));
    const auto maskScale = pixelScale / factor;

    auto path = designPath;
    path.applyTransform (toPixels.scaled (1.0f / factor));
    const auto offset = (designOffset * maskScale).roundToInt();
    const auto spread = (float) radius * maskScale;

    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset).expanded ((int) std::ceil (spread) + 1);
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (path, juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                               (float) (offset.y - area.getY())));
    }

    const auto boxWidth = std::sqrt (16.0f * (float) radius / 3.0f * maskScale * maskScale + 1.0f);
    const auto half = juce::jmax (1, (int) std::round ((boxWidth - 1.0f) * 0.5f));
    {
        const juce::Image::BitmapData bits (mask, juce::Image::BitmapData::readWrite);
        std::vector<int> scratch;
        std::vector<juce::uint8> columns;
        for (int pass = 0; pass < 3; ++pass)
        {
            for (int y = 0; y < bits.height; ++y)
                boxBlur (bits.getLinePointer (y), bits.width, bits.pixelStride, half, scratch);
            boxBlurColumns (bits, half, columns);
        }
    }

    juce::Graphics g (target);
    g.setColour (colour);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImageTransformed (
        mask, juce::AffineTransform::translation ((float) area.getX(), (float) area.getY()).scaled (factor), true);
}
} // namespace

juce::Image renderStone (float faceWidth, float faceHeight, float scale, Finish finish, juce::uint32 seed)
{
    const auto cols = juce::jmax (1, (int) std::round (faceWidth * scale));
    const auto rows = juce::jmax (1, (int) std::round (faceHeight * scale));
    juce::Image image (juce::Image::RGB, cols, rows, false);

    const auto& c = finishColours (finish);
    StoneRandom random (seed);
    paintBase (image, c, random, scale);
    paintFigure (image, c, random, scale);
    return image;
}

juce::Image renderPlate (int width, int height, float scale, Finish finish, int variant, juce::Point<float> sheenCentre,
                         float cut)
{
    const auto imageWidth = juce::jmax (1, (int) std::round ((float) (width + 2 * plateMargin) * scale));
    const auto imageHeight = juce::jmax (1, (int) std::round ((float) (height + 2 * plateMargin) * scale));
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);

    const auto& c = finishColours (finish);
    const auto W = (float) width / designToPixels, H = (float) height / designToPixels;
    const auto pixelsPerUnit = scale * designToPixels;
    const auto seed = (juce::uint32) 1234567u - (juce::uint32) variant * 1640531535u;

    // Everything is drawn in design units through toPixels, except the shadows and the stone, which
    // go down in device pixels.
    const auto toPixels = juce::AffineTransform::translation (designMargin, designMargin).scaled (pixelsPerUnit);

    const auto outline = chamferedRect ({ 0.0f, 0.0f, W, H }, cut);
    drawSoftShadow (image, toPixels, outline, juce::Colours::black.withAlpha (0.55f), 30, {});
    drawSoftShadow (image, toPixels, chamferedRect ({ 4.0f, 8.0f, W - 8.0f, H - 8.0f }, cut),
                    juce::Colours::black.withAlpha (0.95f), 22, { 0.0f, 14.0f });

    juce::Graphics g (image);

    {
        juce::Graphics::ScopedSaveState design (g);
        g.addTransform (toPixels);

        juce::ColourGradient body (c[5], 0.0f, 0.0f, c[8], 0.35f * W, 1.4f * H, false);
        body.addColour (0.22, c[6]);
        body.addColour (0.7, c[7]);
        g.setGradientFill (body);
        g.fillPath (outline);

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

    const juce::Rectangle<float> face (3.0f, 3.0f, juce::jmax (W - 6.0f, 0.0f), juce::jmax (H - 6.0f, 0.0f));
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (chamferedRect (face, cut - 1.0f), toPixels);

        // The stone goes down pixel for pixel, its origin rounded to a device pixel.
        const auto stone = renderStone (face.getWidth(), face.getHeight(), pixelsPerUnit, finish, seed);
        const auto origin = face.getTopLeft().transformedBy (toPixels);
        g.drawImageAt (stone, juce::roundToInt (origin.x), juce::roundToInt (origin.y));

        g.addTransform (toPixels);
        const auto fw = face.getWidth(), fh = face.getHeight();
        juce::ColourGradient light (c[3].withAlpha (0.1f), 3.0f, 3.0f, c[3].withAlpha (0.0f), 0.55f * fw + 3.0f,
                                    fh + 3.0f, false);
        light.addColour (0.3, c[3].withAlpha (0.02f));
        g.setGradientFill (light);
        g.fillRect (face);

        g.setGradientFill (juce::ColourGradient (c[3].withAlpha (0.12f), 0.2f * fw + 3.0f, 3.0f - 0.4f * fh,
                                                 c[3].withAlpha (0.0f), 0.2f * fw + 3.0f + 0.5f * fw, 3.0f - 0.4f * fh,
                                                 true));
        g.fillRect (face);

        if (finish == Finish::black)
        {
            const auto clear = juce::Colours::white.withAlpha (0.0f);
            juce::ColourGradient glint (clear, 3.0f, 3.0f, clear, fw + 3.0f, fh + 3.0f, false);
            glint.addColour (0.18, clear);
            glint.addColour (0.26, juce::Colours::white.withAlpha (0.045f));
            glint.addColour (0.3, clear);
            g.setGradientFill (glint);
            g.fillRect (face);
        }

        juce::ColourGradient shade (juce::Colours::black.withAlpha (0.0f), 0.0f, 3.0f,
                                    juce::Colours::black.withAlpha (0.35f), 0.0f, fh + 3.0f, false);
        shade.addColour (0.6, juce::Colours::black.withAlpha (0.05f));
        g.setGradientFill (shade);
        g.fillRect (face);

        const auto sheen = sheenCentre / designToPixels;
        {
            juce::Graphics::ScopedSaveState squash (g);
            g.addTransform (juce::AffineTransform::scale (1.0f, 0.6f, sheen.x, sheen.y));
            juce::ColourGradient glow (juce::Colours::white.withAlpha (0.17f), sheen,
                                       juce::Colours::white.withAlpha (0.0f), sheen.translated (250.0f, 0.0f), true);
            glow.addColour (0.35, juce::Colours::white.withAlpha (0.085f));
            glow.addColour (0.7, juce::Colours::white.withAlpha (0.015f));
            g.setGradientFill (glow);
            g.fillEllipse (juce::Rectangle<float> (500.0f, 500.0f).withCentre (sheen));
        }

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
