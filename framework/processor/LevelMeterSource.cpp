/*
 * Gathers peak, energy and sample count per channel from audio blocks until a reader takes them
 * and leaves zeros. addBlock works out a block's figures locally first and then merges them into
 * the shared atomics, while read swaps each one out. The count is added last and taken first, so a
 * reading never counts samples whose peak and energy are still to be added.
 */
#include "framework/processor/LevelMeterSource.h"

#include <cmath>

namespace vexel
{

namespace
{
// Eight interleaved partial sums (vectorisable), added into double every 256 samples so long
// blocks keep their precision.
double sumOfSquaresOf (const float* data, int numSamples) noexcept
{
    constexpr int lanes = 8;
    constexpr int piece = 256;
    auto total = 0.0;

    for (int start = 0; start < numSamples; start += piece)
    {
        // With 300 samples the second piece covers 256 to 299: five groups of eight, then four
        // leftovers that go into partial[0].
        const auto end = juce::jmin (numSamples, start + piece);
        float partial[lanes] {};
        auto i = start;
        for (; i + lanes <= end; i += lanes)
            for (int l = 0; l < lanes; ++l)
                partial[l] += data[i + l] * data[i + l];
        for (; i < end; ++i)
            partial[0] += data[i] * data[i];

        for (const auto p : partial)
            total += p;
    }

    return total;
}
} // namespace

void LevelMeterSource::addBlock (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    // An empty block leaves the accumulators and the channel count untouched.
    if (numSamples <= 0)
        return;

    const auto channels = juce::jmin (buffer.getNumChannels(), maximumChannels);

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        const auto range = juce::FloatVectorOperations::findMinAndMax (data, numSamples);
        // The lowest sample counts by magnitude: a range of -0.8 to 0.5 gives a peak of 0.8.
        const auto blockPeak = juce::jmax (-range.getStart(), range.getEnd());
        const auto blockSum = sumOfSquaresOf (data, numSamples);

        // The reader may swap in a zero at any moment; these loops never overwrite its reset.
        auto current = peak[ch].load();
        // A failed exchange reloads current, so after a reset the comparison runs again against
        // zero.
        while (blockPeak > current && ! peak[ch].compare_exchange_weak (current, blockPeak))
        {
        }

        current = sumOfSquares[ch].load();
        while (! sumOfSquares[ch].compare_exchange_weak (current, current + (float) blockSum))
        {
        }

        sampleCount[ch].fetch_add (numSamples);
    }

    channelCount.store (channels, std::memory_order_relaxed);
}

LevelMeterSource::Reading LevelMeterSource::read (int channel) noexcept
{
    // An invalid channel reads like one that received no audio.
    if (channel < 0 || channel >= maximumChannels)
        return {};

    Reading reading;
    reading.sampleCount = sampleCount[channel].exchange (0);
    reading.peak = peak[channel].exchange (0.0f);
    reading.sumOfSquares = sumOfSquares[channel].exchange (0.0f);
    return reading;
}

} // namespace vexel
