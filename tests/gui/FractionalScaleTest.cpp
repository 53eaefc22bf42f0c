// The product's editor at fractional interface sizes, drawn as its window draws it: the long
// hairlines that run across the whole canvas (the header's lower edge, the footer's upper edge)
// must come out as whole device rows from end to end, with no step where a neighbouring
// component's edge shares their device row.

#include "product/editor/KestroEditor.h"
#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using vornic::test::KestroHarness;

juce::Image paintAt (juce::Component& editor)
{
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    return image;
}

/** How many pixels of the row in [from, to) have exactly the colour. */
int countOf (const juce::Image& image, int row, int from, int to, juce::Colour colour)
{
    int n = 0;
    for (int x = from; x < to; ++x)
        n += image.getPixelAt (x, row) == colour ? 1 : 0;
    return n;
}

struct Case
{
    int width, height;
};
} // namespace

TEST (FractionalScale, hairlinesAcrossTheCanvasAreWholeRowsWithoutSteps)
{
    KestroHarness harness;
    std::unique_ptr<juce::AudioProcessorEditor> editor (harness->createEditor());
    ASSERT_NE (editor, nullptr);

    // 75, 125, 137, 150 and 175 percent, and the size a corner drag ended at.
    const Case cases[] = { { 615, 465 }, { 1025, 775 }, { 1123, 849 }, { 1230, 930 }, { 1435, 1085 }, { 1120, 847 } };
    for (const auto& c : cases)
    {
        editor->setSize (c.width, c.height);
        const auto image = paintAt (*editor);
        const auto s = juce::jmin ((float) c.width / 820.0f, (float) c.height / 620.0f);

        // The header's lower line (canvas y 51 to 52) and the footer's upper line (588 to 589):
        // each starts at the device row nearest its top that its component covers whole. In that
        // row and the rows on either side, where the neighbouring components' edges meet the
        // line, the line's colour runs the whole width or not at all.
        const struct
        {
            float lineTop, componentTop;
        } lines[] = { { 51.0f, 0.0f }, { 588.0f, 588.0f } };
        for (const auto& l : lines)
        {
            const auto lineRow = juce::jmax (juce::roundToInt (l.lineTop * s), (int) std::ceil (l.componentTop * s));
            const auto from = 2, to = juce::roundToInt (820.0f * s) - 2;
            const auto line = image.getPixelAt (from, lineRow);
            EXPECT_EQ (countOf (image, lineRow, from, to, line), to - from)
                << c.width << " x " << c.height << ": the line at canvas y " << l.lineTop << " is broken";
            for (const auto row : { lineRow - 1, lineRow + 1 })
            {
                const auto n = countOf (image, row, from, to, line);
                EXPECT_TRUE (n == 0 || n == to - from)
                    << c.width << " x " << c.height << ": row " << row << " carries the line at canvas y " << l.lineTop
                    << " over " << n << " of " << to - from << " pixels";
            }
        }
    }
}
