#pragma once

/** The one place where the framework fills gaps between JUCE 7.0.5, which Debian ships, and the
    later JUCE interfaces the code is written against. Each stand-in keeps the later interface so
    that it can be deleted once the newer JUCE is in use. */

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

#if JUCE_MAJOR_VERSION < 8
namespace juce
{

/** A timer that calls a function instead of a virtual: members of a class can each own one
    without the class deriving from juce::Timer several times. Message thread only. */
class TimedCallback final : private Timer
{
public:
    TimedCallback() = default;
    explicit TimedCallback (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}
    ~TimedCallback() override { stopTimer(); }

    using Timer::getTimerInterval;
    using Timer::isTimerRunning;
    using Timer::startTimer;
    using Timer::startTimerHz;
    using Timer::stopTimer;

    /** Called on every tick; an empty function makes the tick do nothing. */
    std::function<void()> callback;

private:
    void timerCallback() override
    {
        if (callback)
            callback();
    }

    JUCE_DECLARE_NON_COPYABLE (TimedCallback)
};

} // namespace juce
#endif
