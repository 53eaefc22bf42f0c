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
        // A fresh measurement; until it has enough blocks the gain applied now stays put.
        reset();
        measuring = true;
        targetGain = gain;
    }

    const auto measured = juce::jmin (numChannels, KWeightingFilter::maximumChannels, dry.getNumChannels());
    const auto* const* in = dry.getArrayOfReadPointers();
    auto* const* out = processed.getArrayOfWritePointers();

    // Runs of samples up to the next measurement block boundary; the sample that closes a block
    // already glides towards the target that block produced.
    for (int start = 0; start < numSamples;)
    {
        auto count = numSamples - start;
        if (measuring)
        {
            count = juce::jmin (count, blockLength - blockCount);
            if (measured == 2)
                KWeightingFilter::addSquaresOfPair (dryFilter, processedFilter, in, out, start, count, blockSumIn,
                                                    blockSumOut);
            else if (measured == 1)
                measureMono (in[0], out[0], start, count);
            blockCount += count;
        }

        if (measuring && blockCount >= blockLength)
        {
            applyGain (out, numChannels, start, count - 1);
            closeBlock();
            applyGain (out, numChannels, start + count - 1, 1);
        }
        else
        {
            applyGain (out, numChannels, start, count);
        }

        start += count;
    }

    publish();
}

void LevelMatcher::measureMono (const float* in, const float* out, int start, int count) noexcept
{
    using Lanes = KWeightingFilter::Lanes;
    auto x = Lanes::expand (0.0);
    auto y = Lanes::expand (0.0);
    for (int i = start; i < start + count; ++i)
    {
        x.set (0, in[i]);
        y.set (0, out[i]);
        const auto a = dryFilter.process (x).get (0);
        const auto b = processedFilter.process (y).get (0);
        blockSumIn += a * a;
        blockSumOut += b * b;
    }
}

void LevelMatcher::applyGain (float* const* out, int numChannels, int start, int count) noexcept
{
    // A gain that has arrived stays bit for bit where it is: nothing to glide.
    if (gain == targetGain)
    {
        if (gain != 1.0)
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::multiply (out[ch] + start, (float) gain, count);
        return;
    }

    constexpr int piece = 256;
    float gains[piece];
    for (int done = 0; done < count; done += piece)
    {
        const auto n = juce::jmin (piece, count - done);
        for (int i = 0; i < n; ++i)
        {
            gain += (targetGain - gain) * glideCoeff;
            gains[i] = (float) gain;
        }
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (out[ch] + start + done, gains, n);
    }
}

void LevelMatcher::closeBlock() noexcept
{
    const auto gate = absoluteGate * blockLength;
    const auto audible = blockSumIn >= gate && blockSumOut >= gate;
    const auto sumIn = blockSumIn;
    const auto sumOut = blockSumOut;
    blockSumIn = blockSumOut = 0.0;
    blockCount = 0;

    // Gated per block: silence on either side (a stopped input, a ringing tail, a muted effect)
    // never enters the window, so it can neither move the target nor push measured audio out.
    if (! audible)
        return;

    ringIn[ringIndex] = sumIn;
    ringOut[ringIndex] = sumOut;
    ringIndex = (ringIndex + 1) % windowBlocks;
    ringFilled = juce::jmin (ringFilled + 1, windowBlocks);

    if (ringFilled < minimumBlocks)
        return;

    auto windowIn = 0.0;
    auto windowOut = 0.0;
    for (int i = 0; i < ringFilled; ++i)
    {
        windowIn += ringIn[i];
        windowOut += ringOut[i];
    }

    const auto differenceDb =
        juce::jlimit (-maximumCorrectionDb, maximumCorrectionDb, 10.0 * std::log10 (windowIn / windowOut));
    targetGain = std::pow (10.0, differenceDb / 20.0);
}

void LevelMatcher::publish() noexcept
{
    matchGainDb.store ((float) (20.0 * std::log10 (gain)), std::memory_order_relaxed);
}

} // namespace vexel
