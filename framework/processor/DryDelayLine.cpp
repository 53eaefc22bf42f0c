#include "framework/processor/DryDelayLine.h"

#include <cmath>

namespace vexel
{

static_assert ((DryDelayLine::ringLength & (DryDelayLine::ringLength - 1)) == 0);
static_assert (DryDelayLine::maximumDelay < DryDelayLine::ringLength);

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

    for (int i = 0; i < numSamples; ++i)
    {
        line[s.writeIndex] = input[i];
        auto value = line[(s.writeIndex - s.delay) & mask];

        if (s.crossfadeRemaining > 0)
        {
            const auto progress = 1.0 - (double) s.crossfadeRemaining / (double) s.crossfadeLength;
            const auto weight = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * progress));
            const auto old = line[(s.writeIndex - s.previousDelay) & mask];
            value = old + (value - old) * weight;

            if (--s.crossfadeRemaining == 0 && s.pendingDelay >= 0)
            {
                const auto next = s.pendingDelay;
                s.pendingDelay = -1;
                s.startCrossfade (next, s.crossfadeLength);
            }
        }

        output[i] = value;
        s.writeIndex = (s.writeIndex + 1) & mask;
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
