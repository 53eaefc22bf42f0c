#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace vexel
{

/** Lock-free accumulator between the audio thread, which adds every output block, and the
    editor's meter, which drains it on each display refresh. A read takes everything gathered since
    the previous read, so no peak is lost whatever the refresh rate.

    One producer (audio thread), one consumer (message thread). */
class LevelMeterSource
{
public:
    static constexpr int maximumChannels = 2;

    struct Reading
    {
        float peak = 0.0f;         // largest absolute sample since the previous read
        float sumOfSquares = 0.0f; // of the samples since the previous read
        int sampleCount = 0;       // 0: no audio arrived since the previous read
    };

    /** Audio thread: accumulates the first two channels of a block. */
    void addBlock (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Message thread: takes what was accumulated for one channel and leaves zeros behind. */
    Reading read (int channel) noexcept;

    /** Channels fed by the last block: 0 before any audio, then 1 or 2. */
    int getChannelCount() const noexcept { return channelCount.load (std::memory_order_relaxed); }

private:
    std::atomic<float> peak[maximumChannels] {};
    std::atomic<float> sumOfSquares[maximumChannels] {};
    std::atomic<int> sampleCount[maximumChannels] {};
    std::atomic<int> channelCount { 0 };
};

} // namespace vexel
