#include "framework/processor/LevelMatcher.h"

#include <cmath>

namespace vexel
{

namespace
{
// -70 LUFS as a mean square of K-weighted samples (-0.691 dB offset included).
const double absoluteGate = std::pow (10.0, -6.9309);
constexpr double unitySnap = 0.00001;
} // namespace

LevelMatcher::LevelMatcher()
{
    reset();
}

void LevelMatcher::prepare (double sampleRate) noexcept
{
    dryFilter.prepare (sampleRate);
    processedFilter.prepare (sampleRate);
    blockLength = juce::jmax (1, juce::roundToInt (0.1 * sampleRate));
    glideCoeff = 1.0 - std::exp (-1.0 / (1.5 * sampleRate));
    gain = targetGain = 1.0;
    reset();
    matchGainDb.store (0.0f);
}

void LevelMatcher::reset() noexcept
{
    dryFilter.reset();
    processedFilter.reset();
    blockSumIn = blockSumOut = 0.0;
    blockCount = 0;

    for (int i = 0; i < windowBlocks; ++i)
        ringIn[i] = ringOut[i] = 0.0;

    ringIndex = 0;
    ringFilled = 0;
}

void LevelMatcher::process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& processed, int numChannels,
                            int numSamples, bool enabled) noexcept
{
    if (! enabled)
    {
        measuring = false;
        targetGain = 1.0;

        if (std::abs (gain - 1.0) < unitySnap)
        {
            gain = 1.0;
            publish();
            return;
        }
    }
    else if (! measuring)
    {
        reset();
        measuring = true;
    }

    const auto measured = juce::jmin (numChannels, KWeightingFilter::maximumChannels, dry.getNumChannels());
    const auto* const* in = dry.getArrayOfReadPointers();
    auto* const* out = processed.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        if (measuring)
        {
            for (int ch = 0; ch < measured; ++ch)
            {
                const auto a = dryFilter.process (ch, in[ch][i]);
                const auto b = processedFilter.process (ch, out[ch][i]);
                blockSumIn += a * a;
                blockSumOut += b * b;
            }

            if (++blockCount >= blockLength)
                closeBlock();
        }

        gain += (targetGain - gain) * glideCoeff;

        for (int ch = 0; ch < numChannels; ++ch)
            out[ch][i] = (float) (out[ch][i] * gain);
    }

    publish();
}

void LevelMatcher::closeBlock() noexcept
{
    ringIn[ringIndex] = blockSumIn;
    ringOut[ringIndex] = blockSumOut;
    blockSumIn = blockSumOut = 0.0;
    blockCount = 0;
    ringIndex = (ringIndex + 1) % windowBlocks;
    ringFilled = juce::jmin (ringFilled + 1, windowBlocks);

    if (ringFilled < minimumBlocks)
        return;

    auto sumIn = 0.0;
    auto sumOut = 0.0;
    for (int i = 0; i < ringFilled; ++i)
    {
        sumIn += ringIn[i];
        sumOut += ringOut[i];
    }

    const auto count = (double) ringFilled * blockLength;
    if (sumIn / count < absoluteGate || sumOut / count < absoluteGate)
        return;

    const auto differenceDb =
        juce::jlimit (-maximumCorrectionDb, maximumCorrectionDb, 10.0 * std::log10 (sumIn / sumOut));
    targetGain = std::pow (10.0, differenceDb / 20.0);
}

void LevelMatcher::publish() noexcept
{
    matchGainDb.store ((float) (20.0 * std::log10 (gain)), std::memory_order_relaxed);
}

} // namespace vexel
