#pragma once

namespace vexel
{

/** Thins display frames out to at most about 60 a second.

    JUCE 7.0.5 calls display-frame listeners at the platform's refresh rate, which is 100 Hz under
    Xvfb and 120 or 144 Hz on fast monitors. A meter or a scrolling trace shows nothing more above
    60 Hz but costs a repaint per frame, so a frame that follows the last admitted one too closely
    is skipped. The tolerance admits every frame of a jittery 60 Hz display and every second frame
    of a 100, 120 or 144 Hz one, which keeps the pace even instead of alternating short and long gaps. */
class FramePacer
{
public:
    static constexpr double maximumHz = 60.0;

    /** True when a frame at nowSeconds should run; the first one always does, and so does one
        whose time lies before the last admitted frame (another clock). */
    bool admit (double nowSeconds) noexcept;

private:
    double lastAdmitted = 0.0;
    bool started = false;
};

} // namespace vexel
