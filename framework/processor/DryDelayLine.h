#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vexel
{

/** Keeps a copy of the input delayed by the product's latency, so that bypass, Delta and Match
    compare the processed signal with a time-aligned dry signal.

    The ring has a fixed length, so any latency up to maximumDelay is reached without allocating.
    Delay changes either jump (nothing audible yet) or glide with a raised-cosine crossfade between
    the old and the new read position; a glide requested while another runs is queued.

    Threads: prepare on the host thread, everything else on the audio thread. */
class DryDelayLine
{
public:
    static constexpr int ringLength = 131072; // power of two: the read index is masked
    static constexpr int maximumDelay = 65536;

    /** Allocates max(1, numChannels) rings and clears them. */
    void prepare (int numChannels);

    /** Zeroes the ring and drops any running or queued crossfade. Keeps the delay. */
    void clear() noexcept;

    void jumpTo (int delaySamples) noexcept;

    /** Crossfades to the new delay over lengthSamples (jumps when lengthSamples <= 0). */
    void glideTo (int delaySamples, int lengthSamples) noexcept;

    int getDelay() const noexcept { return state.delay; }
    /** The delay queued behind the running crossfade, or -1. */
    int getPendingDelay() const noexcept { return state.pendingDelay; }
    bool isGliding() const noexcept { return state.crossfadeRemaining > 0; }

    /** Writes numSamples of each of the first numChannels input channels into the ring and the
        delayed signal into output. Channels without a ring pass through undelayed. */
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numChannels,
                  int numSamples) noexcept;

private:
    // Everything that advances per sample frame; each channel runs from the same start state.
    struct State
    {
        int writeIndex = 0;
        int delay = 0;
        int previousDelay = 0;
        int crossfadeRemaining = 0;
        int crossfadeLength = 0;
        int pendingDelay = -1;

        void startCrossfade (int newDelay, int lengthSamples) noexcept;
    };

    static int clampDelay (int delaySamples) noexcept;
    static State runChannel (State, const float* input, float* output, float* line, int numSamples) noexcept;

    juce::AudioBuffer<float> ring;
    State state;
};

} // namespace vexel
