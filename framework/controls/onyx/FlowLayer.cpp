/*
 * Records soft spots and flow lines, then adds them up into two float buffers, light and blue, for
 * whichever band of rows is asked for. traceFlowLines fills a FlowLayer by walking points through
 * a swirling field, and renderBand later replays the whole recording for each band, keeping just
 * what lands there. Recording therefore has to be finished before the first band is rendered, or
 * earlier bands would lack the later lines.
 */
#include "framework/controls/onyx/FlowLayer.h"

#include <cmath>

namespace vexel::onyx
{

void FlowLayer::renderBand (int top, int count, std::vector<float>& light, std::vector<float>& blue) const
{
    light.assign ((size_t) (width * count), 0.0f);
    blue.assign ((size_t) (width * count), 0.0f);
    const auto bottom = top + count;

    for (const auto& spot : spots)
    {
        // The box around the ellipse is cut to the image and the band. Its corners lie outside the
        // ellipse, where the jmax below turns the negative result into no light.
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
                // The squared falloff flattens out at the rim, so no edge shows: halfway out it is
                // 0.75 * 0.75 = 0.5625 of alpha. Overlaps add up and may pass 1, which the caller
                // has to limit.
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
            // Samples sit at most half a pixel apart and share out alpha times length, so
            // brightness doesn't depend on their number: 3 pixels at alpha 0.04 make 6 samples of
            // 0.02. The minimum of one avoids dividing by zero for a segment of no length.
            const auto samples = juce::jmax (1, (int) std::ceil (length * 2.0f));
            const auto weight = line.alpha * length / (float) samples;
            for (int n = 0; n < samples; ++n)
            {
                const auto p = from + (to - from) * (((float) n + 0.5f) / (float) samples);
                // Taking off 0.5 puts pixel centres on whole numbers, so a point at 10.5 falls
                // entirely on pixel 10. Segments aren't clipped to the band, so neighbouring bands
                // place the same samples and meet without a seam.
                splat (buffer, top, bottom, p.x - 0.5f, p.y - 0.5f, weight);
            }
        }
    }
}

// Shares weight among the four nearest pixels so that the shares add up to it: fx = 0.25 and fy =
// 0.5 give 0.375, 0.125, 0.375 and 0.125. Pixels outside the band or the image are dropped.
void FlowLayer::splat (std::vector<float>& buffer, int top, int bottom, float x, float y, float weight) const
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
    // Room for each line's start and up to maxSteps further points. maxSteps limits nothing else,
    // so it should follow any change to the step count drawn below.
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
                // Full pull at the knot, half of it at a distance of reach.
                const auto falloff = reach * reach / (distanceSquared + reach * reach);
                // The offset from the knot turned by a right angle makes the line circle it, one
                // way or the other by the sign of swirl. The + 1 avoids dividing by zero at the
                // knot itself.
                v += juce::Point<float> (-d.y, d.x) / (std::sqrt (distanceSquared) + 1.0f) * swirl[k] * falloff;
            }
            const auto len = std::sqrt (v.x * v.x + v.y * v.y);
            // Where the pulls cancel out there is no direction to follow, so the line ends with
            // the points it has.
            if (len < 1.0e-4f)
                break;
            const auto next = p + v * (step / len);
            flow.lineTo (next);
            p = next;
        }
    }
}

} // namespace vexel::onyx
