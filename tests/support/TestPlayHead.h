#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vornic::test
{

/** A host transport that tests move by hand: playing or stopped, at a sample position. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing.load());
        info.setTimeInSamples (position.load());
        return info;
    }

    std::atomic<bool> playing { true };
    std::atomic<juce::int64> position { 0 };
};

} // namespace vornic::test
