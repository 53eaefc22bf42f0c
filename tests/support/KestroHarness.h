#pragma once

#include "product/dsp/KestroProcessor.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vornic::test
{

/** The product on a clock that runs with the audio it is given, as while a host plays in real time:
    a test thread held up between two blocks on a busy machine is not taken for a stall in the
    host's calls, which would restart the effect in the middle of a measurement. */
class ClockedKestroProcessor final : public kestro::KestroProcessor
{
public:
    void advanceClock (int numSamples, double samplesPerSecond)
    {
        clockMs = clockMs + numSamples * 1000.0 / samplesPerSecond;
    }

protected:
    juce::uint32 readMillisecondCounter() const override { return (juce::uint32) clockMs.load(); }

private:
    std::atomic<double> clockMs { 1000.0 };
};

/** A host stand-in for the effect: prepares a KestroProcessor, feeds it blocks of a generated
    stereo signal through processBlock and keeps the output. */
class KestroHarness
{
public:
    using Signal = std::function<float (int channel, long long sampleIndex)>;

    explicit KestroHarness (double rate = 48000.0, int blockSize = 256, int channels = 2)
        : sampleRate (rate), block (blockSize), numChannels (channels)
    {
        processor = std::make_unique<ClockedKestroProcessor>();
        processor->setPlayConfigDetails (channels, channels, rate, blockSize);
    }

    kestro::KestroProcessor& operator*() { return *processor; }
    kestro::KestroProcessor* operator->() { return processor.get(); }

    /** Sets a parameter in its own units (choice and int parameters take their index or value). */
    template <typename Param>
    static void set (Param* param, float value)
    {
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    void prepare() { processor->prepareToPlay (sampleRate, block); }

    /** Runs numSamples of the signal in host blocks; returns the output per channel. */
    std::vector<std::vector<float>> run (long long numSamples, const Signal& signal)
    {
        std::vector<std::vector<float>> out ((size_t) numChannels);
        juce::AudioBuffer<float> buffer (numChannels, block);
        juce::MidiBuffer midi;

        for (long long done = 0; done < numSamples;)
        {
            const auto n = (int) std::min<long long> (block, numSamples - done);
            buffer.setSize (numChannels, n, false, false, true);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, signal (ch, position + i));

            if (beforeBlock)
                beforeBlock (position, n);
            processor->advanceClock (n, sampleRate);
            processor->processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch),
                                         buffer.getReadPointer (ch) + n);
            position += n;
            done += n;
        }
        return out;
    }

    static Signal sine (double hz, double sampleRate, float amplitude = 0.5f)
    {
        return [=] (int, long long i)
        { return amplitude * (float) std::sin (2.0 * M_PI * hz * (double) i / sampleRate); };
    }

    static Signal noise (unsigned seed, float amplitude = 1.0f)
    {
        return [=] (int channel, long long i)
        {
            auto x = (std::uint32_t) (i * 2 + channel) * 747796405u + seed * 2891336453u + 1u;
            x ^= x >> 16;
            x *= 2246822519u;
            x ^= x >> 13;
            x *= 3266489917u;
            x ^= x >> 16;
            return amplitude * ((float) x / 2147483648.0f - 1.0f);
        };
    }

    static Signal silence()
    {
        return [] (int, long long) { return 0.0f; };
    }

    std::vector<kestro::ScreenFrame> drainFrames()
    {
        std::vector<kestro::ScreenFrame> frames;
        kestro::ScreenFrame chunk[256];
        for (int got; (got = processor->getScreenFeed().pop (chunk, 256)) > 0;)
            frames.insert (frames.end(), chunk, chunk + got);
        return frames;
    }

    double sampleRate;
    int block;
    int numChannels;
    long long position = 0;
    std::function<void (long long position, int numSamples)> beforeBlock;
    std::unique_ptr<ClockedKestroProcessor> processor;
};

/** A play head whose transport the test moves. */
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (hasTempo)
            info.setBpm (bpm);
        if (hasPpq)
            info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    bool hasTempo = true;
    double bpm = 120.0;
    bool hasPpq = true;
    double ppq = 0.0;
    bool playing = false;
};

inline float largestStep (const std::vector<float>& x, size_t from, size_t to)
{
    auto worst = 0.0f;
    for (auto i = std::max<size_t> (from, 1); i < std::min (to, x.size()); ++i)
        worst = std::max (worst, std::abs (x[i] - x[i - 1]));
    return worst;
}

inline float peak (const std::vector<float>& x, size_t from, size_t to)
{
    auto worst = 0.0f;
    for (auto i = from; i < std::min (to, x.size()); ++i)
        worst = std::max (worst, std::abs (x[i]));
    return worst;
}

} // namespace vornic::test
