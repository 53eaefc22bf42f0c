#include "tools/render/DemoSignal.h"

#include <cmath>

namespace vornic::render
{

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    const auto numSamples = juce::jmax (1, static_cast<int> (std::lround (sampleRate * seconds)));
    juce::AudioBuffer<float> out (2, numSamples);
    out.clear();

    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const double chords[4][3] = {
        { 220.0, 261.63, 329.63 }, { 174.61, 220.0, 261.63 }, { 196.0, 246.94, 293.66 }, { 164.81, 207.65, 246.94 }
    };
    juce::Random noise (1234);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto beat = static_cast<int> (t);
        const auto sinceBeat = t - beat;
        const auto& chord = chords[beat % 4];

        double pluck = 0.0;
        for (int n = 0; n < 3; ++n)
            for (int h = 1; h <= 6; ++h)
                pluck += std::sin (twoPi * chord[n] * h * sinceBeat) / (h * h) * std::exp (-sinceBeat * (2.0 + h));

        const auto bass = 0.25 * std::sin (twoPi * 55.0 * t) * (0.6 + 0.4 * std::sin (twoPi * 0.25 * t));
        const auto hitTime = std::fmod (t + 0.5, 1.0);
        const auto hit = (noise.nextDouble() * 2.0 - 1.0) * std::exp (-hitTime * 40.0) * 0.35;

        const auto left = 0.22 * pluck + bass + hit;
        const auto right = 0.22 * pluck + bass - 0.6 * hit;
        out.setSample (0, i, static_cast<float> (0.5 * left));
        out.setSample (1, i, static_cast<float> (0.5 * right));
    }

    const auto peak = out.getMagnitude (0, numSamples);
    if (peak > 0.0f)
        out.applyGain (0.5f / peak);

    return out;
}

} // namespace vornic::render
