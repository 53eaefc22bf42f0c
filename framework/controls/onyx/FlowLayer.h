#pragma once

#include "framework/controls/onyx/StoneRandom.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vexel::onyx
{

/** Light added to the stone by soft spots and the flow lines. They are recorded first and laid
    down a band of rows at a time, so that the buffers stay small and in cache. */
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
    void renderBand (int top, int count, std::vector<float>& light, std::vector<float>& blue) const;

private:
    void splat (std::vector<float>& buffer, int top, int bottom, float x, float y, float weight) const;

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

/** The flow lines: the banding of the stone, bending around four knots, over a face of w x h
    pixels at scale pixels per design unit. */
void traceFlowLines (FlowLayer& flow, StoneRandom& random, float w, float h, float scale);

} // namespace vexel::onyx
