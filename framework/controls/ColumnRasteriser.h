#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vexel
{

/** Turns paths into anti-aliased coverage, by exact area accumulated down each pixel column.

    JUCE's edge table sorts a point per scanline and per pixel of every shallow edge, which makes a
    long, thin, mostly horizontal shape (a scrolling trace and its stroke outline) cost far more
    than the pixels it covers. Here each edge adds its signed area to the cells of the columns it
    crosses, and one pass down each touched column turns the running sum into coverage (the
    absolute winding, clamped to one, as JUCE's non-zero fill does). The cost follows the shape's
    width and area.

    Reuses its buffers between calls: one instance per painting component. */
class ColumnRasteriser
{
public:
    /** Coverage levels (0 to 255) of a width x height rectangle, kept column by column between
        fills. The columns live in a ring, so that moving the content sideways by whole columns
        (a scrolling trace) costs nothing. */
    class Coverage
    {
    public:
        /** Empties everything and takes a new size. */
        void reset (int newWidth, int newHeight);
        /** Moves the content left by the given number of columns; what comes in at the right is empty. */
        void scroll (int columns);

        int getWidth() const noexcept { return width; }
        int getHeight() const noexcept { return height; }
        /** The rows of column x (0 at the left) with any coverage, and their levels from row 0. */
        int top (int x) const noexcept { return tops[index (x)]; }
        int bottom (int x) const noexcept { return bottoms[index (x)]; }
        const juce::uint8* levels (int x) const noexcept { return data.data() + index (x) * (size_t) height; }

    private:
        friend class ColumnRasteriser;
        size_t index (int x) const noexcept { return (size_t) ((x + origin) % width); }

        std::vector<juce::uint8> data;
        std::vector<int> tops, bottoms;
        int width = 0, height = 0, origin = 0;
    };

    /** Replaces the coverage of the columns from firstColumn on with what the path covers there
        (coordinates are the coverage's after the transform). */
    void cover (Coverage& coverage, int firstColumn, const juce::Path& path, const juce::AffineTransform& transform);

private:
    void accumulate (int newWidth, int newHeight, juce::Point<float> origin, const juce::Path& path,
                     const juce::AffineTransform& transform);
    void addLine (float x0, float y0, float x1, float y1);
    void addPiece (int column, float top, float bottom, float signedWidth);

    // One column after another, each height + 2 cells deep: the cells take the area an edge adds,
    // the two extra ones what lies below the clip.
    std::vector<float> cells;
    std::vector<int> touchedTop, touchedBottom;
    int width = 0, height = 0, depth = 0;
};

} // namespace vexel
