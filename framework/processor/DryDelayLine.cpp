#include "framework/processor/DryDelayLine.h"

#include <algorithm>
#include <cmath>

namespace vexel
{

static_assert ((DryDelayLine::ringLength & (DryDelayLine::ringLength - 1)) == 0);
static_assert (DryDelayLine::maximumDelay < DryDelayLine::ringLength);

namespace
{
void copyIntoRing (const float* source, float* ring, int index, int count) noexcept
{
    const auto first = juce::jmin (count, DryDelayLine::ringLength - index);
    std::copy (source, source + first, ring + index);
    std::copy (source + first, source + count, ring);
}

void copyFromRing (const float* ring, int index, float* destination, int count) noexcept
{
    const auto first = juce::jmin (count, DryDelayLine::ringLength - index);
    std::copy (ring + index, ring + index + first, destination);
    std::copy (ring, ring + count - first, destination + first);
}
} // namespace

void DryDelayLine::prepare (int numChannels)
{
    ring.setSize (juce::jmax (1, numChannels), ringLength, false, false, true);
    clear();
}

void DryDelayLine::clear() noexcept
{
    ring.clear();
    state.writeIndex = 0;
    state.crossfadeRemaining = 0;
    state.pendingDelay = -1;
}

int DryDelayLine::clampDelay (int delaySamples) noexcept
{
    return juce::jlimit (0, maximumDelay, delaySamples);
}

void DryDelayLine::jumpTo (int delaySamples) noexcept
{
    state.delay = clampDelay (delaySamples);
    state.crossfadeRemaining = 0;
    state.pendingDelay = -1;
}

void DryDelayLine::glideTo (int delaySamples, int lengthSamples) noexcept
{
    const auto target = clampDelay (delaySamples);

    if (lengthSamples <= 0)
        jumpTo (target);
    else if (state.crossfadeRemaining > 0)
        state.pendingDelay = target == state.delay ? -1 : target;
    else if (target != state.delay)
        state.startCrossfade (target, lengthSamples);
}

void DryDelayLine::State::startCrossfade (int newDelay, int lengthSamples) noexcept
{
    previousDelay = delay;
    delay = newDelay;
    crossfadeRemaining = crossfadeLength = lengthSamples;
}

DryDelayLine::State DryDelayLine::runChannel (State s, const float* input, float* output, float* line,
                                              int numSamples) noexcept
{
    constexpr int mask = ringLength - 1;
    int i = 0;

    // Crossfading between two read positions goes sample by sample.
    for (; i < numSamples && s.crossfadeRemaining > 0; ++i)
    {
        line[s.writeIndex] = input[i];
        const auto value = line[(s.writeIndex - s.delay) & mask];
        const auto progress = 1.0 - (double) s.crossfadeRemaining / (double) s.crossfadeLength;
        const auto weight = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * progress));
        const auto old = line[(s.writeIndex - s.previousDelay) & mask];
        output[i] = old + (value - old) * weight;

        if (--s.crossfadeRemaining == 0 && s.pendingDelay >= 0)
        {
            const auto next = s.pendingDelay;
            s.pendingDelay = -1;
            s.startCrossfade (next, s.crossfadeLength);
        }

        s.writeIndex = (s.writeIndex + 1) & mask;
    }

    // A steady delay is two copies per piece: the whole piece into the ring, then the delayed piece
    // out. A piece never exceeds ringLength - maximumDelay samples, so it cannot overwrite what it reads.
    while (i < numSamples)
    {
        const auto count = juce::jmin (numSamples - i, ringLength - maximumDelay);
        copyIntoRing (input + i, line, s.writeIndex, count);
        copyFromRing (line, (s.writeIndex - s.delay) & mask, output + i, count);
        s.writeIndex = (s.writeIndex + count) & mask;
        i += count;
    }

    return s;
}

void DryDelayLine::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numChannels,
                            int numSamples) noexcept
{
    const auto ringChannels = juce::jmin (numChannels, ring.getNumChannels());
    auto end = state;

    for (int ch = 0; ch < ringChannels; ++ch)
        end = runChannel (state, input.getReadPointer (ch), output.getWritePointer (ch), ring.getWritePointer (ch),
                          numSamples);

    for (int ch = ringChannels; ch < numChannels; ++ch)
        output.copyFrom (ch, 0, input, ch, 0, numSamples);

    state = end;
}

} // namespace vexel
