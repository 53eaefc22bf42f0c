#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexel
{

/** A drawn quantity (a dial angle, a hover glow) that glides towards its target with a time
    constant, advanced once per display frame. */
struct Animator
{
    float current = 0.0f;
    float target = 0.0f;
    float tauMs = 50.0f;

    /** One-pole glide over dt seconds; snaps to the target within 0.0001. True when current moved. */
    bool advance (double dtSeconds) noexcept;

    bool isMoving() const noexcept { return current != target; }
};

/** The time step between display frames.

    JUCE 7.0.5's vertical-blank callback carries no timestamp and its rate depends on the platform
    (about 100 Hz under Xvfb), so frames are timed by the high-resolution millisecond counter
    rather than counted. */
class FrameClock
{
public:
    /** The step since the previous frame: 1/60 s for the first one, later clamped to 0 ... 0.1 s. */
    double step (double nowSeconds) noexcept;

    /** Now, in seconds, on the clock every control uses. */
    static double nowSeconds() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

private:
    double lastFrameTime = 0.0;
};

} // namespace vexel
