/*
 * Formats the display's numbers and builds and draws the hover readout. The pointer's distance
 * from the plot's right edge becomes a number of records back in the history, and that record's
 * values become the text; an empty text means there is nothing to show, and the painting then
 * draws nothing.
 */
#include "product/editor/ScreenReadouts.h"

#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"

namespace kestro
{

juce::String frequencyText (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
}

juce::String valueText (float v, bool logFrequency)
{
    if (logFrequency)
        return frequencyText (v);
    return juce::String (v, v < 10.0f ? 2 : 1) + " ms";
}

juce::String rateCaption (const ScreenParams& snapshot, const juce::StringArray& noteNames)
{
    // An index past the end of the list shows the last name, a negative one the first.
    if (snapshot.sync)
        return "RATE " + noteNames[juce::jlimit (0, noteNames.size() - 1, snapshot.noteIndex)];
    return "RATE " + juce::String (snapshot.rateHz, snapshot.rateHz < 10.0f ? 2 : 1) + " Hz";
}

juce::String hoverText (const ScreenHistory& history, const ScreenPlot& plot, double windowSeconds, int mode,
                        juce::Point<float> pointer)
{
    if (plot.area.isEmpty())
        return {};
    if (pointer.x < plot.left() || pointer.x > plot.right() || pointer.y < plot.top() || pointer.y > plot.bottom())
        return {};

    const auto plotWidth = plot.right() - plot.left();
    const auto t = (plot.right() - pointer.x) / plotWidth * (float) windowSeconds;
    // In a 4 s window, a pointer a quarter of the width from the right edge gives t = 1 s and
    // index 240. The clamp keeps longer times at the oldest record the display may look up.
    const auto index = juce::jlimit (0, ScreenHistory::maximumRecordsBack,
                                     juce::roundToInt (t * (float) ScreenHistory::recordsPerSecond));
    bool valid = false;
    const auto& record = history.recordBack (index, valid);
    // valid has to be tested first, as the reference is to an unrelated record when it is false.
    if (! valid || record.mode != mode || record.channelCount < 1 || record.laneCount < 1)
        return {};

    const auto minusSign = juce::String::charToString ((juce::juce_wchar) 0x2212);
    const auto logFrequency = plot.axis.logFrequency;
    auto text = minusSign + juce::String ((double) index / ScreenHistory::recordsPerSecond, 1) + " s   L " +
                valueText (record.lanes[0], logFrequency);
    if (record.channelCount > 1)
        text << "   R " << valueText (record.lanes[ScreenFrame::lanesPerChannel], logFrequency);
    return text;
}

void paintHover (juce::Graphics& g, const juce::String& text, const ScreenPlot& plot, juce::Point<float> pointer)
{
    if (text.isEmpty())
        return;

    const auto x = (float) juce::roundToInt (pointer.x);
    g.setColour (vexel::paletteColour (vexel::pc::text).withAlpha (0.35f));
    g.drawVerticalLine ((int) x, plot.top(), plot.bottom());

    const auto font = vexel::labelFont (10.5f, 1);
    const auto width = (float) font.getStringWidth (text) + 14.0f;
    auto boxX = x + 8.0f;
    // The box goes to the left of the line when it would cross the right edge: with x = 310, a
    // width of 100 and the edge at 400, 318 + 100 is too far, so it starts at 202.
    if (boxX + width > plot.right())
        boxX = x - 8.0f - width;
    const juce::Rectangle<float> box (boxX, plot.top() + 2.0f, width, 17.0f);
    g.setColour (juce::Colour (0xff0b0b10).withAlpha (0.9f));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (vexel::paletteColour (vexel::pc::lineMedium));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    g.setFont (font);
    g.setColour (vexel::paletteColour (vexel::pc::text));
    g.drawText (text, box, juce::Justification::centred, false);
}

} // namespace kestro
