#include "product/editor/ScreenHistory.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace kestro
{

ScreenHistory::ScreenHistory (ScreenFeed& f) : feed (f), ring ((size_t) size), chunk (256)
{
    while (feed.pop (chunk.data(), (int) chunk.size()) > 0)
    {
    }
}

void ScreenHistory::drainFeed()
{
    for (int got; (got = feed.pop (chunk.data(), (int) chunk.size())) > 0;)
    {
        for (int i = 0; i < got; ++i)
        {
            ring[(size_t) writeIndex] = chunk[(size_t) i];
            writeIndex = (writeIndex + 1) % size;
            received += 1.0;
        }
    }
}

void ScreenHistory::advance (double timestampSeconds)
{
    const auto dt = lastRefresh < 0.0 ? 1.0 / 60.0 : juce::jlimit (0.0, 0.1, timestampSeconds - lastRefresh);
    lastRefresh = timestampSeconds;

    drainFeed();

    const auto proposed = position + recordsPerSecond * dt * speed;
    if (received - maximumLag > proposed)
        position = received - maximumLag;
    else
        position = juce::jmax (position, juce::jmin (received, proposed));

    // The servo: over each second, aim for the smallest lag to be two records, so the scroll keeps
    // pace with the audio clock yet absorbs the burstiness of host blocks.
    minLag = juce::jmin (minLag, received - position);
    elapsed += dt;
    if (elapsed >= 1.0)
    {
        elapsed -= 1.0;
        speed = 1.0 + juce::jlimit (-0.05, 0.1, (minLag - 2.0) / recordsPerSecond);
        minLag = maximumLag;
    }
}

} // namespace kestro
