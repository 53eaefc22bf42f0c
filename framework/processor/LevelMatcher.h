#pragma once

#include "framework/processor/KWeightingFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace vexel
{

/** Match: levels the processed signal to the loudness of the latency-aligned dry signal, so that
    switching the effect in and out is judged on sound rather than level.

    Both signals are K-weighted and measured in 100 ms blocks over a sliding window of 30 blocks
    (3 s). Once five blocks are in, the loudness difference (limited to +/-24 dB) becomes the target,
    which the applied gain follows with a 1.5 s time constant. Blocks where either signal is below
    the -70 LUFS absolute gate are left out of the window, so silence and fade-outs do not pump.
    Switched on, the measurement restarts and the gain applied so far holds until five blocks are
    in; switched off, the gain glides back to unity and then snaps to exactly 0 dB.

    Threads: prepare on the host thread, process on the audio thread; getMatchGainDb anywhere. */
class LevelMatcher
{
public:
    static constexpr int windowBlocks = 30;
    static constexpr int minimumBlocks = 5;
    static constexpr double maximumCorrectionDb = 24.0;

    LevelMatcher();

    /** Computes filters and time constants for sampleRate (Hz); unity gain, empty window. */
    void prepare (double sampleRate) noexcept;

    /** Empties the window and the filters; the applied gain is kept. */
    void reset() noexcept;

    /** Measures channels 0..1 of dry and processed and applies the correction to processed's
        first numChannels channels. enabled is the Match switch. */
    void process (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& processed, int numChannels,
                  int numSamples, bool enabled) noexcept;

    /** The correction applied at the end of the last block, in dB (0 after prepare). */
    float getMatchGainDb() const noexcept { return matchGainDb.load (std::memory_order_relaxed); }

private:
    void measureMono (const float* in, const float* out, int start, int count) noexcept;
    void applyGain (float* const* out, int numChannels, int start, int count) noexcept;
    void closeBlock() noexcept;
    void publish() noexcept;

    KWeightingFilter dryFilter, processedFilter;
    int blockLength = 4800;
    int blockCount = 0;
    double blockSumIn = 0.0, blockSumOut = 0.0;
    double ringIn[windowBlocks] {}, ringOut[windowBlocks] {};
    int ringIndex = 0;
    int ringFilled = 0;
    double gain = 1.0;
    double targetGain = 1.0;
    double glideCoeff = 0.00001;
    bool measuring = false;
    std::atomic<float> matchGainDb { 0.0f };
};

} // namespace vexel
