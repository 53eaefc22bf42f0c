/*
 * Paints a slab of polished stone from a seed. renderStone sizes the image, paintBase fills every
 * pixel with a diagonal tone, noise and the recorded flow light, and paintFigure draws veins and
 * glints over that, so the two must run in this order. One StoneRandom passes by reference through
 * both, so adding, dropping or moving a draw can change what the same seed gives. The finish
 * supplies five colours: 0 to 2 for the base tone, 3 for light and 4 for blue.
 */
#include "framework/controls/onyx/OnyxStone.h"

#include "framework/controls/onyx/FlowLayer.h"
#include "framework/controls/onyx/StoneRandom.h"
#include "framework/controls/onyx/ValueNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vexel::onyx
{
namespace
{
void paintBase (juce::Image& image, const FinishColours& c, StoneRandom& random, float scale)
{
    const auto cols = image.getWidth(), rows = image.getHeight();
    // Cell sizes are multiplied by scale so that the pattern keeps its size in design units at
    // other resolutions.
    ValueNoise coarse (random, cols, rows, 34.0f * scale);
    ValueNoise fine (random, cols, rows, 7.0f * scale);

    FlowLayer flow (cols);
    const auto w = (float) cols, h = (float) rows;

    // Soft clouds of lighter stone.
    for (int i = 0; i < 7; ++i)
    {
        const juce::Point<float> centre (random.next() * w, random.next() * h);
        const auto radius = random.between (0.08f, 0.3f) * w;
        const auto alpha = random.between (0.025f, 0.06f);
        flow.addSpot (centre, radius, radius * random.between (0.3f, 0.7f), alpha);
    }

    // Spots and lines are all recorded before the band loop starts, since each band replays the
    // full recording.
    traceFlowLines (flow, random, w, h, scale);

    // The base tone depends on the diagonal position t only: c0 to c1 over the first 0.6, then on to c2.
    const auto channels = [] (juce::Colour colour) {
        return std::array<float, 3> { (float) colour.getRed(), (float) colour.getGreen(), (float) colour.getBlue() };
    };
    const auto tone0 = channels (c[0]), tone1 = channels (c[1]), tone2 = channels (c[2]);
    const auto light = channels (c[3]), blue = channels (c[4]);

    std::vector<float> coarseRow ((size_t) cols), fineRow ((size_t) cols), grain ((size_t) cols);
    std::vector<float> columnPart ((size_t) cols), lift ((size_t) cols);
    std::array<std::vector<float>, 3> rgb;
    for (auto& channel : rgb)
        channel.resize ((size_t) cols);
    // The column's share of t, at most 0.55, is the same for every row; rowPart adds up to 0.45,
    // so t stays below 1.
    for (int j = 0; j < cols; ++j)
        columnPart[(size_t) j] = (float) j / (float) cols * 0.55f;

    std::vector<float> lightBand, blueBand;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    constexpr int bandRows = 16;
    for (int top = 0; top < rows; top += bandRows)
    {
        // The last band may be shorter: 40 rows make bands of 16, 16 and 8.
        const auto count = juce::jmin (bandRows, rows - top);
        flow.renderBand (top, count, lightBand, blueBand);
        // Where light piles up it is simply full.
        for (auto* band : { &lightBand, &blueBand })
            for (auto& v : *band)
                v = std::min (v, 1.0f);

        for (int i = top; i < top + count; ++i)
        {
            coarse.sampleRow (i, coarseRow.data());
            fine.sampleRow (i, fineRow.data());
            // Grain is drawn afresh for each row from the shared generator, so the rows have to be
            // worked through in order to repeat a stone.
            random.fill (grain.data(), cols);
            // Each source is centred on 0.5 so that it lightens as well as darkens. For sources
            // running from 0 to 1 the lift stays within 0.1 + 0.035 + 0.04 = 0.175 either way.
            for (int j = 0; j < cols; ++j)
                lift[(size_t) j] = 0.2f * (coarseRow[(size_t) j] - 0.5f) + 0.07f * (fineRow[(size_t) j] - 0.5f) +
                                   0.08f * (grain[(size_t) j] - 0.5f);

            const auto rowPart = (float) i / (float) rows * 0.45f;
            const auto* lightRow = lightBand.data() + (size_t) ((i - top) * cols);
            const auto* blueRow = blueBand.data() + (size_t) ((i - top) * cols);
            // Whole rows, one channel at a time, in plain arithmetic (std::min and std::max rather than
            // branches), so that the compiler vectorises it.
            for (size_t k = 0; k < 3; ++k)
            {
                // Blue carries 0.9 of the lift.
                const auto liftShare = k == 2 ? 0.9f : 1.0f;
                // With tones 10, 40 and 20 the slopes are 50 and -50, so t = 0.8 gives 10 + 50 *
                // 0.6 - 50 * 0.2 = 30.
                const auto firstSlope = (tone1[k] - tone0[k]) / 0.6f, secondSlope = (tone2[k] - tone1[k]) / 0.4f;
                auto* out = rgb[k].data();
                for (int j = 0; j < cols; ++j)
                {
                    const auto t = columnPart[(size_t) j] + rowPart;
                    auto v = (tone0[k] + firstSlope * std::min (t, 0.6f) + secondSlope * std::max (t - 0.6f, 0.0f)) *
                             (1.0f + liftShare * lift[(size_t) j]);
                    // The lift has already multiplied the tone, so noise stays faint where the
                    // stone is dark. Light then blends in before blue, which covers it where both
                    // fall. With the bands capped at 1, neither blend can overshoot its colour.
                    v += (light[k] - v) * lightRow[j];
                    v += (blue[k] - v) * blueRow[j];
                    out[j] = std::min (255.0f, std::max (0.0f, v));
                }
            }

            auto* line = pixels.getLinePointer (i);
            for (int j = 0; j < cols; ++j)
                reinterpret_cast<juce::PixelRGB*> (line + j * pixels.pixelStride)
                    ->setARGB (255, (juce::uint8) rgb[0][(size_t) j], (juce::uint8) rgb[1][(size_t) j],
                               (juce::uint8) rgb[2][(size_t) j]);
        }
    }
}

void strokeSoft (juce::Graphics& g, const juce::Path& p, juce::Colour colour, float width)
{
    g.setColour (colour);
    // Curved joints and rounded ends keep the short straight pieces of a vein from showing as
    // corners.
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A wavy vein across the face: a line at a random angle, bent by a sum of sines.
juce::Path veinPath (StoneRandom& random, float w, float h, float& lengthOut)
{
    const juce::Point<float> centre (random.between (0.1f, 0.9f) * w, random.between (0.1f, 0.9f) * h);
    const auto angle = random.between (-0.55f, 0.35f);
    const auto length = random.between (0.45f, 1.1f) * w;
    const juce::Point<float> dir (std::cos (angle), std::sin (angle));
    const juce::Point<float> normal (-dir.y, dir.x);

    float freq[3], amp[3], phase[3];
    for (int k = 0; k < 3; ++k)
    {
        freq[k] = random.between (1.0f, 4.0f) * (float) (k + 1);
        // Higher sines swing less. With h = 600 the amplitudes are at most 30, 15 and 10, so the
        // vein strays no more than 55 pixels from its straight line.
        amp[k] = random.between (0.01f, 0.05f) * h / (float) (k + 1);
        phase[k] = random.between (0.0f, juce::MathConstants<float>::twoPi);
    }

    juce::Path p;
    constexpr int steps = 64;
    for (int s = 0; s <= steps; ++s)
    {
        const auto u = (float) s / (float) steps;
        float offset = 0.0f;
        for (int k = 0; k < 3; ++k)
            offset += amp[k] * std::sin (freq[k] * u * juce::MathConstants<float>::twoPi + phase[k]);
        // u - 0.5 runs from -0.5 to 0.5, which puts the middle of the line on centre. The ends may
        // lie outside the image, where drawing is clipped.
        const auto pt = centre + dir * ((u - 0.5f) * length) + normal * offset;
        if (s == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    // This is the straight length. The wavy path is at least as long, because it covers that
    // distance along dir and also moves sideways.
    lengthOut = length;
    return p;
}

void paintFigure (juce::Image& image, const FinishColours& c, StoneRandom& random, float scale)
{
    const auto w = (float) image.getWidth(), h = (float) image.getHeight();
    juce::Graphics g (image);

    // Veins: a faint halo under a thin bright core, some with a short branch.
    const auto veins = 4 + (int) (random.next() * 3.0f);
    for (int i = 0; i < veins; ++i)
    {
        float length = 0.0f;
        const auto vein = veinPath (random, w, h, length);
        const auto colour = random.hashed() < 0.6f ? c[3] : c[4];
        const auto alpha = random.between (0.08f, 0.18f);
        // The halo has a quarter of the core's alpha and goes down first, so the core stays crisp
        // on top: alpha 0.12 gives 0.03 under 0.12.
        strokeSoft (g, vein, colour.withAlpha (alpha * 0.25f), random.between (3.0f, 7.0f) * scale);
        strokeSoft (g, vein, colour.withAlpha (alpha), random.between (0.5f, 1.2f) * scale);

        if (random.next() < 0.6f)
        {
            float branchLength = 0.0f;
            auto branch = veinPath (random, w * 0.4f, h * 0.6f, branchLength);
            // Any fraction of length from 0 to 1 lands on the vein, as its path is never shorter
            // than that.
            const auto start = vein.getPointAlongPath (random.next() * length);
            // veinPath puts the branch around a centre of its own, so it is moved to make its
            // first point meet the parent vein.
            branch.applyTransform (juce::AffineTransform::translation (start - branch.getPointAlongPath (0.0f)));
            strokeSoft (g, branch, colour.withAlpha (alpha * 0.7f), random.between (0.4f, 0.8f) * scale);
        }
    }

    // A few larger glints where the polish catches the light.
    for (int i = 0; i < 3; ++i)
    {
        const juce::Point<float> centre (random.next() * w, random.next() * h);
        const auto radius = random.between (4.0f, 14.0f) * scale;
        // Both ends share one colour and only alpha falls, reaching zero at the ellipse's edge, so
        // the glint fades out without a rim.
        g.setGradientFill (juce::ColourGradient (c[3].withAlpha (random.between (0.05f, 0.1f)), centre,
                                                 c[3].withAlpha (0.0f), centre.translated (radius, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }
}
} // namespace

juce::Image renderStone (float faceWidth, float faceHeight, float scale, Finish finish, juce::uint32 seed)
{
    // At least one pixel each way, so a tiny face still gives a valid image. Sizes round to the
    // nearest pixel: 120.4 at scale 1.5 is 180.6, so 181.
    const auto cols = juce::jmax (1, (int) std::round (faceWidth * scale));
    const auto rows = juce::jmax (1, (int) std::round (faceHeight * scale));
    // The pixels aren't cleared, because paintBase writes each of them. The RGB format has to
    // stay, as paintBase writes through PixelRGB.
    juce::Image image (juce::Image::RGB, cols, rows, false);

    const auto& c = finishColours (finish);
    StoneRandom random (seed);
    paintBase (image, c, random, scale);
    paintFigure (image, c, random, scale);
    return image;
}

} // namespace vexel::onyx
