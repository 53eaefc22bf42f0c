#pragma once

#include "framework/processor/VexelProcessor.h"

#include <atomic>
#include <vector>

namespace vornic::test
{

/** The smallest product that exercises the framework's audio path: a pure delay of `latency`
    samples with a wet gain and a dry/wet mix. At 0 % mix its output is the input delayed by its
    latency, as a real effect's would be. Like a real product it restarts with empty delay lines
    whenever the framework asks it to snap. The millisecond clock is the test's to move. */
class DelayEffect : public vexel::VexelProcessor
{
public:
    explicit DelayEffect (Options busOptions = { false, true }) : vexel::VexelProcessor ({}, "Test", {}, busOptions) {}

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareEffect (double, int) override
    {
        for (auto& line : lines)
            line.assign (ringLength, 0.0f);

        setEffectLatency (latency.load());
    }

    void processEffect (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override
    {
        sidechainChannels = sidechain != nullptr ? sidechain->getNumChannels() : 0;
        if (sidechain != nullptr && sidechain->getNumSamples() > 0)
            sidechainLastSample = sidechain->getSample (0, sidechain->getNumSamples() - 1);

        const auto delay = juce::jlimit (0, ringLength - 1, latency.load());
        setEffectLatency (delay);

        if (isSnapRequested())
            resetEffect();

        ++processedBlocks;
        const auto wet = wetGain.load();
        const auto amount = mix.load();
        auto index = writeIndex;

        for (int ch = 0; ch < juce::jmin (2, main.getNumChannels()); ++ch)
        {
            auto* data = main.getWritePointer (ch);
            auto& line = lines[(size_t) ch];
            index = writeIndex;

            for (int i = 0; i < main.getNumSamples(); ++i)
            {
                line[(size_t) index] = data[i];
                const auto delayed = line[(size_t) ((index - delay) & (ringLength - 1))];
                data[i] = delayed * (1.0f - amount) + delayed * wet * amount;
                index = (index + 1) & (ringLength - 1);
            }
        }

        writeIndex = index;
    }

    void resetEffect() override
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);

        writeIndex = 0;
    }

    int getEffectLatencySamples() const override { return latency.load(); }

    juce::uint32 readMillisecondCounter() const override { return (juce::uint32) clockMs.load(); }

    using vexel::VexelProcessor::isContinuousRestart;

    std::atomic<int> latency { 0 };
    std::atomic<float> wetGain { 1.0f };
    std::atomic<float> mix { 1.0f };
    std::atomic<double> clockMs { 1000.0 };
    std::atomic<int> processedBlocks { 0 };
    std::atomic<int> sidechainChannels { 0 };
    std::atomic<float> sidechainLastSample { 0.0f };

private:
    static constexpr int ringLength = 131072;
    std::vector<float> lines[2];
    int writeIndex = 0;
};

} // namespace vornic::test
