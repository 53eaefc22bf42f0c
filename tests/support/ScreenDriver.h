#pragma once

#include "product/editor/KestroScreen.h"
#include "tests/support/KestroHarness.h"

#include <functional>

namespace vornic::test
{

/** Plays audio through a KestroProcessor and calls a display's frame callback in step, on a
    virtual clock: each frame first runs the audio of one frame's time (in host blocks) and then
    refreshes the display with the frame's timestamp. */
struct ScreenDriver
{
    ScreenDriver (KestroHarness& h, std::function<void (double)> refresh) : harness (h), onFrame (std::move (refresh))
    {
    }

    /** frames display frames of 1/fps s each, with audio (when signal is set) or without. */
    void run (int frames, const KestroHarness::Signal& signal, double fps = 60.0,
              const std::function<void()>& afterFrame = {})
    {
        for (int i = 0; i < frames; ++i)
        {
            if (signal)
            {
                owed += harness.sampleRate / fps;
                const auto n = (long long) owed / harness.block * harness.block;
                if (n > 0)
                {
                    harness.run (n, signal);
                    owed -= (double) n;
                }
            }
            now += 1.0 / fps;
            onFrame (now);
            if (afterFrame)
                afterFrame();
        }
    }

    void seconds (double s, const KestroHarness::Signal& signal) { run ((int) std::round (s * 60.0), signal); }

    KestroHarness& harness;
    std::function<void (double)> onFrame;
    double now = 100.0;
    double owed = 0.0;
};

} // namespace vornic::test
