#pragma once

#include <algorithm>
#include <vector>

namespace kestro
{

/** A power-of-two ring of samples with a 4-point Hermite (Catmull-Rom) read.

    Every sample is stored twice, one ring length apart, so the four neighbours of a read are
    always contiguous and need one wrap instead of four (the read is the hot spot of every voice).
    Allocates only in setMinimumLength (prepare); push, read and clear are real-time safe. */
class ModDelayLine
{
public:
    /** Sizes the ring to the smallest power of two strictly greater than minimumLength, and clears it. */
    void setMinimumLength (int minimumLength);

    void clear() noexcept;

    /** Takes over the history of a line of the same length (real-time safe, no allocation). */
    void copyFrom (const ModDelayLine& other) noexcept;

    int getSize() const noexcept { return size; }

    void push (float x) noexcept
    {
        buffer[(size_t) writeIndex] = x;
        buffer[(size_t) (writeIndex + size)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** The sample pushed `delaySamples` pushes before the latest one (0 would be the latest),
        interpolated. The read never comes closer than one sample, so every feedback loop through
        the line is at least one sample long. */
    float read (float delaySamples) const noexcept
    {
        const auto d = std::clamp (delaySamples, 1.0f, (float) (size - 4));
        const auto i = (int) d;
        const auto t = d - (float) i;

        // p[i + 2 - k] is the sample pushed k pushes ago.
        const auto* p = buffer.data() + ((writeIndex - 3 - i) & mask);
        const auto e = p[0];
        const auto c = p[1];
        const auto b = p[2];
        const auto a = p[3];

        return b + t * (0.5f * (c - a) +
                        t * ((a - 2.5f * b + 2.0f * c - 0.5f * e) + t * (0.5f * (e - a) + 1.5f * (b - c))));
    }

    /** A whole-sample delay needs no interpolation (the Hermite read gives the same value). */
    float readWhole (int delaySamples) const noexcept { return at (writeIndex - 1 - delaySamples); }

private:
    float at (int index) const noexcept { return buffer[(size_t) (index & mask)]; }

    std::vector<float> buffer = std::vector<float> (8, 0.0f);
    int size = 4;
    int mask = 3;
    int writeIndex = 0;
};

} // namespace kestro
