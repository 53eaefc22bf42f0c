#include "framework/controls/onyx/ValueNoise.h"

#include <cmath>

namespace vexel::onyx
{

ValueNoise::ValueNoise (StoneRandom& random, int width, int height, float cellSize)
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

void ValueNoise::sampleRow (int y, float* out)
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

} // namespace vexel::onyx
