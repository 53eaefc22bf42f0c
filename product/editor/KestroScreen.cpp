#include "product/editor/KestroScreen.h"

#include "framework/controls/Animator.h"
#include "framework/controls/Drawing.h"
#include "framework/controls/Fonts.h"
#include "framework/controls/OnyxSurfaces.h"
#include "framework/controls/Palette.h"
#include "framework/controls/TextHelpers.h"
#include "framework/editor/Help.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace kestro
{

namespace
{
const juce::String minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);

const char* const defaultHelp = "Voices over time: drag DEPTH up/down for depth, sideways for rate";
const char* const handleHelp = "Depth / Rate: drag up/down for depth, sideways for rate, Shift = fine, "
                               "double-click = default";
const char* const syncedHandleHelp = "Depth: drag up/down, Shift = fine, double-click = default (Rate follows the "
                                     "tempo: Sync is on)";

constexpr float handleReach = 11.0f;
constexpr int frameMargin = 6;

juce::String frequencyText (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}

juce::String oneDecimalUnlessWhole (float v)
{
    const auto whole = std::round (v);
    return std::abs (v - whole) < 1.0e-4f ? juce::String ((int) whole) : juce::String (v, 1);
}

bool isFlanger (int mode)
{
    return mode == (int) Mode::flanger;
}

// A small box with a caption, right-aligned at rightX, its top at top.
void drawLabelBox (juce::Graphics& g, const juce::String& text, float rightX, float top, float alpha)
{
    const auto font = vexel::labelFont (10.0f, 1);
    const auto width = (float) font.getStringWidth (text) + 10.0f;
    const juce::Rectangle<float> box (rightX - width, top, width, 15.0f);
    g.setColour (juce::Colour (0xff0b0b10).withAlpha (0.85f));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (vexel::paletteColour (vexel::pc::lineMedium));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    g.setFont (font);
    g.setColour (vexel::paletteColour (vexel::pc::textDim).withAlpha (alpha));
    g.drawText (text, box, juce::Justification::centred, false);
}

void drawArrowHead (juce::Graphics& g, juce::Point<float> tip, float direction)
{
    juce::Path p;
    p.startNewSubPath (tip);
    p.lineTo (tip.x - direction * 5.0f, tip.y - 3.0f);
    p.lineTo (tip.x - direction * 5.0f, tip.y + 3.0f);
    p.closeSubPath();
    g.fillPath (p);
}
} // namespace

//==================================================================================================

bool ScreenParams::operator== (const ScreenParams& o) const noexcept
{
    return mode == o.mode && voices == o.voices && noteIndex == o.noteIndex && rateHz == o.rateHz && depth == o.depth &&
           delayMs == o.delayMs && centreHz == o.centreHz && drift == o.drift && sync == o.sync;
}

bool ScreenAxis::operator== (const ScreenAxis& o) const noexcept
{
    return logFrequency == o.logFrequency && axisMin == o.axisMin && axisMax == o.axisMax && gridStep == o.gridStep;
}

bool KestroScreen::BackgroundKey::operator== (const BackgroundKey& o) const noexcept
{
    return area == o.area && scale == o.scale && hot == o.hot && dragging == o.dragging &&
           windowSeconds == o.windowSeconds && axis == o.axis && snapshot == o.snapshot;
}

juce::Range<float> sweepRange (const ScreenParams& p, bool widenedByDrift)
{
    const auto a = juce::jlimit (0.0f, 1.0f, p.depth / 100.0f);
    float lo = 0.0f, hi = 0.0f;

    switch ((Mode) p.mode)
    {
    case Mode::chorus:
        lo = p.delayMs;
        hi = p.delayMs + 6.0f * a;
        break;
    case Mode::flanger:
        lo = 0.1f + (p.delayMs - 0.1f) * (1.0f - a);
        hi = p.delayMs;
        break;
    case Mode::phaser:
        lo = p.centreHz * std::exp2 (-3.0f * a);
        hi = p.centreHz * std::exp2 (3.0f * a);
        break;
    case Mode::vibrato:
        lo = 8.0f - 3.0f * a;
        hi = 8.0f + 3.0f * a;
        break;
    case Mode::throughZero:
    default:
    {
        const auto d = juce::jmin (p.delayMs, 8.0f) * a;
        lo = 8.0f - d;
        hi = juce::jmax (8.0f + d, lo);
        break;
    }
    }

    if (widenedByDrift)
    {
        const auto w = juce::jlimit (0.0f, 1.0f, p.drift / 100.0f);
        if (p.mode == (int) Mode::throughZero)
        {
            const auto e = 0.15f * w * (hi - 8.0f);
            lo -= e;
            hi += e;
        }
        else
        {
            lo *= 1.0f - 0.12f * w;
            hi *= 1.0f + 0.12f * w;
        }
    }
    return { lo, juce::jmax (lo, hi) };
}

ScreenAxis fitAxis (const ScreenParams& p, const ScreenAxis& current)
{
    if (p.mode == (int) Mode::phaser)
        return { true, 20.0f, 20000.0f, 0.0f };

    const auto range = sweepRange (p, true);
    const auto lo = range.getStart(), hi = range.getEnd();
    const auto span = (hi - lo) * 1.6f;

    if (! current.logFrequency && lo >= current.axisMin && hi <= current.axisMax &&
        (span >= 4.0f * current.gridStep * 0.3f || current.gridStep <= 0.5f))
        return current;

    for (const auto s : { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f, 10.0f, 20.0f })
    {
        if (span > 4.0f * s)
            continue;
        const auto e = juce::jmax (0.0f, s * std::round (((hi + lo) * 0.5f - 2.0f * s) / s));
        if (lo >= e + 0.25f * s && hi <= e + 3.75f * s)
            return { false, e, e + 4.0f * s, s };
    }
    return { false, 0.0f, 80.0f, 20.0f };
}

//==================================================================================================

KestroScreen::KestroScreen (KestroProcessor& p)
    : processor (p), feed (p.getScreenFeed()), history ((size_t) historySize), chunk (256),
      frames (this,
              [this]
              {
                  const auto now = vexel::FrameClock::nowSeconds();
                  if (pacer.admit (now))
                      refresh (now);
              })
{
    // Whatever waited in the feed is stale (it fills while no display reads): start from now.
    while (feed.pop (chunk.data(), (int) chunk.size()) > 0)
    {
    }

    snapshot = readSnapshot();
    axis = fitAxis (snapshot, axis);
    resetWindow (true);
    setOpaque (true);
    vexel::setHelp (*this, defaultHelp);
}

KestroScreen::~KestroScreen()
{
    endGestures();
}

void KestroScreen::setDisplayArea (juce::Rectangle<int> area)
{
    displayArea = area;
    repaint();
}

ScreenParams KestroScreen::readSnapshot() const
{
    ScreenParams p;
    p.mode = juce::jlimit (0, 4, processor.mode->getIndex());
    p.voices = p.mode == (int) Mode::chorus ? juce::jlimit (1, 4, processor.voices->get()) : 1;
    p.noteIndex = processor.note->getIndex();
    p.sync = processor.sync->get();
    p.rateHz = p.sync ? feed.getSweepRateHz() : processor.rate->get();
    p.depth = processor.depth->get();
    p.delayMs = processor.delay->get();
    p.centreHz = processor.centre->get();
    p.drift = processor.drift->get();
    return p;
}

void KestroScreen::drainFeed()
{
    for (int got; (got = feed.pop (chunk.data(), (int) chunk.size())) > 0;)
    {
        for (int i = 0; i < got; ++i)
        {
            history[(size_t) writeIndex] = chunk[(size_t) i];
            writeIndex = (writeIndex + 1) % historySize;
            received += 1.0;
        }
    }
}

void KestroScreen::resetWindow (bool always)
{
    const auto rate = juce::jmax (snapshot.rateHz, 1.0e-3f);
    const auto cycles = windowSeconds * rate;
    if (always || cycles < 1.4 || cycles > 3.0)
        windowSeconds = juce::jlimit (0.5, 10.0, 2.0 / rate);
}

void KestroScreen::applySnapshot (const ScreenParams& next, bool windowAlways)
{
    snapshot = next;
    axis = fitAxis (snapshot, axis);
    resetWindow (windowAlways);
}

void KestroScreen::refresh (double timestampSeconds)
{
    const auto dt = lastRefresh < 0.0 ? 1.0 / 60.0 : juce::jlimit (0.0, 0.1, timestampSeconds - lastRefresh);
    lastRefresh = timestampSeconds;

    drainFeed();

    const auto before = position;
    const auto proposed = position + recordsPerSecond * dt * speed;
    if (received - maximumLag > proposed)
        position = received - maximumLag;
    else
        position = juce::jmax (position, juce::jmin (received, proposed));

    // The servo: over each second, aim for the smallest lag to be two records, so the scroll keeps
    // pace with the audio clock yet absorbs the burstiness of host blocks.
    minLag = juce::jmin (minLag, received - position);
    elapsed += dt;
    if (elapsed >= 1.0)
    {
        elapsed -= 1.0;
        speed = 1.0 + juce::jlimit (-0.05, 0.1, (minLag - 2.0) / recordsPerSecond);
        minLag = maximumLag;
    }

    const auto next = readSnapshot();
    if (next != snapshot)
    {
        if (dragging)
            snapshot = next;
        else
            applySnapshot (next, false);
        repaint (displayArea.expanded (frameMargin));
    }
    else if (position != before)
    {
        repaint (getScrollRepaintArea());
    }
}

//==================================================================================================

float KestroScreen::yFor (float v) const noexcept
{
    const auto h = (float) displayArea.getHeight();
    float t;
    if (axis.logFrequency)
        t = std::log (juce::jmax (v, 1.0f) / axis.axisMin) / std::log (axis.axisMax / axis.axisMin);
    else
        t = (v - axis.axisMin) / (axis.axisMax - axis.axisMin);
    return (h - 30.0f) - (h - 52.0f) * t;
}

float KestroScreen::valueForY (float y) const noexcept
{
    const auto h = (float) displayArea.getHeight();
    const auto t = (h - 30.0f - y) / juce::jmax (h - 52.0f, 1.0f);
    if (axis.logFrequency)
        return axis.axisMin * std::pow (axis.axisMax / axis.axisMin, t);
    return axis.axisMin + t * (axis.axisMax - axis.axisMin);
}

float KestroScreen::handleEdgeValue() const
{
    const auto range = sweepRange (snapshot, false);
    return isFlanger (snapshot.mode) ? range.getStart() : range.getEnd();
}

juce::Point<float> KestroScreen::handleInArea() const
{
    const auto x = (float) juce::roundToInt (((float) displayArea.getWidth() - 60.0f) / 8.0f + 44.0f);
    return { x, dragging ? dragHandleY : yFor (handleEdgeValue()) };
}

juce::Point<float> KestroScreen::getHandlePosition() const
{
    return handleInArea() + displayArea.getPosition().toFloat();
}

float KestroScreen::fraction() const noexcept
{
    const auto behind = received - position;
    return (float) (behind - std::floor (behind));
}

const ScreenFrame& KestroScreen::recordBack (int h, bool& valid) const noexcept
{
    const auto newest = (long long) received - 1 - (long long) std::floor (received - position);
    const auto n = newest - h;
    valid = n >= 0 && (long long) received - n <= historySize;
    if (! valid)
        return history[0];
    return history[(size_t) (n % historySize)];
}

KestroScreen::TraceSamples KestroScreen::sampleTraces (float scale, juce::Point<float> origin, long long shift,
                                                       long long from) const
{
    TraceSamples samples;
    const auto plotWidth = plotRight() - plotLeft();
    const auto recordsInWindow = windowSeconds * recordsPerSecond;
    const auto perRecord = (double) plotWidth / recordsInWindow;
    // At most one point per pixel column: closer points change nothing a 2-pixel stroke shows.
    samples.step = juce::jmax (1, (int) std::ceil (1.0f / (float) perRecord - 1.0e-4f));
    samples.newest = (long long) received - 1 - (long long) std::floor (received - position);
    samples.oldest = samples.newest - juce::jmin (maximumRecordsBack, (int) std::ceil (recordsInWindow) + samples.step);
    if (displayArea.isEmpty())
        return samples;

    const auto step = samples.step;
    const auto perRecordDevice = perRecord * scale;
    constexpr int lanes = ScreenFrame::lanesPerChannel;
    std::array<bool, 2 * lanes> open {};
    const auto recordAt = [&] (long long n, bool& valid) -> const ScreenFrame&
    { return recordBack ((int) juce::jlimit (0LL, (long long) historySize, samples.newest - n), valid); };

    for (auto n = samples.oldest; n <= samples.newest; ++n)
    {
        bool valid = false;
        const auto& record = recordAt (n, valid);
        samples.stereo = samples.stereo || (valid && record.mode == snapshot.mode && record.channelCount > 1);
    }

    // On whole multiples of the step so that the points do not shimmer as they scroll, and the newest.
    auto n = juce::jmax (from, samples.oldest);
    n -= ((n % step) + step) % step;
    for (; n <= samples.newest; n = (n + step > samples.newest && n != samples.newest) ? samples.newest : n + step)
    {
        bool valid = false;
        const auto& record = recordAt (n, valid);
        const auto matches = valid && record.mode == snapshot.mode;
        const auto channels = matches ? juce::jlimit (0, 2, record.channelCount) : 0;
        const auto laneCount = matches ? juce::jmin (record.laneCount, snapshot.voices, lanes) : 0;
        // Whole device pixels of scroll: a step moves every point by the same whole number.
        const auto x = (float) (origin.x + plotRight() * scale + ((double) (n + 1) * perRecordDevice - (double) shift));

        for (int c = 0; c < 2; ++c)
            for (int l = 0; l < lanes; ++l)
            {
                const auto i = (size_t) (c * lanes + l);
                if (c >= channels || l >= laneCount)
                {
                    open[i] = false;
                    continue;
                }
                if (! open[i])
                    samples.runs[i].emplace_back();
                samples.runs[i].back().push_back ({ x, origin.y + yFor (record.lanes[i]) * scale, 0.0, n });
                open[i] = true;
            }
    }
    return samples;
}

KestroScreen::Traces KestroScreen::buildTraces() const
{
    Traces traces;
    const auto perRecord = (double) (plotRight() - plotLeft()) / (windowSeconds * recordsPerSecond);
    const auto samples = sampleTraces (1.0f, {}, std::llround (position * perRecord), LLONG_MIN);
    traces.stereo = samples.stereo;
    for (size_t i = 0; i < traces.paths.size(); ++i)
    {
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

int KestroScreen::hoverIndex() const noexcept
{
    const auto plotWidth = plotRight() - plotLeft();
    const auto t = (plotRight() - lastPointer.x) / plotWidth * (float) windowSeconds;
    return juce::jlimit (0, maximumRecordsBack, juce::roundToInt (t * (float) recordsPerSecond));
}

juce::String KestroScreen::valueText (float v) const
{
    if (axis.logFrequency)
        return frequencyText (v);
    return juce::String (v, v < 10.0f ? 2 : 1) + " ms";
}

juce::String KestroScreen::getHoverText() const
{
    if (! pointerInside || hot || dragging || displayArea.isEmpty())
        return {};
    if (lastPointer.x < plotLeft() || lastPointer.x > plotRight() || lastPointer.y < plotTop() ||
        lastPointer.y > plotBottom())
        return {};

    const auto index = hoverIndex();
    bool valid = false;
    const auto& record = recordBack (index, valid);
    if (! valid || record.mode != snapshot.mode || record.channelCount < 1 || record.laneCount < 1)
        return {};

    auto text =
        minusSign + juce::String ((double) index / recordsPerSecond, 1) + " s   L " + valueText (record.lanes[0]);
    if (record.channelCount > 1)
        text << "   R " << valueText (record.lanes[ScreenFrame::lanesPerChannel]);
    return text;
}

juce::String KestroScreen::rateCaption() const
{
    if (snapshot.sync)
        return "RATE " +
               processor.note->choices[juce::jlimit (0, processor.note->choices.size() - 1, snapshot.noteIndex)];
    return "RATE " + juce::String (snapshot.rateHz, snapshot.rateHz < 10.0f ? 2 : 1) + " Hz";
}

//==================================================================================================

void KestroScreen::resized()
{
    repaint();
}

void KestroScreen::paint (juce::Graphics& g)
{
    if (displayArea.isEmpty())
    {
        g.fillAll (vexel::paletteColour (vexel::pc::well));
        return;
    }

    const auto scale = vexel::renderScaleFor (g, *this, 1.0f, 4.0f);
    const auto outer = displayArea.expanded (frameMargin);
    {
        // Behind the plates: the rest of the component.
        // (Most paints lie within the display: skip the clip arithmetic then.)
        if (! outer.contains (g.getClipBounds()))
        {
            juce::Graphics::ScopedSaveState state (g);
            g.excludeClipRegion (outer);
            if (! g.isClipEmpty())
                g.fillAll (vexel::paletteColour (vexel::pc::well));
        }
    }

    // Everything that does not scroll, in one opaque image; the traces are filled into a copy of it.
    const BackgroundKey key { displayArea, scale, hot, dragging, windowSeconds, axis, snapshot };
    if (! backdropImage.isValid() || ! (key == backdropFor))
    {
        backdropFor = key;
        backdropImage = juce::Image (juce::Image::RGB, juce::roundToInt ((float) outer.getWidth() * scale),
                                     juce::roundToInt ((float) outer.getHeight() * scale), false);
        {
            juce::Graphics bg (backdropImage);
            bg.addTransform (juce::AffineTransform::scale (scale));
            bg.fillAll (vexel::paletteColour (vexel::pc::well));
            bg.drawImageTransformed (frameImageFor (scale), juce::AffineTransform::scale (1.0f / scale));
            bg.setOrigin ({ frameMargin, frameMargin });
            paintBackground (bg);
        }
        composedImage = backdropImage.createCopy();
        tracedRows = {};
    }

    // Only the columns this paint shows are composed again; the others keep what they showed.
    const auto shown = ((g.getClipBounds() - outer.getPosition()).toFloat() * scale).getSmallestIntegerContainer();
    updateTraceCoverage (scale);
    composeTraces (shown.expanded (1, 0));

    g.drawImageTransformed (
        composedImage,
        juce::AffineTransform::scale (1.0f / scale).translated ((float) outer.getX(), (float) outer.getY()));

    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (displayArea.getPosition());
    g.reduceClipRegion (displayArea.withZeroOrigin());
    paintTraceLabels (g);
    paintHover (g);
}

const juce::Image& KestroScreen::frameImageFor (float scale)
{
    const auto outer = displayArea.expanded (frameMargin);
    const juce::Point<int> size (outer.getWidth(), outer.getHeight());
    if (frameImage.isValid() && frameSize == size && frameScale == scale)
        return frameImage;

    frameSize = size;
    frameScale = scale;
    frameImage = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) size.x * scale),
                              juce::roundToInt ((float) size.y * scale), true);
    juce::Graphics fg (frameImage);
    fg.addTransform (juce::AffineTransform::scale (scale));

    const auto bezel = juce::Rectangle<int> (size.x, size.y).toFloat();
    fg.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1a1a20), bezel.getY(),
                                                        juce::Colour (0xff0c0c10), bezel.getBottom()));
    fg.fillRoundedRectangle (bezel, 6.0f);
    fg.setColour (juce::Colours::white.withAlpha (0.06f));
    fg.drawRoundedRectangle (bezel.reduced (0.5f), 6.0f, 1.0f);

    const auto window = bezel.reduced ((float) frameMargin);
    vexel::onyx::drawGlass (fg, window, vexel::onyx::Finish::black);
    fg.setColour (juce::Colour (0xff07070a).withAlpha (0.55f));
    fg.fillRoundedRectangle (window, 2.5f);
    return frameImage;
}

void KestroScreen::paintBackground (juce::Graphics& g) const
{
    const auto left = plotLeft(), right = plotRight(), top = plotTop(), bottom = plotBottom();
    const auto plotWidth = right - left;
    const auto labels = vexel::labelFont (10.0f, 1);
    const auto faint = vexel::paletteColour (vexel::pc::textFaint);
    const auto accent = vexel::currentPalette().accent.primary;
    g.setFont (labels);

    // Sweep range band.
    const auto range = sweepRange (snapshot, true);
    const auto bandTop = juce::jlimit (top, bottom, yFor (range.getEnd()));
    const auto bandBottom = juce::jlimit (top, bottom, yFor (range.getStart()));
    g.setColour (accent.withAlpha (0.06f));
    g.fillRect (juce::Rectangle<float> (left, bandTop, plotWidth, juce::jmax (1.0f, bandBottom - bandTop)));

    // Value grid.
    g.setColour (vexel::paletteColour (vexel::pc::lineFaint));
    g.drawHorizontalLine (juce::roundToInt (bottom), left, right);
    const auto gridLine = [&] (float v, const juce::String& text)
    {
        const auto y = (float) juce::roundToInt (yFor (v));
        g.setColour (vexel::paletteColour (vexel::pc::lineFaint));
        g.drawHorizontalLine ((int) y, left, right);
        g.setColour (faint);
        g.drawText (text, juce::Rectangle<float> (0.0f, y - 7.0f, left - 6.0f, 14.0f),
                    juce::Justification::centredRight, false);
    };
    if (axis.logFrequency)
    {
        gridLine (100.0f, "100");
        gridLine (1000.0f, "1k");
        gridLine (10000.0f, "10k");
    }
    else
    {
        for (int i = 1; i <= 3; ++i)
        {
            const auto v = axis.axisMin + (float) i * axis.gridStep;
            gridLine (v, oneDecimalUnlessWhole (v));
        }
    }
    g.setColour (faint);
    g.drawText (axis.logFrequency ? "Hz" : "ms", juce::Rectangle<float> (8.0f, 4.0f, 30.0f, 14.0f),
                juce::Justification::centredLeft, false);

    // Time grid.
    auto labelStep = 5.0;
    for (const auto l : { 0.1, 0.2, 0.5, 1.0, 2.0 })
        if (windowSeconds / l <= 4.5)
        {
            labelStep = l;
            break;
        }
    const auto perSecond = plotWidth / (float) windowSeconds;
    for (int i = 1;; ++i)
    {
        const auto t = (double) i * labelStep * 0.5;
        const auto x = right - (float) t * perSecond;
        if (x < left - 0.5f)
            break;
        g.setColour (
            vexel::paletteColour (i % 2 == 0 ? vexel::pc::lineFaint : vexel::pc::line).withMultipliedAlpha (0.5f));
        g.drawVerticalLine (juce::roundToInt (x), top, bottom);
    }
    g.setColour (faint);
    for (int i = 0;; ++i)
    {
        const auto t = (double) i * labelStep;
        const auto x = right - (float) t * perSecond;
        if (x < left - 0.5f)
            break;
        const auto text = i == 0 ? juce::String ("0") : minusSign + juce::String (t, labelStep < 1.0 ? 1 : 0) + " s";
        g.drawText (text, juce::Rectangle<float> (x - 30.0f, bottom + 5.0f, 60.0f, 14.0f), juce::Justification::centred,
                    false);
    }

    // Reference line of the mode.
    float reference = 8.0f;
    juce::String referenceText;
    switch ((Mode) snapshot.mode)
    {
    case Mode::phaser:
        reference = snapshot.centreHz;
        referenceText = "CENTER " + frequencyText (snapshot.centreHz);
        break;
    case Mode::throughZero:
        referenceText = "ZERO " + juce::String (8.0f, 1) + " ms";
        break;
    case Mode::vibrato:
        referenceText = "LATENCY " + juce::String (8.0f, 1) + " ms";
        break;
    case Mode::chorus:
    case Mode::flanger:
    default:
        reference = snapshot.delayMs;
        referenceText = "DELAY " + juce::String (snapshot.delayMs, 1) + " ms";
        break;
    }
    const auto refY = yFor (reference);
    if (refY >= top - 0.5f && refY <= bottom + 0.5f)
    {
        juce::Path line;
        line.startNewSubPath (left, refY);
        line.lineTo (right, refY);
        const float dashes[] = { 4.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
        g.setColour (vexel::paletteColour (vexel::pc::textFaint).withAlpha (0.7f));
        g.fillPath (dashed);
        const auto boxTop = refY + 4.0f + 15.0f <= bottom ? refY + 4.0f : refY - 4.0f - 15.0f;
        drawLabelBox (g, referenceText, right - 4.0f, boxTop, 0.9f);
    }

    // Depth handle and the bracket of one cycle.
    const auto lit = hot || dragging;
    const auto alpha = lit ? 1.0f : 0.72f;
    const auto handle = handleInArea();
    const auto cycle = (float) ((1.0 / juce::jmax (snapshot.rateHz, 1.0e-3f)) / windowSeconds) * plotWidth;
    const auto bracketEnd = juce::jmin (right, handle.x + cycle);
    const auto below = isFlanger (snapshot.mode) && handle.y + 14.0f + 14.0f <= bottom;
    const auto bracketY = below ? handle.y + 14.0f : handle.y - 14.0f;
    const auto ink = accent.withAlpha (alpha);

    g.setColour (ink.withMultipliedAlpha (0.8f));
    g.drawLine (handle.x + 2.0f, bracketY, bracketEnd - 2.0f, bracketY, 1.0f);
    g.drawLine (handle.x, bracketY - 4.0f, handle.x, bracketY + 4.0f, 1.0f);
    g.drawLine (bracketEnd, bracketY - 4.0f, bracketEnd, bracketY + 4.0f, 1.0f);
    drawArrowHead (g, { handle.x + 1.0f, bracketY }, -1.0f);
    drawArrowHead (g, { bracketEnd - 1.0f, bracketY }, 1.0f);
    g.setFont (labels);
    g.setColour (vexel::paletteColour (vexel::pc::text).withAlpha (alpha));
    const auto rateBox = below ? juce::Rectangle<float> (handle.x + 8.0f, bracketY + 3.0f, 120.0f, 13.0f)
                               : juce::Rectangle<float> (handle.x + 8.0f, bracketY - 15.0f, 120.0f, 13.0f);
    g.drawText (rateCaption(), rateBox, juce::Justification::centredLeft, false);

    const auto knob = juce::Rectangle<float> (12.0f, 12.0f).withCentre (handle);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (knob.expanded (2.0f).translated (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xfff4f2fa), knob.getY(),
                                                       juce::Colour (0xff9c98ad), knob.getBottom()));
    g.fillEllipse (knob);
    g.setColour (ink);
    g.drawEllipse (knob.expanded (lit ? 3.0f : 2.0f), lit ? 1.6f : 1.0f);
    g.setColour (vexel::paletteColour (vexel::pc::text).withAlpha (alpha));
    g.drawText ("DEPTH " + juce::String (juce::roundToInt (snapshot.depth)) + " %",
                juce::Rectangle<float> (0.0f, handle.y - 7.0f, handle.x - 10.0f, 14.0f)
                    .withLeft (juce::jmin (left, handle.x - 10.0f)),
                juce::Justification::centredRight, false);
}

juce::Rectangle<int> KestroScreen::traceClip() const
{
    return juce::Rectangle<float> (plotLeft(), plotTop() - 4.0f, plotRight() - plotLeft(),
                                   plotBottom() - plotTop() + 8.0f)
        .toNearestInt()
        .getIntersection (displayArea.withZeroOrigin());
}

namespace
{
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
        for (double t = 0.0; t < 1.0;)
        {
            const auto phase = std::fmod (a.length + t * span, period);
            const auto lit = phase < on;
            const auto next = juce::jmin (1.0, t + juce::jmax (1.0e-6, ((lit ? on : period) - phase) / span));
            if (lit)
            {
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

void KestroScreen::updateTraceCoverage (float scale)
{
    auto& cache = traceCache;
    const auto device = ((traceClip() + juce::Point<int> (frameMargin, frameMargin)).toFloat() * scale)
                            .toNearestInt()
                            .getIntersection (composedImage.getBounds());
    if (device.isEmpty())
        return;

    constexpr int lanes = ScreenFrame::lanesPerChannel;
    const auto perRecord = (double) (plotRight() - plotLeft()) / (windowSeconds * recordsPerSecond);
    const auto shift = std::llround (position * perRecord * scale);
    const juce::Point<float> origin ((float) frameMargin * scale - (float) device.getX(),
                                     (float) frameMargin * scale - (float) device.getY());
    const auto xOf = [&] (long long n)
    { return origin.x + plotRight() * scale + (float) ((double) (n + 1) * perRecord * scale - (double) shift); };

    // Where a change at the newest records reaches to the left: the old end's cap and joint.
    const auto reach = 6.0f * scale + 2.0f;
    const auto newest = (long long) received - 1 - (long long) std::floor (received - position);
    const auto& palette = vexel::currentPalette();
    auto samples = sampleTraces (
        scale, origin, shift,
        cache.valid ? cache.newest - (long long) std::ceil ((reach + 2.0f * scale + 2.0f) / (perRecord * scale))
                    : LLONG_MIN);

    const auto sameKey = cache.valid && cache.device == device && cache.scale == scale &&
                         cache.windowSeconds == windowSeconds && cache.axis == axis && cache.mode == snapshot.mode &&
                         cache.voices == snapshot.voices && cache.stereo == samples.stereo &&
                         cache.left == palette.accent.primary && cache.right == palette.accent.secondary &&
                         shift >= cache.shift && shift - cache.shift < device.getWidth() && newest >= cache.newest;
    int firstColumn = 0;
    if (sameKey)
    {
        for (auto& layer : cache.layers)
            layer.scroll ((int) (shift - cache.shift));
        firstColumn = juce::jmax (0, (int) std::floor (xOf (cache.newest) - reach));
    }
    else
    {
        if (cache.valid)
            samples = sampleTraces (scale, origin, shift, LLONG_MIN); // everything again
        for (auto& layer : cache.layers)
            layer.reset (device.getWidth(), device.getHeight());
        for (auto& length : cache.length)
            length.assign ((size_t) historySize, 0.0);
        cache.lengthUntil = LLONG_MIN;
        cache.labelRecord = { -1, -1 };
        cache.device = device;
        cache.scale = scale;
        cache.windowSeconds = windowSeconds;
        cache.axis = axis;
        cache.mode = snapshot.mode;
        cache.voices = snapshot.voices;
        cache.stereo = samples.stereo;
        cache.left = palette.accent.primary;
        cache.right = palette.accent.secondary;
        cache.valid = true;
    }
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
                point.length = k == 0 ? lengths[(size_t) (point.record % historySize)]
                                      : run[k - 1].length + std::hypot ((double) (point.x - run[k - 1].x),
                                                                        (double) (point.y - run[k - 1].y));
                if (point.record % samples.step == 0 && point.record > cache.lengthUntil)
                {
                    lengths[(size_t) (point.record % historySize)] = point.length;
                    lengthUntil = juce::jmax (lengthUntil, point.record);
                }
            }
        }
    cache.lengthUntil = lengthUntil;
    for (int c = 0; c < 2; ++c)
        if (! samples.runs[(size_t) (c * lanes)].empty())
            cache.labelRecord[(size_t) c] = samples.runs[(size_t) (c * lanes)].back().back().record;

    juce::Path centre, outline;
    for (int c = 0; c < 2; ++c)
        for (int l = 0; l < lanes; ++l)
        {
            const auto i = (size_t) (c * lanes + l);
            centre.clear();
            cache.drawn[i] = (c == 0 || samples.stereo) && l < snapshot.voices;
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

void KestroScreen::composeTraces (juce::Rectangle<int> columns)
{
    const auto& cache = traceCache;
    const auto device = cache.device;
    const auto area = device.withLeft (juce::jmax (device.getX(), columns.getX()))
                          .withRight (juce::jmin (device.getRight(), columns.getRight()));
    if (area.isEmpty() || ! cache.valid)
        return;

    const juce::Image::BitmapData from (backdropImage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (composedImage, juce::Image::BitmapData::readWrite);

    // Take the last traces out again, then blend each trace, the right channel under the left
    // one and the voices under the first.
    const auto rows = tracedRows.getIntersectionWith ({ device.getY(), device.getBottom() });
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
            tracedRows = tracedRows.isEmpty()
                             ? juce::Range<int> (device.getY() + top, device.getY() + bottom)
                             : tracedRows.getUnionWith ({ device.getY() + top, device.getY() + bottom });
        }
    }
}

void KestroScreen::paintTraceLabels (juce::Graphics& g)
{
    const auto& cache = traceCache;
    if (! cache.valid)
        return;
    constexpr float box = 12.0f;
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
        const auto newest = (long long) received - 1 - (long long) std::floor (received - position);
        const auto& record = recordBack ((int) juce::jlimit (0LL, (long long) historySize, newest - n), valid);
        const auto inView = n >= newest - juce::jmin ((long long) maximumRecordsBack,
                                                      (long long) std::ceil (windowSeconds * recordsPerSecond));
        if (n < 0 || ! inView || ! valid || record.mode != snapshot.mode)
            continue;
        const auto perRecord = (double) (plotRight() - plotLeft()) / (windowSeconds * recordsPerSecond);
        const auto endX =
            (float) (plotRight() + ((double) (n + 1) * perRecord * cache.scale - (double) cache.shift) / cache.scale);
        const auto x = juce::jmin (endX, plotRight()) + 3.0f;
        const auto y =
            juce::jlimit (plotTop(), plotBottom(), yFor (record.lanes[(size_t) (c * ScreenFrame::lanesPerChannel)])) +
            (c == 0 ? -12.0f : 1.0f);
        if (! g.clipRegionIntersects (juce::Rectangle<float> (x, y, box, box).getSmallestIntegerContainer()))
            continue;
        g.setColour ((c == 0 ? cache.left : cache.right).withAlpha (c == 0 ? 1.0f : 0.8f));
        labelGlyphs[(size_t) c].draw (g, juce::AffineTransform::translation (x, y));
    }
}

void KestroScreen::paintHover (juce::Graphics& g) const
{
    const auto text = getHoverText();
    if (text.isEmpty())
        return;

    const auto x = (float) juce::roundToInt (lastPointer.x);
    g.setColour (vexel::paletteColour (vexel::pc::text).withAlpha (0.35f));
    g.drawVerticalLine ((int) x, plotTop(), plotBottom());

    const auto font = vexel::labelFont (10.5f, 1);
    const auto width = (float) font.getStringWidth (text) + 14.0f;
    auto boxX = x + 8.0f;
    if (boxX + width > plotRight())
        boxX = x - 8.0f - width;
    const juce::Rectangle<float> box (boxX, plotTop() + 2.0f, width, 17.0f);
    g.setColour (juce::Colour (0xff0b0b10).withAlpha (0.9f));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (vexel::paletteColour (vexel::pc::lineMedium));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    g.setFont (font);
    g.setColour (vexel::paletteColour (vexel::pc::text));
    g.drawText (text, box, juce::Justification::centred, false);
}

//==================================================================================================

void KestroScreen::updateHover (juce::Point<float> inArea)
{
    const auto wasHot = hot;
    pointerInside = ! displayArea.isEmpty() && displayArea.withZeroOrigin().toFloat().contains (inArea);
    hot = dragging || (pointerInside && inArea.getDistanceFrom (handleInArea()) <= handleReach);

    if (hot != wasHot)
    {
        setMouseCursor (hot ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor::NormalCursor);
        vexel::setHelp (*this, hot ? (processor.sync->get() ? syncedHandleHelp : handleHelp) : defaultHelp);
    }
}

void KestroScreen::mouseMove (const juce::MouseEvent& e)
{
    lastPointer = e.position - displayArea.getPosition().toFloat();
    updateHover (lastPointer);
    repaint (displayArea);
}

juce::Rectangle<int> KestroScreen::getScrollRepaintArea() const
{
    // The traces, their labels and the hover readout: the plot with the traces' margin and the
    // labels' column at the right, but not the axis labels below (nor the plates' shadows there).
    auto top = juce::roundToInt (plotTop()) - 12;
    auto bottom = juce::roundToInt (plotBottom()) + 4;

    // Without a readout, only the rows the traces can reach: the sweep's range now and the rows
    // the traces covered when last painted (records of earlier settings), with the labels' reach.
    if (getHoverText().isEmpty() && traceCache.valid && ! tracedRows.isEmpty())
    {
        const auto range = sweepRange (snapshot, true);
        const auto scale = traceCache.scale;
        const auto drawnTop = (float) tracedRows.getStart() / scale - (float) frameMargin;
        const auto drawnBottom = (float) tracedRows.getEnd() / scale - (float) frameMargin;
        const auto reachTop = juce::jmin (yFor (range.getEnd()), yFor (range.getStart()), drawnTop) - 14.0f;
        const auto reachBottom = juce::jmax (yFor (range.getEnd()), yFor (range.getStart()), drawnBottom) + 14.0f;
        top = juce::jmax (top, (int) std::floor (reachTop));
        bottom = juce::jmin (bottom, (int) std::ceil (reachBottom));
    }
    return { displayArea.getX() + juce::roundToInt (plotLeft()) - 2, displayArea.getY() + top,
             displayArea.getWidth() - juce::roundToInt (plotLeft()) + 2, juce::jmax (0, bottom - top) };
}

void KestroScreen::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void KestroScreen::mouseExit (const juce::MouseEvent&)
{
    pointerInside = false;
    if (! dragging && hot)
    {
        hot = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        vexel::setHelp (*this, defaultHelp);
    }
    repaint (displayArea);
}

void KestroScreen::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = e.position - displayArea.getPosition().toFloat();
    updateHover (lastPointer);
    if (! hot || ! e.mods.isLeftButtonDown())
        return;

    dragHandleY = handleInArea().y;
    dragging = true;
    repaint (displayArea);
}

void KestroScreen::beginGestures()
{
    if (depthGestureOpen || rateGestureOpen)
        return;
    processor.depth->beginChangeGesture();
    depthGestureOpen = true;
    if (! processor.sync->get())
    {
        processor.rate->beginChangeGesture();
        rateGestureOpen = true;
    }
}

void KestroScreen::endGestures()
{
    if (depthGestureOpen)
        processor.depth->endChangeGesture();
    if (rateGestureOpen)
        processor.rate->endChangeGesture();
    depthGestureOpen = rateGestureOpen = false;
}

void KestroScreen::setParameter (juce::RangedAudioParameter& parameter, float realValue)
{
    const auto normalised = parameter.convertTo0to1 (realValue);
    if (std::abs (normalised - parameter.getValue()) >= 1.0e-7f)
        parameter.setValueNotifyingHost (normalised);
}

void KestroScreen::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto pointer = e.position - displayArea.getPosition().toFloat();
    const auto delta = pointer - lastPointer;
    lastPointer = pointer;
    if (delta.x == 0.0f && delta.y == 0.0f)
        return;

    // Gestures open with the first movement, so a click on the handle leaves no empty step.
    beginGestures();

    const auto f = e.mods.isShiftDown() ? 0.15f : 1.0f;
    const auto h = (float) displayArea.getHeight();
    dragHandleY = juce::jlimit (-18.0f, h - 30.0f + 40.0f, dragHandleY + delta.y * f);

    if (delta.y != 0.0f)
        setParameter (*processor.depth, depthForHandle());

    // Rate only while its own gesture is open and Sync is still off.
    if (rateGestureOpen && ! processor.sync->get() && delta.x != 0.0f)
    {
        const auto& range = processor.rate->getNormalisableRange();
        const auto next = processor.rate->get() * std::exp2 (delta.x * f / 120.0f);
        setParameter (*processor.rate, juce::jlimit (range.start, range.end, next));
    }
    repaint (displayArea);
}

float KestroScreen::depthForHandle() const
{
    const auto v = valueForY (dragHandleY);
    const auto delayMs = processor.delay->get();
    float depth = 0.0f;
    switch ((Mode) snapshot.mode)
    {
    case Mode::flanger:
        depth = 1.0f - (v - 0.1f) / juce::jmax (delayMs - 0.1f, 0.01f);
        break;
    case Mode::phaser:
        depth = std::log2 (juce::jmax (v, 1.0f) / processor.centre->get()) / 3.0f;
        break;
    case Mode::vibrato:
        depth = (v - 8.0f) / 3.0f;
        break;
    case Mode::throughZero:
        depth = (v - 8.0f) / juce::jmax (juce::jmin (delayMs, 8.0f), 0.01f);
        break;
    case Mode::chorus:
    default:
        depth = (v - delayMs) / 6.0f;
        break;
    }
    return juce::jlimit (0.0f, 100.0f, depth * 100.0f);
}

void KestroScreen::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    endGestures();
    dragging = false;
    hot = false;
    applySnapshot (readSnapshot(), true);
    lastPointer = e.position - displayArea.getPosition().toFloat();
    updateHover (lastPointer);
    // updateHover only reacts to a change of hot: bring cursor and help in line after the drag.
    setMouseCursor (hot ? juce::MouseCursor::UpDownLeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    vexel::setHelp (*this, hot ? (processor.sync->get() ? syncedHandleHelp : handleHelp) : defaultHelp);
    repaint (displayArea.expanded (frameMargin));
}

void KestroScreen::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto pointer = e.position - displayArea.getPosition().toFloat();
    if (displayArea.isEmpty() || pointer.getDistanceFrom (handleInArea()) > handleReach)
        return;

    const auto resetToDefault = [] (juce::RangedAudioParameter& parameter)
    {
        const auto target = parameter.getDefaultValue();
        if (std::abs (target - parameter.getValue()) < 1.0e-7f)
            return;
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (target);
        parameter.endChangeGesture();
    };
    resetToDefault (*processor.depth);
    if (! processor.sync->get())
        resetToDefault (*processor.rate);
}

} // namespace kestro
