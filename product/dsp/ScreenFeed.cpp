/*
 * Passes display records from the audio thread to one reader through a ring whose slots the fifo
 * hands out by index.
 */
#include "product/dsp/ScreenFeed.h"

namespace kestro
{

ScreenFeed::ScreenFeed() : frames ((size_t) capacity) {}

void ScreenFeed::push (const ScreenFrame& frame) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 > 0)
    {
        frames[(size_t) start1] = frame;
        fifo.finishedWrite (1);
    }
}

int ScreenFeed::pop (ScreenFrame* destination, int maxFrames) noexcept
{
    int start1, size1, start2, size2;
    // Ready records may wrap past the ring's end, hence two runs: ten from slot 4090 come as six,
    // then four.
    fifo.prepareToRead (juce::jmax (0, maxFrames), start1, size1, start2, size2);

    for (int i = 0; i < size1; ++i)
        destination[i] = frames[(size_t) (start1 + i)];
    for (int i = 0; i < size2; ++i)
        destination[size1 + i] = frames[(size_t) (start2 + i)];

    fifo.finishedRead (size1 + size2);
    return size1 + size2;
}

} // namespace kestro
