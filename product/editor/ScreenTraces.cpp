/*
 * Draws the scrolling traces at a cost that depends mostly on what is new. Each lane of each
 * channel has a cached coverage layer; update samples the record history, scrolls the layers by
 * whole device pixels and rasterises again just the columns near the newest records. compose then
 * restores the backdrop under the old traces and blends the layers over it, and paintLabels marks
 * the trace ends from the same cached state. restart must have supplied an image before update has
 * anything to work on, and compose and paintLabels need a completed update.
 */
#include "product/editor/ScreenTraces.h"

#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace kestro
{

namespace
{
// In unscaled pixels along the trace. The stroke's rounded ends add half its width at each end, so
// with a 2-pixel stroke a dash looks 8 long and a gap 2.
constexpr float dashOn = 6.0f, dashOff = 4.0f;

// The dashed form of a run of points: on while the length lies within the first part of a
// period, so that each dash keeps its place on the trace however the run was cut.
template <typename Point>
void addDashes (juce::Path& dashes, const std::vector<Point>& run, float scale)
{
    const auto on = (double) (dashOn * scale), period = (double) ((dashOn + dashOff) * scale);
    bool inDash = false;
    for (size_t i = 0; i + 1 < run.size(); ++i)
    {
        const auto& a = run[i];
        const auto& b = run[i + 1];
        const auto span = b.length - a.length;
        if (span <= 1.0e-9)
            continue;
        const auto at = [&] (double u)
        { return juce::Point<float> ((float) (a.x + (b.x - a.x) * u), (float) (a.y + (b.y - a.y) * u)); };
        // Each pass covers the rest of one dash or gap, or of the segment. At scale 1, a segment
        // from length 4 to 14 is lit up to 6, dark up to 10 and lit again up to 14.
        for (double t = 0.0; t < 1.0;)
        {
            const auto phase = std::fmod (a.length + t * span, period);
            const auto lit = phase < on;
            // The minimum step of 1e-6 keeps the loop moving when rounding puts the phase a hair
            // before a boundary.
            const auto next = juce::jmin (1.0, t + juce::jmax (1.0e-6, ((lit ? on : period) - phase) / span));
            if (lit)
            {
                // A dash that is still on at the end of a segment goes on into the next one in the
                // same sub-path, so the bend gets a joint and not two caps.
                if (! inDash)
                    dashes.startNewSubPath (at (t));
                dashes.lineTo (at (next));
            }
            inDash = lit;
            t = next;
        }
    }
}
} // namespace

void ScreenTraces::restart (const juce::Image& backdrop)
{
    // A copy, because compose blends into it and later needs the backdrop's untouched pixels. It
    // holds no traces yet, hence the empty row range; the cached layers stay usable, but have to
    // be composed over the full width again.
    composedImage = backdrop.createCopy();
    tracedRows = {};
}

juce::Rectangle<int> ScreenTraces::clip (const ScreenPlot& plot)
{
    // Four pixels more above and below leave room for the stroke of a trace that runs along the
    // plot's edge.
    return juce::Rectangle<float> (plot.left(), plot.top() - 4.0f, plot.right() - plot.left(),
                                   plot.bottom() - plot.top() + 8.0f)
        .toNearestInt()
        .getIntersection (plot.area.withZeroOrigin());
}

// Gathers the points of every lane as runs, a new run starting after each gap. from limits the
// points to the newest part of the window, and LLONG_MIN asks for all of it. shift is the scroll
// in device pixels, and origin moves the points into the target's coordinates. The lengths are
// left at zero for update to fill in.
ScreenTraces::TraceSamples ScreenTraces::sample (const TraceView& v, float scale, juce::Point<float> origin,
                                                 long long shift, long long from)
{
    TraceSamples samples;
    const auto plotWidth = v.plot.right() - v.plot.left();
    const auto recordsInWindow = v.windowSeconds * ScreenHistory::recordsPerSecond;
    const auto perRecord = (double) plotWidth / recordsInWindow;
    // At most one point per pixel column: closer points change nothing a 2-pixel stroke shows.
    samples.step = juce::jmax (1, (int) std::ceil (1.0f / (float) perRecord - 1.0e-4f));
    samples.newest = v.history.newestShown();
    // Reaches one step past the window so that a trace enters from beyond the left edge, but not
    // past what the history can still supply.
    samples.oldest = samples.newest -
                     juce::jmin (ScreenHistory::maximumRecordsBack, (int) std::ceil (recordsInWindow) + samples.step);
    if (v.plot.area.isEmpty())
        return samples;

    const auto step = samples.step;
    const auto perRecordDevice = perRecord * scale;
    constexpr int lanes = ScreenFrame::lanesPerChannel;
    std::array<bool, 2 * lanes> open {};
    const auto recordAt = [&] (long long n, bool& valid) -> const ScreenFrame& {
        // Anything too old is clamped to size records back, which recordBack reports as invalid,
        // and the cast to int cannot overflow.
        return v.history.recordBack ((int) juce::jlimit (0LL, (long long) ScreenHistory::size, samples.newest - n),
                                     valid);
    };

    // Looks at the whole window even when from is recent, because update compares this flag with
    // the one cached for the whole window.
    for (auto n = samples.oldest; n <= samples.newest; ++n)
    {
        bool valid = false;
        const auto& record = recordAt (n, valid);
        samples.stereo = samples.stereo || (valid && record.mode == v.mode && record.channelCount > 1);
    }

    // On whole multiples of the step so that the points do not shimmer as they scroll, and the newest.
    auto n = juce::jmax (from, samples.oldest);
    // Rounds down for negative n too, which occur until the window has filled: with a step of 2,
    // -3 becomes -4, where a plain remainder would give -2.
    n -= ((n % step) + step) % step;
    // With a step of 2 and the newest record 11, the end of the sequence is 8, 10, 11; the next
    // value, 13, ends the loop.
    for (; n <= samples.newest; n = (n + step > samples.newest && n != samples.newest) ? samples.newest : n + step)
    {
        bool valid = false;
        const auto& record = recordAt (n, valid);
        const auto matches = valid && record.mode == v.mode;
        const auto channels = matches ? juce::jlimit (0, 2, record.channelCount) : 0;
        const auto laneCount = matches ? juce::jmin (record.laneCount, v.voices, lanes) : 0;
        // Whole device pixels of scroll: a step moves every point by the same whole number.
        const auto x =
            (float) (origin.x + v.plot.right() * scale + ((double) (n + 1) * perRecordDevice - (double) shift));

        for (int c = 0; c < 2; ++c)
            for (int l = 0; l < lanes; ++l)
            {
                const auto i = (size_t) (c * lanes + l);
                // A record of another mode, or one without this lane, closes the run, so no line
                // is drawn across the gap.
                if (c >= channels || l >= laneCount)
                {
                    open[i] = false;
                    continue;
                }
                if (! open[i])
                    samples.runs[i].emplace_back();
                samples.runs[i].back().push_back ({ x, origin.y + v.plot.yFor (record.lanes[i]) * scale, 0.0, n });
                open[i] = true;
            }
    }
    return samples;
}

// The whole window as plain paths in display-area coordinates at scale 1, without the cache. The
// right channel is solid here; the dashes are added in update.
TracePaths ScreenTraces::buildPaths (const TraceView& v)
{
    TracePaths traces;
    const auto perRecord =
        (double) (v.plot.right() - v.plot.left()) / (v.windowSeconds * ScreenHistory::recordsPerSecond);
    const auto samples = sample (v, 1.0f, {}, std::llround (v.history.getPosition() * perRecord), LLONG_MIN);
    traces.stereo = samples.stereo;
    for (size_t i = 0; i < traces.paths.size(); ++i)
    {
        // The sampling may start a few records before the range searched for stereo, so the right
        // lanes can hold points even when the flag is false.
        if (i >= (size_t) ScreenFrame::lanesPerChannel && ! traces.stereo)
            continue;
        for (const auto& run : samples.runs[i])
        {
            traces.paths[i].startNewSubPath (run[0].x, run[0].y);
            for (size_t k = 1; k < run.size(); ++k)
                traces.paths[i].lineTo (run[k].x, run[k].y);
        }
    }
    return traces;
}

// Brings the cached layers up to date, either by extending them at the right or by drawing them
// afresh. It does not touch composedImage beyond reading its bounds, which limit the layers' area.
void ScreenTraces::update (const TraceView& v, float scale)
{
    const auto device =
        ((clip (v.plot) + juce::Point<int> (ScreenPlot::frameMargin, ScreenPlot::frameMargin)).toFloat() * scale)
            .toNearestInt()
            .getIntersection (composedImage.getBounds());
    if (device.isEmpty())
        return;

    constexpr int lanes = ScreenFrame::lanesPerChannel;
    const auto perRecord =
        (double) (v.plot.right() - v.plot.left()) / (v.windowSeconds * ScreenHistory::recordsPerSecond);
    const auto shift = std::llround (v.history.getPosition() * perRecord * scale);
    const juce::Point<float> origin ((float) ScreenPlot::frameMargin * scale - (float) device.getX(),
                                     (float) ScreenPlot::frameMargin * scale - (float) device.getY());
    const auto xOf = [&] (long long n)
    { return origin.x + v.plot.right() * scale + (float) ((double) (n + 1) * perRecord * scale - (double) shift); };

    // Where a change at the newest records reaches to the left: the old end's cap and joint.
    const auto reach = 6.0f * scale + 2.0f;
    const auto newest = v.history.newestShown();
    const auto& palette = vexel::currentPalette();
    // Starts left of the columns to be redrawn, so that the cut end of the partial run, with its
    // cap, falls outside them. At scale 1 and half a pixel per record, reach is 8 and sampling
    // starts 24 records, or 12 pixels, before the old newest one.
    auto samples =
        sample (v, scale, origin, shift,
                cache.valid ? cache.newest - (long long) std::ceil ((reach + 2.0f * scale + 2.0f) / (perRecord * scale))
                            : LLONG_MIN);

    // The old pixels can be kept only if everything that shaped them is the same and the scroll
    // went forward by less than the layer's width. Whatever else comes to affect a trace's look
    // has to be added here and to the assignments below.
    const auto sameKey = cache.valid && cache.device == device && cache.scale == scale &&
                         cache.windowSeconds == v.windowSeconds && cache.axis == v.plot.axis && cache.mode == v.mode &&
                         cache.voices == v.voices && cache.stereo == samples.stereo &&
                         cache.left == palette.accent.primary && cache.right == palette.accent.secondary &&
                         shift >= cache.shift && shift - cache.shift < device.getWidth() && newest >= cache.newest;
    int firstColumn = 0;
    if (sameKey)
    {
        for (auto& layer : cache.layers)
            layer.scroll ((int) (shift - cache.shift));
        // The old newest record's place after the scroll, less the reach of its cap and joint.
        // Columns to the left of this keep their pixels.
        firstColumn = juce::jmax (0, (int) std::floor (xOf (cache.newest) - reach));
    }
    else
    {
        // The first sampling covered just the tail, which is not enough for empty layers. Without
        // a valid cache it already covered everything.
        if (cache.valid)
            samples = sample (v, scale, origin, shift, LLONG_MIN); // everything again
        for (auto& layer : cache.layers)
            layer.reset (device.getWidth(), device.getHeight());
        for (auto& length : cache.length)
            length.assign ((size_t) ScreenHistory::size, 0.0);
        cache.lengthUntil = LLONG_MIN;
        cache.labelRecord = { -1, -1 };
        cache.device = device;
        cache.scale = scale;
        cache.windowSeconds = v.windowSeconds;
        cache.axis = v.plot.axis;
        cache.mode = v.mode;
        cache.voices = v.voices;
        cache.stereo = samples.stereo;
        cache.left = palette.accent.primary;
        cache.right = palette.accent.secondary;
        cache.valid = true;
    }
    // Must be worked out before the cache takes the new values, or it would be true on every
    // scroll.
    const auto unchanged = sameKey && newest == cache.newest && shift == cache.shift;
    cache.shift = shift;
    cache.newest = newest;
    if (unchanged)
        return;

    // The dashed traces' length: a run goes on from the length its first record had when it was
    // first drawn, so that the dashes stay where they were.
    auto lengthUntil = cache.lengthUntil;
    for (int l = 0; l < lanes; ++l)
        for (auto& run : samples.runs[(size_t) (lanes + l)])
        {
            auto& lengths = cache.length[(size_t) l];
            for (size_t k = 0; k < run.size(); ++k)
            {
                auto& point = run[k];
                // The first point of a partial run takes up the length stored for its record,
                // which keeps the dashes in phase with those already drawn.
                point.length = k == 0 ? lengths[(size_t) (point.record % ScreenHistory::size)]
                                      : run[k - 1].length + std::hypot ((double) (point.x - run[k - 1].x),
                                                                        (double) (point.y - run[k - 1].y));
                // A newest record off the step's grid is a temporary end point that later
                // samplings skip, so its length is not stored. Lengths already stored are not
                // overwritten, as pixels have been drawn from them.
                if (point.record % samples.step == 0 && point.record > cache.lengthUntil)
                {
                    lengths[(size_t) (point.record % ScreenHistory::size)] = point.length;
                    lengthUntil = juce::jmax (lengthUntil, point.record);
                }
            }
        }
    // Raised only after all lanes are done; raising it inside the loop would stop the later lanes
    // from storing their lengths for the same records.
    cache.lengthUntil = lengthUntil;
    // The label follows the last point of the channel's first lane. If the sampled part has none,
    // the earlier record stays, and paintLabels decides whether it is still in view.
    for (int c = 0; c < 2; ++c)
        if (! samples.runs[(size_t) (c * lanes)].empty())
            cache.labelRecord[(size_t) c] = samples.runs[(size_t) (c * lanes)].back().back().record;

    juce::Path centre, outline;
    for (int c = 0; c < 2; ++c)
        for (int l = 0; l < lanes; ++l)
        {
            const auto i = (size_t) (c * lanes + l);
            centre.clear();
            cache.drawn[i] = (c == 0 || samples.stereo) && l < v.voices;
            if (cache.drawn[i])
                for (const auto& run : samples.runs[i])
                {
                    if (c == 1)
                    {
                        addDashes (centre, run, scale);
                        continue;
                    }
                    centre.startNewSubPath (run[0].x, run[0].y);
                    for (size_t k = 1; k < run.size(); ++k)
                        centre.lineTo (run[k].x, run[k].y);
                }
            // Mitred joints: the points lie a pixel or so apart and the turns are slight, so
            // rounded ones look the same but cost more.
            const juce::PathStrokeType stroke ((l == 0 ? 2.0f : 1.2f) * scale, juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::rounded);
            outline.clear();
            if (! centre.isEmpty())
                stroke.createStrokedPath (outline, centre);
            rasteriser.cover (cache.layers[i], firstColumn, outline, {});
        }
}

// Redraws the given columns, in device pixels of the image, over the full height of the trace
// area. The backdrop must have the size and pixel format of the one given to restart, since rows
// are copied byte for byte.
void ScreenTraces::compose (const juce::Image& backdrop, juce::Rectangle<int> columns)
{
    const auto device = cache.device;
    const auto area = device.withLeft (juce::jmax (device.getX(), columns.getX()))
                          .withRight (juce::jmin (device.getRight(), columns.getRight()));
    if (area.isEmpty() || ! cache.valid)
        return;

    const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (composedImage, juce::Image::BitmapData::readWrite);

    // Take the last traces out again, then blend each trace, the right channel under the left
    // one and the voices under the first.
    const auto rows = tracedRows.getIntersectionWith ({ device.getY(), device.getBottom() });
    // Restores just the rows that held traces, and must come before blending, or translucent
    // traces would build up from frame to frame.
    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX(), y),
                     (size_t) (area.getWidth() * to.pixelStride));
    // Rows outside the area may still hold traces unless the area spans them all.
    tracedRows = area.getX() <= device.getX() && area.getRight() >= device.getRight() ? juce::Range<int>() : tracedRows;

    constexpr int lanes = ScreenFrame::lanesPerChannel;
    for (int i = 2 * lanes - 1; i >= 0; --i)
    {
        if (! cache.drawn[(size_t) i])
            continue;
        const auto c = i / lanes, l = i % lanes;
        auto colour = (c == 0 ? cache.left : cache.right).withAlpha (l == 0 ? 1.0f : 0.55f);
        // The factors multiply: the right channel's first voice has an alpha of 0.7 and its others
        // 0.55 * 0.7 = 0.385.
        if (c == 1)
            colour = colour.withMultipliedAlpha (0.7f);
        const juce::PixelARGB source (colour.getPixelARGB());
        const auto& layer = cache.layers[(size_t) i];
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto column = x - device.getX();
            const auto top = layer.top (column), bottom = layer.bottom (column);
            if (top >= bottom)
                continue;
            const auto* levels = layer.levels (column);
            auto* dest = to.getPixelPointer (x, device.getY() + top);
            for (int y = top; y < bottom; ++y, dest += to.lineStride)
            {
                // As JUCE's solid fill: whole coverage blends the colour as it is.
                const auto level = levels[y];
                if (level == 255)
                    reinterpret_cast<juce::PixelRGB*> (dest)->blend (source);
                else if (level > 0)
                    reinterpret_cast<juce::PixelRGB*> (dest)->blend (source, (juce::uint32) level);
            }
            // An empty range has to be replaced, not joined: a union with it would stretch the
            // rows up to 0.
            tracedRows = tracedRows.isEmpty()
                             ? juce::Range<int> (device.getY() + top, device.getY() + bottom)
                             : tracedRows.getUnionWith ({ device.getY() + top, device.getY() + bottom });
        }
    }
}

void ScreenTraces::paintLabels (juce::Graphics& g, const TraceView& v)
{
    if (! cache.valid)
        return;
    constexpr float box = 12.0f;
    // The glyphs are laid out once, at the origin, and merely moved into place on later paints.
    if (labelGlyphs[0].getNumGlyphs() == 0)
        for (int c = 0; c < 2; ++c)
        {
            auto& glyphs = labelGlyphs[(size_t) c];
            glyphs.addCurtailedLineOfText (vexel::labelFont (10.0f, 2), c == 0 ? "L" : "R", 0.0f, 0.0f, box, false);
            glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, box, box, juce::Justification::centredLeft);
        }

    for (int c = 0; c < (cache.stereo ? 2 : 1); ++c)
    {
        const auto n = cache.labelRecord[(size_t) c];
        bool valid = false;
        const auto newest = v.history.newestShown();
        const auto& record =
            v.history.recordBack ((int) juce::jlimit (0LL, (long long) ScreenHistory::size, newest - n), valid);
        const auto inView =
            n >= newest - juce::jmin ((long long) ScreenHistory::maximumRecordsBack,
                                      (long long) std::ceil (v.windowSeconds * ScreenHistory::recordsPerSecond));
        if (n < 0 || ! inView || ! valid || record.mode != v.mode)
            continue;
        const auto perRecord =
            (double) (v.plot.right() - v.plot.left()) / (v.windowSeconds * ScreenHistory::recordsPerSecond);
        // Uses the cached shift and scale, so the label sits at the end of the trace as drawn even
        // if the history has advanced since. At scale 2, an offset of -10 device pixels puts it 5
        // units left of the plot's edge, before the gap of 3.
        const auto endX = (float) (v.plot.right() +
                                   ((double) (n + 1) * perRecord * cache.scale - (double) cache.shift) / cache.scale);
        // The newest record shown can lie up to one record's width past the right edge, so the end
        // is held there.
        const auto x = juce::jmin (endX, v.plot.right()) + 3.0f;
        // L sits above its trace and R below, so the two do not overlap when both channels have
        // the same value.
        const auto y = juce::jlimit (v.plot.top(), v.plot.bottom(),
                                     v.plot.yFor (record.lanes[(size_t) (c * ScreenFrame::lanesPerChannel)])) +
                       (c == 0 ? -12.0f : 1.0f);
        if (! g.clipRegionIntersects (juce::Rectangle<float> (x, y, box, box).getSmallestIntegerContainer()))
            continue;
        g.setColour ((c == 0 ? cache.left : cache.right).withAlpha (c == 0 ? 1.0f : 0.8f));
        labelGlyphs[(size_t) c].draw (g, juce::AffineTransform::translation (x, y));
    }
}

} // namespace kestro
