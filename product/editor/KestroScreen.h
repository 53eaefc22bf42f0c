#pragma once

#include "framework/controls/ColumnRasteriser.h"
#include "framework/controls/FramePacer.h"
#include "product/dsp/KestroProcessor.h"
#include "product/dsp/ScreenFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace kestro
{

/** The parameters the display depends on, read once per display frame. */
struct ScreenParams
{
    int mode = 0;
    int voices = 2; // "voices" in Chorus, 1 otherwise
    int noteIndex = 0;
    float rateHz = 0.6f; // the engine's sweep rate when synced
    float depth = 50.0f;
    float delayMs = 12.0f;
    float centreHz = 800.0f;
    float drift = 0.0f;
    bool sync = false;

    bool operator== (const ScreenParams& other) const noexcept;
    bool operator!= (const ScreenParams& other) const noexcept { return ! operator== (other); }
};

/** The vertical scale: milliseconds on a linear axis, or Hz on a logarithmic one (Phaser). */
struct ScreenAxis
{
    bool logFrequency = false;
    float axisMin = 10.0f;
    float axisMax = 18.0f;
    float gridStep = 2.0f;

    bool operator== (const ScreenAxis& other) const noexcept;
    bool operator!= (const ScreenAxis& other) const noexcept { return ! operator== (other); }
};

/** The range the sweep covers for a snapshot, in the axis's unit, with or without drift's widening. */
juce::Range<float> sweepRange (const ScreenParams& p, bool widenedByDrift);

/** The axis for a snapshot, keeping current when it still fits (see KestroScreen). */
ScreenAxis fitAxis (const ScreenParams& p, const ScreenAxis& current);

/** The scrolling modulation display: for each channel and voice, the delay (or, in Phaser, the
    sweep frequency) the engine used, newest at the right, over a background that shows the sweep's
    range, the mode's reference line, the depth handle and one sweep cycle.

    The component lies behind the control plates; only the display area is drawn as a plot and
    answers the mouse. It reads the engine's display feed (it must be that feed's only reader) and
    the parameters, and writes only "depth" and "rate", inside change gestures. It refreshes once
    per display frame, at most 60 times a second. Pacing: the trace
    runs at most 96 records (0.4 s) behind the newest record, a speed servo brings it closer when
    the audio allows, it never moves backwards and it stops when no records arrive.
    Message thread only. */
class KestroScreen : public juce::Component
{
public:
    static constexpr int historySize = 2658;
    static constexpr double recordsPerSecond = 240.0;
    static constexpr double maximumLag = 96.0;
    static constexpr int maximumRecordsBack = 2559;

    explicit KestroScreen (KestroProcessor& processor);
    ~KestroScreen() override;

    /** The plot's rectangle in this component's coordinates. */
    void setDisplayArea (juce::Rectangle<int> area);
    juce::Rectangle<int> getDisplayArea() const noexcept { return displayArea; }

    /** One display frame at timestampSeconds (any monotonic clock): drains the feed, advances the
        scroll, takes a snapshot of the parameters and repaints what changed. */
    void refresh (double timestampSeconds);

    const ScreenParams& getSnapshot() const noexcept { return snapshot; }
    const ScreenAxis& getAxis() const noexcept { return axis; }
    double getWindowSeconds() const noexcept { return windowSeconds; }
    /** Records received so far, and the record position being displayed. */
    double getReceived() const noexcept { return received; }
    double getDisplayPosition() const noexcept { return position; }
    double getSpeed() const noexcept { return speed; }
    bool isHot() const noexcept { return hot; }
    bool isDragging() const noexcept { return dragging; }

    /** What a scroll step repaints, in this component's coordinates: the traces, their labels and
        the hover readout, not the axis labels below the plot; without a readout, only the rows
        the traces reach. */
    juce::Rectangle<int> getScrollRepaintArea() const;

    /** The depth handle's centre in this component's coordinates. */
    juce::Point<float> getHandlePosition() const;

    /** What the traces show now, in display-area coordinates: one path per channel (0 left,
        1 right) and lane; the right channel's paths are empty unless a record in view is stereo. */
    struct Traces
    {
        std::array<juce::Path, 2 * ScreenFrame::lanesPerChannel> paths;
        bool stereo = false;

        const juce::Path& get (int channel, int lane) const
        {
            return paths[(size_t) (channel * ScreenFrame::lanesPerChannel + lane)];
        }
    };
    Traces buildTraces() const;

    /** The hover readout's caption; empty when none is shown. */
    juce::String getHoverText() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    ScreenParams readSnapshot() const;
    void drainFeed();
    void applySnapshot (const ScreenParams& next, bool resetWindow);
    void resetWindow (bool always);

    float yFor (float value) const noexcept;
    float valueForY (float y) const noexcept;
    float plotLeft() const noexcept { return 44.0f; }
    float plotRight() const noexcept { return (float) displayArea.getWidth() - 16.0f; }
    float plotTop() const noexcept { return 22.0f; }
    float plotBottom() const noexcept { return (float) displayArea.getHeight() - 30.0f; }
    juce::Point<float> handleInArea() const;
    float handleEdgeValue() const;
    /** The depth in percent that puts the sweep's moving edge at the dragged handle. */
    float depthForHandle() const;
    const ScreenFrame& recordBack (int h, bool& valid) const noexcept;
    float fraction() const noexcept;
    int hoverIndex() const noexcept;

    void updateHover (juce::Point<float> inArea);
    void beginGestures();
    void endGestures();
    void setParameter (juce::RangedAudioParameter& parameter, float realValue);

    const juce::Image& frameImageFor (float scale);
    void paintBackground (juce::Graphics& g) const;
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
    TraceSamples sampleTraces (float scale, juce::Point<float> origin, long long shift, long long from) const;
    juce::Rectangle<int> traceClip() const;
    void updateTraceCoverage (float scale);
    void composeTraces (juce::Rectangle<int> columns);
    void paintTraceLabels (juce::Graphics& g);
    void paintHover (juce::Graphics& g) const;
    juce::String valueText (float v) const;
    juce::String rateCaption() const;

    KestroProcessor& processor;
    ScreenFeed& feed;

    ScreenParams snapshot;
    ScreenAxis axis;
    std::vector<ScreenFrame> history;
    std::vector<ScreenFrame> chunk;
    long long writeIndex = 0;
    double received = 0.0;
    double position = 0.0;
    double speed = 1.0;
    double minLag = 1.0e9;
    double elapsed = 0.0;
    double lastRefresh = -1.0;
    double windowSeconds = 10.0 / 3.0;

    bool hot = false;
    bool dragging = false;
    bool pointerInside = false;
    juce::Point<float> lastPointer;
    float dragHandleY = 0.0f;
    bool depthGestureOpen = false;
    bool rateGestureOpen = false;

    juce::Rectangle<int> displayArea;

    // Cached images in device pixels and what they were rendered for: the frame around the plot,
    // and the opaque backdrop of frame, grid, labels and handle that the traces scroll over.
    juce::Image frameImage;
    juce::Point<int> frameSize;
    float frameScale = 0.0f;
    juce::Image backdropImage;
    struct BackgroundKey
    {
        juce::Rectangle<int> area;
        float scale = 0.0f;
        bool hot = false, dragging = false;
        double windowSeconds = 0.0;
        ScreenAxis axis;
        ScreenParams snapshot;
        bool operator== (const BackgroundKey& o) const noexcept;
    } backdropFor;
    // The backdrop with the traces of the last paint drawn into it: a paint restores the traces'
    // columns it shows from the backdrop and fills the traces there again.
    juce::Image composedImage;
    vexel::ColumnRasteriser rasteriser;
    // The rows of the composed image that hold traces: a paint takes them out again by copying
    // those rows of the backdrop, which costs less than finding each pixel.
    juce::Range<int> tracedRows;
    // "L" and "R", laid out once in their box at the origin: a moving label needs no new layout.
    std::array<juce::GlyphArrangement, 2> labelGlyphs;

    // Each trace's coverage per device pixel column, kept between paints. The traces scroll by
    // whole device pixels, so a scroll step moves the coverage and fills again only the columns
    // of the newest records; anything else the traces depend on fills everything again.
    struct TraceCache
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
    } traceCache;

    vexel::FramePacer pacer;
    juce::VBlankAttachment frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestroScreen)
};

} // namespace kestro
