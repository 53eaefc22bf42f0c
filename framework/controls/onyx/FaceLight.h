#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vexel::onyx
{

/** A light or shade laid over the stone: one colour whose alpha runs through stops as JUCE's
    ColourGradient would, linear from `from` to `to` or radial around `from` out to `to`, with
    vertical distances divided by squash. Laid down a row at a time in plain loops that vectorise,
    far cheaper than gradient fills over the whole face. */
class FaceLight
{
public:
    /** The stops run from t = 0 to t = 1 in order. */
    FaceLight (juce::Colour c, juce::Point<float> from, juce::Point<float> to, bool isRadial,
               std::initializer_list<std::pair<float, float>> stops, float squash = 1.0f);

    /** Blends into one row of colour values at design height y, the design x of each pixel given
        in increasing order; t and alpha are scratch room for count values each. */
    void apply (float y, const float* xs, int count, float* t, float* alpha, float* red, float* green,
                float* blue) const;

private:
    float colour[3];
    juce::Point<float> origin, direction;
    bool radial;
    float verticalScale;
    float startAlpha = 0.0f, endAlpha = 0.0f;
    std::array<std::pair<float, float>, 4> kinks {};
    size_t kinkCount = 0;
};

/** Lays the lights over an opaque RGB image whose pixel (0, 0) sits at device pixel origin, with
    toDesign taking device pixels to design units (a scale and translation). */
void lightFace (juce::Image& image, juce::Point<int> origin, const juce::AffineTransform& toDesign,
                const std::vector<FaceLight>& lights);

} // namespace vexel::onyx
