#pragma once

#include "framework/controls/ColumnRasteriser.h"
#include "product/dsp/ScreenFrame.h"
#include "product/editor/ScreenAxis.h"
#include "product/editor/ScreenHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace kestro
{

/** What the traces are drawn from: the history at its displayed position, the plot, the width of
    the time axis and the snapshot's mode and voice count. */
struct TraceView
{
    const ScreenHistory& history;
    ScreenPlot plot;
    double windowSeconds;
    int mode;
    int voices;
};

/** What the traces show, in display-area coordinates: one path per channel (0 left, 1 right) and
    lane; the right channel's paths are empty unless a record in view is stereo. */
struct TracePaths
{
    std::array<juce::Path, 2 * ScreenFrame::lanesPerChannel> paths;
    bool stereo = false;

    const juce::Path& get (int channel, int lane) const
    {
        return paths[(size_t) (channel * ScreenFrame::lanesPerChannel + lane)];
    }
};

/** The traces over the display's backdrop: for each channel and lane, the values of the records in
    view from right (newest) to left, broken where records are missing or of another mode; the
    right channel dashed and fainter, further lanes thinner, the main traces labelled "L" and "R".

    The traces are drawn into a copy of the backdrop (in device pixels, the frame margin
    included), and each trace's coverage per pixel column is kept between paints. The traces
    scroll by whole device pixels, so a scroll step moves the coverage and fills again only the
    columns of the newest records; anything else they depend on fills everything again. */
class ScreenTraces
{
public:
    /** Starts again on a new backdrop: the composed image becomes a copy of it, without traces. */
    void restart (const juce::Image& backdrop);

    /** Brings the kept coverage up to date with view, drawn at scale. */
    void update (const TraceView& view, float scale);

    /** Puts the traces into the composed image again over the device columns given: the backdrop
        where they were, then each trace, the right channel under the left and the voices under
        the first. */
    void compose (const juce::Image& backdrop, juce::Rectangle<int> columns);

    /** The backdrop with the traces of the last compose. */
    const juce::Image& getImage() const noexcept { return composedImage; }

    /** "L" and "R" at the newest points of the main traces; g's origin at the display area. */
    void paintLabels (juce::Graphics& g, const TraceView& view);

    /** Whether traces were drawn yet, at which scale, and the rows of the composed image (device
        pixels) they cover; empty when none. */
    bool isValid() const noexcept { return cache.valid; }
    float getScale() const noexcept { return cache.scale; }
    juce::Range<int> getTracedRows() const noexcept { return tracedRows; }

    /** The traces as paths at scale 1, worked out afresh. */
    static TracePaths buildPaths (const TraceView& view);

private:
    struct TracePoint
    {
        float x, y;
        double length; // along a dashed trace from where its dashes began
        long long record;
    };
    struct TraceSamples
    {
        // Per channel and lane, runs of points broken where records are missing or of another mode.
        std::array<std::vector<std::vector<TracePoint>>, 2 * ScreenFrame::lanesPerChannel> runs;
        bool stereo = false; // a record in view is stereo
        long long newest = 0, oldest = 0;
        int step = 1;
    };
    /** The traces' points from record from (or the oldest in view) to the newest, in the pixels of
        a display drawn at scale whose area starts at origin, having scrolled by shift pixels. */
    static TraceSamples sample (const TraceView& view, float scale, juce::Point<float> origin, long long shift,
                                long long from);
    static juce::Rectangle<int> clip (const ScreenPlot& plot);

    juce::Image composedImage;
    vexel::ColumnRasteriser rasteriser;
    // The rows of the composed image that hold traces: a compose takes them out again by copying
    // those rows of the backdrop, which costs less than finding each pixel.
    juce::Range<int> tracedRows;
    // "L" and "R", laid out once in their box at the origin: a moving label needs no new layout.
    std::array<juce::GlyphArrangement, 2> labelGlyphs;

    struct Cache
    {
        std::array<vexel::ColumnRasteriser::Coverage, 2 * ScreenFrame::lanesPerChannel> layers;
        std::array<bool, 2 * ScreenFrame::lanesPerChannel> drawn {};
        // The dashed traces' length up to each record (by record index modulo the history), so
        // that the dashes stay with the trace as it scrolls.
        std::array<std::vector<double>, ScreenFrame::lanesPerChannel> length;
        long long lengthUntil = -1;                      // the last record whose length is known
        std::array<long long, 2> labelRecord { -1, -1 }; // the newest record of each channel's first lane

        juce::Rectangle<int> device; // the traces' rectangle in the composed image
        float scale = 0.0f;
        double windowSeconds = 0.0;
        ScreenAxis axis;
        int mode = -1, voices = 0;
        bool stereo = false;
        juce::Colour left, right;
        long long shift = 0;   // device pixels the traces have scrolled by
        long long newest = -1; // the newest record filled
        bool valid = false;
    } cache;
};

} // namespace kestro
