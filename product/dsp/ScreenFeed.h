#pragma once

#include "product/dsp/ScreenFrame.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace kestro
{

/** The display's window on the engine: a single-producer single-consumer queue of ScreenFrames
    (the audio thread writes, the display reads) and the sweep rate of the latest block.

    Nothing here locks or allocates after construction. When the display does not read, the queue
    fills up (4095 records, about 17 s) and further records are dropped. */
class ScreenFeed
{
public:
    static constexpr int capacity = 4096;

    ScreenFeed();

    //==============================================================================================
    // Audio thread

    /** Drops the record when the queue is full. */
    void push (const ScreenFrame& frame) noexcept;

    void publishSweepRate (float hz) noexcept { sweepRateHz.store (hz, std::memory_order_relaxed); }

    //==============================================================================================
    // Display (one reader)

    /** Copies up to maxFrames of the oldest records into destination; returns how many. */
    int pop (ScreenFrame* destination, int maxFrames) noexcept;

    int getNumReady() const noexcept { return fifo.getNumReady(); }

    /** The sweep rate chosen for the latest block, in Hz, before smoothing. */
    float getSweepRateHz() const noexcept { return sweepRateHz.load (std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo { capacity };
    std::vector<ScreenFrame> frames;
    std::atomic<float> sweepRateHz { 0.6f };
};

} // namespace kestro
