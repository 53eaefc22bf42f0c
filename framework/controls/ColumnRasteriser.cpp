/*
 * Turns a path into coverage levels held in a ring of columns. cover has accumulate flatten the
 * path, addLine cut each edge at the column borders and addPiece add signed area to the cells; it
 * then sums each touched column downwards into levels. The cells must be all zero when a path
 * comes in, so cover clears those it reads and resets the touched range. In a Coverage, levels
 * count only between a column's top and bottom; outside them old values may remain.
 */
#include "framework/controls/ColumnRasteriser.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vexel
{

void ColumnRasteriser::Coverage::reset (int newWidth, int newHeight)
{
    width = juce::jmax (0, newWidth);
    height = juce::jmax (0, newHeight);
    origin = 0;
    data.assign ((size_t) width * (size_t) height, 0);
    tops.assign ((size_t) width, 0);
    bottoms.assign ((size_t) width, 0);
}

// With width 5 and origin 3, scrolling by 2 empties slots 3 and 4 and moves origin to 0, so the
// former column 2 is now column 0. Only the row ranges are cleared, not the levels.
void ColumnRasteriser::Coverage::scroll (int columns)
{
    if (width <= 0 || columns <= 0)
        return;
    if (columns >= width)
    {
        std::fill (bottoms.begin(), bottoms.end(), 0);
        std::fill (tops.begin(), tops.end(), 0);
        return;
    }
    // The columns that fall off at the left become the empty ones at the right.
    for (int x = 0; x < columns; ++x)
        tops[index (x)] = bottoms[index (x)] = 0;
    origin = (origin + columns) % width;
}

void ColumnRasteriser::accumulate (int newWidth, int newHeight, juce::Point<float> origin, const juce::Path& path,
                                   const juce::AffineTransform& transform)
{
    if (newWidth != width || newHeight != height)
    {
        width = newWidth;
        height = newHeight;
        // An edge lying on the bottom limit writes cells height and height + 1, so both extra
        // cells are needed.
        depth = height + 2;
        cells.assign ((size_t) width * (size_t) depth, 0.0f);
        touchedTop.assign ((size_t) width, INT_MAX);
        touchedBottom.assign ((size_t) width, -1);
    }

    for (juce::PathFlatteningIterator it (path, transform); it.next();)
        addLine (it.x1 - origin.x, it.y1 - origin.y, it.x2 - origin.x, it.y2 - origin.y);
}

void ColumnRasteriser::cover (Coverage& coverage, int firstColumn, const juce::Path& path,
                              const juce::AffineTransform& transform)
{
    const auto w = coverage.getWidth(), h = coverage.getHeight();
    firstColumn = juce::jlimit (0, w, firstColumn);
    if (w <= 0 || h <= 0 || firstColumn >= w)
        return;

    // Only the columns from firstColumn on: the rasteriser's origin moves there.
    accumulate (w - firstColumn, h, { (float) firstColumn, 0.0f }, path, transform);

    for (int c = 0; c < width; ++c)
    {
        const auto slot = coverage.index (firstColumn + c);
        auto* levels = coverage.data.data() + slot * (size_t) h;
        auto& top = coverage.tops[slot];
        auto& bottom = coverage.bottoms[slot];
        top = bottom = 0;

        auto& first = touchedTop[(size_t) c];
        auto& last = touchedBottom[(size_t) c];
        if (last < 0)
            continue;

        auto* column = cells.data() + (size_t) c * (size_t) depth;
        float sum = 0.0f;
        int lit = INT_MAX, litEnd = 0;
        for (int i = first; i <= last; ++i)
        {
            // The running sum is the signed area covered in row i: 0.5 gives level 128, and 1 or
            // more is capped at 255.
            sum += column[i];
            column[i] = 0.0f;
            if (i >= h)
                continue;
            const auto level = std::min (255, (int) (std::abs (sum) * 256.0f));
            levels[i] = (juce::uint8) level;
            if (level > 0)
            {
                lit = std::min (lit, i);
                litEnd = i + 1;
            }
        }
        if (lit < litEnd)
        {
            top = lit;
            bottom = litEnd;
        }
        first = INT_MAX;
        last = -1;
    }
}

// An edge without width adds no area, so vertical ones are dropped at once.
void ColumnRasteriser::addLine (float x0, float y0, float x1, float y1)
{
    // An edge adds, to every column it crosses, the signed area between it and the column's
    // bottom, spread over the cells it passes (the accumulation scheme of font renderers, turned
    // on its side so that the running sum goes down a column).
    if (! (std::abs (x1 - x0) > 1.0e-6f))
        return;

    // Edges running left and right get opposite signs, so a shape's lower edge cancels what its
    // upper edge began.
    float direction = 1.0f;
    if (x0 > x1)
    {
        std::swap (x0, x1);
        std::swap (y0, y1);
        direction = -1.0f;
    }

    const auto slope = (y1 - y0) / (x1 - x0);
    const auto bottom = (float) height;
    // An edge entering from the left is moved along its slope to x = 0; columns are independent,
    // so the part outside can be dropped.
    auto y = x0 < 0.0f ? y0 - x0 * slope : y0;
    const auto firstColumn = std::max (0, (int) std::floor (x0));
    const auto endColumn = std::min (width, (int) std::ceil (x1));

    for (int c = firstColumn; c < endColumn; ++c)
    {
        const auto dx = std::min ((float) (c + 1), x1) - std::max ((float) c, x0);
        const auto yNext = y + slope * dx;
        const auto d = dx * direction;

        if (y >= 0.0f && y <= bottom && yNext >= 0.0f && yNext <= bottom)
        {
            addPiece (c, y, yNext, d);
        }
        else
        {
            // Whatever lies above or below the clip counts at its edge, so that the sums inside
            // stay right: split the step where it leaves the clip.
            float cuts[4] = { 0.0f, 1.0f, 1.0f, 1.0f };
            // Each limit adds at most one cut. From y = -2 to yNext = 12 with bottom 10, the cuts
            // are 0, 1/7, 6/7 and 1; clamping then turns the outer pieces into flat ones on the
            // limits.
            int n = 1;
            for (const auto limit : { 0.0f, bottom })
                if ((y < limit) != (yNext < limit))
                    cuts[n++] = (limit - y) / (yNext - y);
            cuts[n] = 1.0f;
            if (n == 3 && cuts[1] > cuts[2])
                std::swap (cuts[1], cuts[2]);

            for (int k = 0; k < n; ++k)
            {
                const auto ya = juce::jlimit (0.0f, bottom, y + (yNext - y) * cuts[k]);
                const auto yb = juce::jlimit (0.0f, bottom, y + (yNext - y) * cuts[k + 1]);
                addPiece (c, ya, yb, d * (cuts[k + 1] - cuts[k]));
            }
        }
        y = yNext;
    }
}

void ColumnRasteriser::addPiece (int c, float a, float b, float d)
{
    // a and b lie in [0, height]: truncation is floor.
    const auto lo = std::min (a, b), hi = std::max (a, b);
    const auto i0 = (int) lo;
    auto* column = cells.data() + (size_t) c * (size_t) depth;
    auto& first = touchedTop[(size_t) c];
    auto& last = touchedBottom[(size_t) c];

    if (hi <= (float) (i0 + 1))
    {
        // Within one cell, the common case of a shallow edge.
        const auto mid = 0.5f * (a + b) - (float) i0;
        // A flat piece at 3.25 with d = 1 adds 0.75 to cell 3 and 0.25 to cell 4, so the sum is 1
        // from row 4 down.
        column[i0] += d - d * mid;
        column[i0 + 1] += d * mid;
        first = std::min (first, i0);
        last = std::max (last, i0 + 1);
        return;
    }

    const auto loFloor = (float) i0;
    const auto i1 = (int) std::ceil (hi);
    const auto hiCeil = (float) i1;
    const auto s = 1.0f / (hi - lo);
    const auto f0 = lo - loFloor;
    // a0 is the share covered in the first row, am the share still missing in the last. From 0 to
    // 2 with d = 1 the cells get 0.25, 0.5 and 0.25, which sum to 0.25, 0.75 and 1.
    const auto a0 = 0.5f * s * (1.0f - f0) * (1.0f - f0);
    const auto f1 = hi - hiCeil + 1.0f;
    const auto am = 0.5f * s * f1 * f1;
    column[i0] += d * a0;
    if (i1 == i0 + 2)
    {
        column[i0 + 1] += d * (1.0f - a0 - am);
    }
    else
    {
        const auto a1 = s * (1.5f - f0);
        column[i0 + 1] += d * (a1 - a0);
        for (int i = i0 + 2; i < i1 - 1; ++i)
            column[i] += d * s;
        // a2 is the share reached by row i1 - 2 (0.625 for 0 to 4); this cell and the next bring
        // the total to d.
        const auto a2 = a1 + (float) (i1 - i0 - 3) * s;
        column[i1 - 1] += d * (1.0f - a2 - am);
    }
    column[i1] += d * am;
    first = std::min (first, i0);
    last = std::max (last, i1);
}

} // namespace vexel
