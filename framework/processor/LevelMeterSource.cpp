#include "framework/processor/LevelMeterSource.h"

#include <cmath>

namespace vexel
{

void LevelMeterSource::addBlock (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    const auto channels = juce::jmin (buffer.getNumChannels(), maximumChannels);

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        auto blockPeak = 0.0f;
        auto blockSum = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            blockPeak = juce::jmax (blockPeak, std::abs (data[i]));
            blockSum += (double) data[i] * data[i];
        }

        // The reader may swap in a zero at any moment; these loops never overwrite its reset.
        auto current = peak[ch].load();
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
    if (channel < 0 || channel >= maximumChannels)
        return {};

    Reading reading;
    reading.sampleCount = sampleCount[channel].exchange (0);
    reading.peak = peak[channel].exchange (0.0f);
    reading.sumOfSquares = sumOfSquares[channel].exchange (0.0f);
    return reading;
}

} // namespace vexel
