#include "framework/controls/OnyxPlate.h"

#include "framework/controls/Drawing.h"

#include <algorithm>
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
        state = state * multiplier + increment;
        return (float) (state >> 8) / 16777216.0f;
    }

    float between (float low, float high) { return low + (high - low) * next(); }

    // The next n values of next(), worked out as four interleaved sequences so that the steps do
    // not wait on each other.
    void fill (float* out, int n)
    {
        // Four steps at once: state' = a4 * state + c4 (mod 2^32).
        constexpr auto a2 = multiplier * multiplier, c2 = multiplier * increment + increment;
        constexpr auto a4 = a2 * a2, c4 = a2 * c2 + c2;
        int k = 0;
        if (n >= 4)
        {
            juce::uint32 lanes[4];
            for (auto& lane : lanes)
                lane = (state = state * multiplier + increment);

            for (; k + 4 <= n; k += 4)
            {
                for (int i = 0; i < 4; ++i)
                    out[k + i] = (float) (lanes[i] >> 8) / 16777216.0f;
                state = lanes[3];
                for (auto& lane : lanes)
                    lane = lane * a4 + c4;
            }
        }
        for (; k < n; ++k)
            out[k] = next();
    }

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
    static constexpr juce::uint32 multiplier = 1664525u, increment = 1013904223u;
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

        // The horizontal weight of every pixel column, and where each run of columns in one cell
        // ends, worked out once.
        for (int x = 0; x < width; ++x)
        {
            const auto fx = (float) x / cell;
            const auto cellIndex = (size_t) fx;
            if (cellIndex >= runEnds.size())
                runEnds.resize (cellIndex + 1, (size_t) x);
            runEnds[cellIndex] = (size_t) x + 1;
            weightOfColumn.push_back (smooth (fx - std::floor (fx)));
        }
    }

    /** One row of noise values, one per pixel column. */
    void sampleRow (int y, float* out)
    {
        const auto fy = (float) y / cell;
        const auto iy = (int) fy;
        const auto ty = smooth (fy - (float) iy);
        const auto* top = values.data() + (size_t) (iy * columns);
        const auto* bottom = top + columns;

        // Down on the grid first, then across for every pixel.
        across.resize ((size_t) columns);
        for (int c = 0; c < columns; ++c)
            across[(size_t) c] = top[c] + (bottom[c] - top[c]) * ty;

        size_t x = 0;
        for (size_t ix = 0; ix < runEnds.size(); ++ix)
        {
            const auto left = across[ix], change = across[ix + 1] - across[ix];
            for (; x < runEnds[ix]; ++x)
                out[x] = left + change * weightOfColumn[x];
        }
    }

private:
    static float smooth (float t) { return t * t * (3.0f - 2.0f * t); }

    float cell;
    int columns, rows;
    std::vector<float> values;
    std::vector<size_t> runEnds;
    std::vector<float> weightOfColumn;
    std::vector<float> across;
};

// Light added to the stone by soft spots and the flow lines. They are recorded first and laid down
// a band of rows at a time, so that the buffers stay small and in cache.
class FlowLayer
{
public:
    explicit FlowLayer (int w) : width (w) {}

    void reserve (size_t lineCount, size_t pointCount)
    {
        lines.reserve (lineCount);
        points.reserve (pointCount);
    }

    // Starts a flow line at start: the segments added next join up from there, antialiased, with
    // the given alpha per pixel of length, and are laid down as bilinear splats.
    void startLine (juce::Point<float> start, bool toBlue, float alpha)
    {
        lines.push_back ({ points.size(), 0, alpha, toBlue, start.y, start.y });
        points.push_back (start);
    }

    void lineTo (juce::Point<float> to)
    {
        auto& line = lines.back();
        ++line.segments;
        line.top = juce::jmin (line.top, to.y);
        line.bottom = juce::jmax (line.bottom, to.y);
        points.push_back (to);
    }

    // A soft elliptical spot of light: alpha at the centre, easing to nothing at its rim.
    void addSpot (juce::Point<float> centre, float radiusX, float radiusY, float alpha)
    {
        spots.push_back ({ centre, radiusX, radiusY, alpha });
    }

    /** Works out rows [top, top + count) of the light and blue layers, width values a row. */
    void renderBand (int top, int count, std::vector<float>& light, std::vector<float>& blue) const
    {
        light.assign ((size_t) (width * count), 0.0f);
        blue.assign ((size_t) (width * count), 0.0f);
        const auto bottom = top + count;

        for (const auto& spot : spots)
        {
            const auto x0 = juce::jmax (0, (int) (spot.centre.x - spot.radiusX));
            const auto x1 = juce::jmin (width - 1, (int) (spot.centre.x + spot.radiusX));
            const auto y0 = juce::jmax (top, (int) (spot.centre.y - spot.radiusY));
            const auto y1 = juce::jmin (bottom - 1, (int) (spot.centre.y + spot.radiusY));
            const auto inverseX = 1.0f / spot.radiusX, inverseY = 1.0f / spot.radiusY;
            for (int y = y0; y <= y1; ++y)
            {
                const auto dy = ((float) y + 0.5f - spot.centre.y) * inverseY;
                auto* row = light.data() + (size_t) ((y - top) * width);
                for (int x = x0; x <= x1; ++x)
                {
                    const auto dx = ((float) x + 0.5f - spot.centre.x) * inverseX;
                    const auto inside = juce::jmax (0.0f, 1.0f - (dx * dx + dy * dy));
                    row[x] += spot.alpha * inside * inside;
                }
            }
        }

        // Splats reach one pixel below their sample point.
        const auto misses = [top, bottom] (float lowest, float highest)
        { return highest + 0.5f < (float) top || lowest - 1.5f >= (float) bottom; };

        for (const auto& line : lines)
        {
            if (misses (line.top, line.bottom))
                continue;

            auto& buffer = line.toBlue ? blue : light;
            for (size_t k = 0; k < line.segments; ++k)
            {
                const auto from = points[line.firstPoint + k], to = points[line.firstPoint + k + 1];
                if (misses (juce::jmin (from.y, to.y), juce::jmax (from.y, to.y)))
                    continue;

                const auto length = from.getDistanceFrom (to);
                const auto samples = juce::jmax (1, (int) std::ceil (length * 2.0f));
                const auto weight = line.alpha * length / (float) samples;
                for (int n = 0; n < samples; ++n)
                {
                    const auto p = from + (to - from) * (((float) n + 0.5f) / (float) samples);
                    splat (buffer, top, bottom, p.x - 0.5f, p.y - 0.5f, weight);
                }
            }
        }
    }

private:
    void splat (std::vector<float>& buffer, int top, int bottom, float x, float y, float weight) const
    {
        const auto x0 = (int) std::floor (x), y0 = (int) std::floor (y);
        const auto fx = x - (float) x0, fy = y - (float) y0;
        const auto add = [&] (int px, int py, float w)
        {
            if (px >= 0 && py >= top && px < width && py < bottom)
                buffer[(size_t) ((py - top) * width + px)] += w;
        };
        add (x0, y0, weight * (1.0f - fx) * (1.0f - fy));
        add (x0 + 1, y0, weight * fx * (1.0f - fy));
        add (x0, y0 + 1, weight * (1.0f - fx) * fy);
        add (x0 + 1, y0 + 1, weight * fx * fy);
    }

    struct Line
    {
        size_t firstPoint, segments;
        float alpha;
        bool toBlue;
        float top, bottom;
    };

    struct Spot
    {
        juce::Point<float> centre;
        float radiusX, radiusY, alpha;
    };

    int width;
    std::vector<Line> lines;
    std::vector<juce::Point<float>> points;
    std::vector<Spot> spots;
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

    constexpr int lineCount = 170, maxSteps = 90;
    flow.reserve ((size_t) lineCount, (size_t) (lineCount * (maxSteps + 1)));
    for (int line = 0; line < lineCount; ++line)
    {
        juce::Point<float> p (random.between (-0.1f, 1.0f) * w, random.next() * h);
        const auto steps = 30 + (int) (random.next() * 60.0f);
        const auto toBlue = random.hashed() >= 0.7f;
        const auto alpha = random.between (0.018f, 0.05f) * random.between (0.5f, 1.3f);
        flow.startLine (p, toBlue, alpha);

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
            flow.lineTo (next);
            p = next;
        }
    }
}

void paintBase (juce::Image& image, const FinishColours& c, StoneRandom& random, float scale)
{
    const auto cols = image.getWidth(), rows = image.getHeight();
    ValueNoise coarse (random, cols, rows, 34.0f * scale);
    ValueNoise fine (random, cols, rows, 7.0f * scale);

    FlowLayer flow (cols);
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

    // The base tone depends on the diagonal position t only: c0 to c1 over the first 0.6, then on to c2.
    const auto channels = [] (juce::Colour colour) {
        return std::array<float, 3> { (float) colour.getRed(), (float) colour.getGreen(), (float) colour.getBlue() };
    };
    const auto tone0 = channels (c[0]), tone1 = channels (c[1]), tone2 = channels (c[2]);
    const auto light = channels (c[3]), blue = channels (c[4]);

    std::vector<float> coarseRow ((size_t) cols), fineRow ((size_t) cols), grain ((size_t) cols);
    std::vector<float> columnPart ((size_t) cols), lift ((size_t) cols);
    std::array<std::vector<float>, 3> rgb;
    for (auto& channel : rgb)
        channel.resize ((size_t) cols);
    for (int j = 0; j < cols; ++j)
        columnPart[(size_t) j] = (float) j / (float) cols * 0.55f;

    std::vector<float> lightBand, blueBand;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    constexpr int bandRows = 16;
    for (int top = 0; top < rows; top += bandRows)
    {
        const auto count = juce::jmin (bandRows, rows - top);
        flow.renderBand (top, count, lightBand, blueBand);
        // Where light piles up it is simply full.
        for (auto* band : { &lightBand, &blueBand })
            for (auto& v : *band)
                v = std::min (v, 1.0f);

        for (int i = top; i < top + count; ++i)
        {
            coarse.sampleRow (i, coarseRow.data());
            fine.sampleRow (i, fineRow.data());
            random.fill (grain.data(), cols);
            for (int j = 0; j < cols; ++j)
                lift[(size_t) j] = 0.2f * (coarseRow[(size_t) j] - 0.5f) + 0.07f * (fineRow[(size_t) j] - 0.5f) +
                                   0.08f * (grain[(size_t) j] - 0.5f);

            const auto rowPart = (float) i / (float) rows * 0.45f;
            const auto* lightRow = lightBand.data() + (size_t) ((i - top) * cols);
            const auto* blueRow = blueBand.data() + (size_t) ((i - top) * cols);
            // Whole rows, one channel at a time, in plain arithmetic (std::min and std::max rather than
            // branches), so that the compiler vectorises it.
            for (size_t k = 0; k < 3; ++k)
            {
                // Blue carries 0.9 of the lift.
                const auto liftShare = k == 2 ? 0.9f : 1.0f;
                const auto firstSlope = (tone1[k] - tone0[k]) / 0.6f, secondSlope = (tone2[k] - tone1[k]) / 0.4f;
                auto* out = rgb[k].data();
                for (int j = 0; j < cols; ++j)
                {
                    const auto t = columnPart[(size_t) j] + rowPart;
                    auto v = (tone0[k] + firstSlope * std::min (t, 0.6f) + secondSlope * std::max (t - 0.6f, 0.0f)) *
                             (1.0f + liftShare * lift[(size_t) j]);
                    v += (light[k] - v) * lightRow[j];
                    v += (blue[k] - v) * blueRow[j];
                    out[j] = std::min (255.0f, std::max (0.0f, v));
                }
            }

            auto* line = pixels.getLinePointer (i);
            for (int j = 0; j < cols; ++j)
                reinterpret_cast<juce::PixelRGB*> (line + j * pixels.pixelStride)
                    ->setARGB (255, (juce::uint8) rgb[0][(size_t) j], (juce::uint8) rgb[1][(size_t) j],
                               (juce::uint8) rgb[2][(size_t) j]);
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

// One running box blur of width 2 * half + 1 along every row of a w x h grid, zero outside.
void blurRows (juce::uint8* data, int w, int h, int half, std::vector<int>& scratch)
{
    // Dividing by the width as a 16-bit fixed-point multiplication.
    const auto reciprocal = 65536 / (2 * half + 1);
    scratch.resize ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        auto* line = data + (size_t) y * (size_t) w;
        std::copy (line, line + w, scratch.begin());
        int sum = 0;
        for (int k = 0; k < juce::jmin (half, w); ++k)
            sum += scratch[(size_t) k];

        for (int k = 0; k < w; ++k)
        {
            if (k + half < w)
                sum += scratch[(size_t) (k + half)];
            if (k - half - 1 >= 0)
                sum -= scratch[(size_t) (k - half - 1)];
            line[k] = (juce::uint8) ((sum * reciprocal + 32768) >> 16);
        }
    }
}

// The same running box blur down every column at once, walking the rows in memory order.
void blurColumns (juce::uint8* data, int w, int h, int half, std::vector<juce::uint8>& source, std::vector<int>& sums)
{
    const auto reciprocal = 65536 / (2 * half + 1);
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

// A drop shadow of a path in design units: its colour, the blur radius of JUCE's DropShadow it stands
// in for, and its offset in design units.
struct SoftShadow
{
    juce::Path designPath;
    juce::Colour colour;
    int radius;
    juce::Point<float> designOffset;
};

// A shadow's coverage, blurred on a grid coarser than the device pixels. JUCE's DropShadow repeats
// a three-tap blur 2 x radius times, far too slow for a plate-sized shape; three running box blurs
// of the same spread (variance 4 x radius / 3 design units squared) look alike. A blur that wide has
// no detail finer than a few mask pixels, so it is done at about seven mask pixels per box and
// scaled up bilinearly: the cost no longer grows with the render scale.
class ShadowMask
{
public:
    ShadowMask (const juce::AffineTransform& toPixels, const SoftShadow& shadow) : colour (shadow.colour)
    {
        const auto radius = (float) juce::jmax (1, shadow.radius);
        const auto pixelScale = std::sqrt (std::abs (toPixels.getDeterminant()));

        // A box of 2 x 3 + 1 mask pixels: three of them give the wanted variance exactly when the
        // mask has this many pixels per design unit.
        constexpr int preferredHalf = 3;
        constexpr auto boxSquared = (float) ((2 * preferredHalf + 1) * (2 * preferredHalf + 1));
        auto maskScale = std::sqrt (3.0f * (boxSquared - 1.0f) / (16.0f * radius));
        half = preferredHalf;
        if (maskScale >= pixelScale || pixelScale <= 0.0f)
        {
            // Small render scales blur at device resolution with the nearest box width.
            maskScale = juce::jmax (pixelScale, 1.0e-3f);
            const auto boxWidth = std::sqrt (16.0f * radius / 3.0f * maskScale * maskScale + 1.0f);
            half = juce::jmax (1, (int) std::round ((boxWidth - 1.0f) * 0.5f));
        }
        step = pixelScale > 0.0f ? pixelScale / maskScale : 1.0f;

        auto path = shadow.designPath;
        path.applyTransform (juce::AffineTransform::translation (shadow.designOffset).followedBy (toPixels));
        const auto bounds = path.getBounds();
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
        for (int pass = 0; pass < 3; ++pass)
        {
            blurRows (values.data(), width, height, half, scratch);
            blurColumns (values.data(), width, height, half, source, sums);
        }
    }

    /** The device pixels the shadow reaches. */
    juce::Rectangle<int> deviceBounds() const
    {
        if (width == 0)
            return {};
        return juce::Rectangle<float> (originX, originY, (float) width * step, (float) height * step)
            .getSmallestIntegerContainer();
    }

    /** Lays the shadow over the device pixels [x0, x0 + count) of device row y. The row is held as
        four planes of premultiplied blue, green, red and alpha, indexed by device column. */
    void blendRow (int y, int x0, int count, const std::array<float*, 4>& planes)
    {
        const auto v = ((float) y + 0.5f - originY) / step - 0.5f;
        if (width == 0 || v < 0.0f || v >= (float) (height - 1))
            return;

        // Mask rows are widened to device pixels once and kept while the device rows fall between them.
        const auto row = (int) v;
        const auto fy = v - (float) row;
        const auto* upper = widenedRow (row);
        const auto* lower = widenedRow (row + 1);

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
                plane[i] = source[k] * c + plane[i] * (1.0f - alpha * c);
            }
        }
    }

    /** Sets the device columns [0, deviceWidth) that rows are widened to. */
    void prepareColumns (int deviceWidth)
    {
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
            cached.row = -1;
            cached.values.resize ((size_t) deviceWidth);
        }
    }

private:
    // Mask row `row` widened to device columns, kept in one of two slots.
    const float* widenedRow (int row)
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
            slot.values[x] = ((float) source[column] + (float) (source[column + 1] - source[column]) * weightOf[x]) *
                             (1.0f / 255.0f);
        }
        return slot.values.data();
    }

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

// Fills a premultiplied ARGB image with soft shadows laid one over the other, through toPixels
// (design units to device pixels), and transparency elsewhere. Every pixel is written and none read,
// so the image need not be cleared first. Pixels inside paintedOver are left transparent: the
// caller covers them opaquely afterwards.
void fillWithSoftShadows (juce::Image& target, const juce::AffineTransform& toPixels,
                          std::initializer_list<SoftShadow> shadows, juce::Rectangle<int> paintedOver)
{
    std::vector<ShadowMask> masks;
    juce::Rectangle<int> reach;
    for (const auto& shadow : shadows)
    {
        masks.emplace_back (toPixels, shadow);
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
        std::fill (line, line + (size_t) bits.width * (size_t) bits.pixelStride, (juce::uint8) 0);
        if (y < reach.getY() || y >= reach.getBottom())
            continue;

        const auto fillSpan = [&] (int from, int to)
        {
            from = juce::jmax (from, reach.getX(), 0);
            to = juce::jmin (to, reach.getRight(), bits.width);
            if (to <= from)
                return;
            for (auto& plane : planes)
                std::fill (plane.begin() + from, plane.begin() + to, 0.0f);
            for (auto& mask : masks)
                mask.blendRow (y, from, to - from, planePointers);
            for (int x = from; x < to; ++x)
                reinterpret_cast<juce::PixelARGB*> (line + (size_t) x * (size_t) bits.pixelStride)
                    ->setARGB (
                        (juce::uint8) (planes[3][(size_t) x] + 0.5f), (juce::uint8) (planes[2][(size_t) x] + 0.5f),
                        (juce::uint8) (planes[1][(size_t) x] + 0.5f), (juce::uint8) (planes[0][(size_t) x] + 0.5f));
        };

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

// The whole pixels inside a rectangle given in device pixels, less one pixel of safety on each side.
juce::Rectangle<int> pixelsWellInside (juce::Rectangle<float> r)
{
    const auto x0 = (int) std::ceil (r.getX()) + 1, y0 = (int) std::ceil (r.getY()) + 1;
    const auto x1 = (int) std::floor (r.getRight()) - 1, y1 = (int) std::floor (r.getBottom()) - 1;
    return x1 > x0 && y1 > y0 ? juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0) : juce::Rectangle<int>();
}

// A light or shade laid over the stone: one colour whose alpha runs through stops as JUCE's
// ColourGradient would, linear from `from` to `to` or radial around `from` out to `to`, with
// vertical distances divided by squash.
class FaceLight
{
public:
    /** The stops run from t = 0 to t = 1 in order. */
    FaceLight (juce::Colour c, juce::Point<float> from, juce::Point<float> to, bool isRadial,
               std::initializer_list<std::pair<float, float>> stops, float squash = 1.0f)
        : colour { c.getFloatRed() * 255.0f, c.getFloatGreen() * 255.0f, c.getFloatBlue() * 255.0f }, origin (from),
          radial (isRadial), verticalScale (1.0f / squash)
    {
        const auto span = to - from;
        if (radial)
        {
            direction = { 1.0f / juce::jmax (1.0e-6f, span.getDistanceFromOrigin()), 0.0f };
        }
        else
        {
            const auto lengthSquared = juce::jmax (1.0e-12f, span.x * span.x + span.y * span.y);
            direction = span / lengthSquared;
        }

        // The ramp as its value at 0, its first slope, and the change of slope at each later stop.
        jassert (stops.size() >= 2 && stops.size() <= kinks.size() + 1);
        const auto* stop = stops.begin();
        startAlpha = stop->second;
        endAlpha = (stops.end() - 1)->second;
        float slope = 0.0f;
        for (; stop + 1 != stops.end() && kinkCount < kinks.size(); ++stop)
        {
            const auto gap = juce::jmax (1.0e-6f, (stop + 1)->first - stop->first);
            const auto next = ((stop + 1)->second - stop->second) / gap;
            if (next != slope)
                kinks[kinkCount++] = { stop->first, next - slope };
            slope = next;
        }
    }

    /** Blends into one row of colour values at design height y, the design x of each pixel given in
        increasing order; t and alpha are scratch room for count values each. */
    void apply (float y, const float* xs, int count, float* t, float* alpha, float* red, float* green,
                float* blue) const
    {
        // Only pixels short of the far end need working out when the ramp ends in nothing there.
        int first = 0, last = count;
        const auto dy = y - origin.y;
        if (radial)
        {
            const auto sy = dy * verticalScale;
            const auto radius = 1.0f / direction.x;
            if (endAlpha == 0.0f)
            {
                if (std::abs (sy) >= radius)
                    return;
                const auto reach = std::sqrt (radius * radius - sy * sy);
                first = (int) (std::lower_bound (xs, xs + count, origin.x - reach) - xs);
                last = (int) (std::upper_bound (xs, xs + count, origin.x + reach) - xs);
            }
            // The one square root per pixel: kept apart so that the passes below vectorise.
            for (int i = first; i < last; ++i)
            {
                const auto dx = xs[i] - origin.x;
                t[i] = std::sqrt (dx * dx + sy * sy) * direction.x;
            }
        }
        else
        {
            const auto rowPart = dy * direction.y - origin.x * direction.x;
            for (int i = first; i < last; ++i)
                t[i] = xs[i] * direction.x + rowPart;
        }

        for (int i = first; i < last; ++i)
        {
            t[i] = std::min (1.0f, std::max (0.0f, t[i]));
            alpha[i] = startAlpha;
        }
        for (size_t k = 0; k < kinkCount; ++k)
        {
            const auto at = kinks[k].first, change = kinks[k].second;
            for (int i = first; i < last; ++i)
                alpha[i] += change * std::max (0.0f, t[i] - at);
        }
        for (int i = first; i < last; ++i)
        {
            red[i] += (colour[0] - red[i]) * alpha[i];
            green[i] += (colour[1] - green[i]) * alpha[i];
            blue[i] += (colour[2] - blue[i]) * alpha[i];
        }
    }

private:
    float colour[3];
    juce::Point<float> origin, direction;
    bool radial;
    float verticalScale;
    float startAlpha = 0.0f, endAlpha = 0.0f;
    std::array<std::pair<float, float>, 4> kinks {};
    size_t kinkCount = 0;
};

// Lays the lights over an opaque RGB image whose pixel (0, 0) sits at device pixel origin, with
// toDesign taking device pixels to design units (a scale and translation).
void lightFace (juce::Image& image, juce::Point<int> origin, const juce::AffineTransform& toDesign,
                const std::vector<FaceLight>& lights)
{
    const auto w = image.getWidth(), h = image.getHeight();
    std::vector<float> xs ((size_t) w), t ((size_t) w), alpha ((size_t) w), red ((size_t) w), green ((size_t) w),
        blue ((size_t) w);
    for (int j = 0; j < w; ++j)
        xs[(size_t) j] = ((float) (origin.x + j) + 0.5f) * toDesign.mat00 + toDesign.mat02;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int i = 0; i < h; ++i)
    {
        auto* line = pixels.getLinePointer (i);
        for (int j = 0; j < w; ++j)
        {
            const auto* pixel = reinterpret_cast<const juce::PixelRGB*> (line + j * pixels.pixelStride);
            red[(size_t) j] = pixel->getRed();
            green[(size_t) j] = pixel->getGreen();
            blue[(size_t) j] = pixel->getBlue();
        }

        const auto y = ((float) (origin.y + i) + 0.5f) * toDesign.mat11 + toDesign.mat12;
        for (const auto& light : lights)
            light.apply (y, xs.data(), w, t.data(), alpha.data(), red.data(), green.data(), blue.data());

        for (int j = 0; j < w; ++j)
        {
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (line + j * pixels.pixelStride);
            pixel->setARGB (255, (juce::uint8) (red[(size_t) j] + 0.5f), (juce::uint8) (green[(size_t) j] + 0.5f),
                            (juce::uint8) (blue[(size_t) j] + 0.5f));
        }
    }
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
