#pragma once

#include "framework/controls/onyx/StoneRandom.h"

#include <vector>

namespace vexel::onyx
{

/** Smooth value noise over a grid of random values, one cell every cellSize pixels, sampled a
    row at a time. */
class ValueNoise
{
public:
    /** Draws the grid from random, for an image of width x height pixels. */
    ValueNoise (StoneRandom& random, int width, int height, float cellSize);

    /** One row of noise values in [0, 1], one per pixel column. */
    void sampleRow (int y, float* out);

private:
    static float smooth (float t) { return t * t * (3.0f - 2.0f * t); }

    float cell;
    int columns, rows;
    std::vector<float> values;
    std::vector<size_t> runEnds;
    std::vector<float> weightOfColumn;
    std::vector<float> across;
};

} // namespace vexel::onyx
