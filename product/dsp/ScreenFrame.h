#pragma once

#include <array>

namespace kestro
{

/** One record for the modulation display, published 240 times a second by the audio thread.

    lanes: lanes 0..3 of the left channel, then lanes 0..3 of the right. Delay modes put each
    voice's delay in ms in its lane; Phaser puts the sweep frequency in Hz in lane 0; Through-Zero
    puts the wet delay in ms (swing + 8 ms) in lane 0. */
struct ScreenFrame
{
    static constexpr int lanesPerChannel = 4;

    std::array<float, 2 * lanesPerChannel> lanes {};
    int mode = -1;        // Mode index, -1 before anything ran
    int laneCount = 0;    // lanes in use per channel
    int channelCount = 0; // channels processed
};

} // namespace kestro
