/*
 * Shades an RGB image with a list of gradient lights, a row at a time. Each FaceLight boils its
 * stops down to a start alpha and a few slope changes when built, and apply evaluates that ramp
 * along a row. lightFace loads a row into floats, runs the lights over it in list order and stores
 * it back, so each light blends over what the earlier ones left and rounding to bytes happens once
 * per pixel.
 */
#include "framework/controls/onyx/FaceLight.h"

#include <algorithm>
#include <cmath>

namespace vexel::onyx
{

FaceLight::FaceLight (juce::Colour c, juce::Point<float> from, juce::Point<float> to, bool isRadial,
                      std::initializer_list<std::pair<float, float>> stops, float squash)
    : colour { c.getFloatRed() * 255.0f, c.getFloatGreen() * 255.0f, c.getFloatBlue() * 255.0f }, origin (from),
      radial (isRadial), verticalScale (1.0f / squash)
{
    const auto span = to - from;
    if (radial)
    {
        // A radial light keeps only the inverse of its radius, in x; apply multiplies distances by
        // it to get t. The floor avoids a division by zero when from and to coincide.
        direction = { 1.0f / juce::jmax (1.0e-6f, span.getDistanceFromOrigin()), 0.0f };
    }
    else
    {
        // Dividing the span by its squared length makes a plain dot product with (point - origin)
        // give t: 0 at from, 1 at to.
        const auto lengthSquared = juce::jmax (1.0e-12f, span.x * span.x + span.y * span.y);
        direction = span / lengthSquared;
    }

    // The ramp as its value at 0, its first slope, and the change of slope at each later stop.
    jassert (stops.size() >= 2 && stops.size() <= kinks.size() + 1);
    // Stops (0, 0.4), (0.5, 0.1), (1, 0) have slopes -0.6 and -0.2, stored as kinks (0, -0.6) and
    // (0.5, +0.4). At t = 0.75 the sum is 0.4 - 0.45 + 0.1 = 0.05, halfway between the last two
    // stops.
    const auto* stop = stops.begin();
    startAlpha = stop->second;
    endAlpha = (stops.end() - 1)->second;
    float slope = 0.0f;
    for (; stop + 1 != stops.end() && kinkCount < kinks.size(); ++stop)
    {
        const auto gap = juce::jmax (1.0e-6f, (stop + 1)->first - stop->first);
        const auto next = ((stop + 1)->second - stop->second) / gap;
        // A stop that carries on the same slope changes nothing and takes no slot.
        if (next != slope)
            kinks[kinkCount++] = { stop->first, next - slope };
        slope = next;
    }
}

void FaceLight::apply (float y, const float* xs, int count, float* t, float* alpha, float* red, float* green,
                       float* blue) const
{
    // Only pixels short of the far end need working out when the ramp ends in nothing there.
    int first = 0, last = count;
    const auto dy = y - origin.y;
    if (radial)
    {
        const auto sy = dy * verticalScale;
        const auto radius = 1.0f / direction.x;
        if (endAlpha == 0.0f)
        {
            if (std::abs (sy) >= radius)
                return;
            // Half the width of the circle at this height: radius 50 at sy = 30 reaches 40 either
            // side. The binary searches rely on xs being in increasing order.
            const auto reach = std::sqrt (radius * radius - sy * sy);
            first = (int) (std::lower_bound (xs, xs + count, origin.x - reach) - xs);
            last = (int) (std::upper_bound (xs, xs + count, origin.x + reach) - xs);
        }
        // The one square root per pixel: kept apart so that the passes below vectorise.
        for (int i = first; i < last; ++i)
        {
            const auto dx = xs[i] - origin.x;
            t[i] = std::sqrt (dx * dx + sy * sy) * direction.x;
        }
    }
    else
    {
        const auto rowPart = dy * direction.y - origin.x * direction.x;
        for (int i = first; i < last; ++i)
            t[i] = xs[i] * direction.x + rowPart;
    }

    // Clamping t holds the end alphas beyond either end of the ramp.
    for (int i = first; i < last; ++i)
    {
        t[i] = std::min (1.0f, std::max (0.0f, t[i]));
        alpha[i] = startAlpha;
    }
    for (size_t k = 0; k < kinkCount; ++k)
    {
        const auto at = kinks[k].first, change = kinks[k].second;
        // The max keeps a kink silent until t has passed it, without a branch.
        for (int i = first; i < last; ++i)
            alpha[i] += change * std::max (0.0f, t[i] - at);
    }
    for (int i = first; i < last; ++i)
    {
        red[i] += (colour[0] - red[i]) * alpha[i];
        green[i] += (colour[1] - green[i]) * alpha[i];
        blue[i] += (colour[2] - blue[i]) * alpha[i];
    }
}

void lightFace (juce::Image& image, juce::Point<int> origin, const juce::AffineTransform& toDesign,
                const std::vector<FaceLight>& lights)
{
    const auto w = image.getWidth(), h = image.getHeight();
    std::vector<float> xs ((size_t) w), t ((size_t) w), alpha ((size_t) w), red ((size_t) w), green ((size_t) w),
        blue ((size_t) w);
    // Sampled at pixel centres, hence the 0.5. Only scale and translation are read from toDesign,
    // so x stays the same for every row and is worked out once.
    for (int j = 0; j < w; ++j)
        xs[(size_t) j] = ((float) (origin.x + j) + 0.5f) * toDesign.mat00 + toDesign.mat02;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int i = 0; i < h; ++i)
    {
        auto* line = pixels.getLinePointer (i);
        for (int j = 0; j < w; ++j)
        {
            const auto* pixel = reinterpret_cast<const juce::PixelRGB*> (line + j * pixels.pixelStride);
            red[(size_t) j] = pixel->getRed();
            green[(size_t) j] = pixel->getGreen();
            blue[(size_t) j] = pixel->getBlue();
        }

        const auto y = ((float) (origin.y + i) + 0.5f) * toDesign.mat11 + toDesign.mat12;
        for (const auto& light : lights)
            light.apply (y, xs.data(), w, t.data(), alpha.data(), red.data(), green.data(), blue.data());

        for (int j = 0; j < w; ++j)
        {
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (line + j * pixels.pixelStride);
            // The cast drops the fraction, so adding 0.5 rounds to the nearest level.
            pixel->setARGB (255, (juce::uint8) (red[(size_t) j] + 0.5f), (juce::uint8) (green[(size_t) j] + 0.5f),
                            (juce::uint8) (blue[(size_t) j] + 0.5f));
        }
    }
}

} // namespace vexel::onyx
