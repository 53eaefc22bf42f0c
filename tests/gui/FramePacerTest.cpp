#include "framework/controls/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/** Frames admitted out of two seconds of display frames every periodMs, with a jitter of up to
    jitterMs alternating early and late. */
int admittedInTwoSeconds (double periodMs, double jitterMs)
{
    vexel::FramePacer pacer;
    int admitted = 0;
    const auto frames = (int) std::lround (2000.0 / periodMs);
    for (int i = 0; i < frames; ++i)
    {
        const auto jitter = (i % 2 == 0 ? -jitterMs : jitterMs);
        admitted += pacer.admit (5.0 + (i * periodMs + jitter) * 0.001) ? 1 : 0;
    }
    return admitted;
}

TEST (FramePacer, KeepsAnEvenPaceNearSixtyFramesASecond)
{
    struct Case
    {
        double periodMs, jitterMs;
        int expected; // frames in two seconds
    };
    const Case cases[] = {
        { 1000.0 / 60.0, 1.5, 120 },  // every frame of a jittery 60 Hz display
        { 10.0, 0.0, 100 },           // every second one at 100 Hz (Xvfb)
        { 1000.0 / 120.0, 0.5, 120 }, // every second one at 120 Hz
        { 1000.0 / 144.0, 0.0, 144 }, // every second one at 144 Hz: 72 a second, but even
        { 1000.0 / 30.0, 0.0, 60 },   // a slow display: every frame
    };
    for (const auto& c : cases)
        EXPECT_EQ (admittedInTwoSeconds (c.periodMs, c.jitterMs), c.expected) << c.periodMs << " ms";
}

TEST (FramePacer, AdmitsTheFirstFrameAndOneFromAClockThatWentBack)
{
    vexel::FramePacer pacer;
    EXPECT_TRUE (pacer.admit (100.0));
    EXPECT_FALSE (pacer.admit (100.005));
    EXPECT_TRUE (pacer.admit (3.0)); // another clock: start again rather than stall
    EXPECT_FALSE (pacer.admit (3.01));
    EXPECT_TRUE (pacer.admit (3.02));
}

} // namespace
