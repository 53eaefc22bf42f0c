#pragma once

// Running the message loop for a while the way a host or a standalone application does, for the
// benchmarks that measure what an open window costs.
//
// JUCE's runDispatchLoopUntil polls: whenever no message is waiting it sleeps for 1 ms and polls
// again, a thousand wake-ups a second that cost about 3 % of a core on their own and would hide
// what the window costs. A host's loop blocks until the next event instead, which is what this
// does, through the same function JUCE's own blocking loop (runDispatchLoop) uses.

#include <juce_events/juce_events.h>

#include <ctime>
#include <sys/resource.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vornic::bench
{

/** Dispatches messages for the given time, blocking between events. Message thread only. */
inline void runHostMessageLoop (int milliseconds)
{
    // Wakes the loop at the end even when nothing else happens by then.
    struct Deadline final : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } deadline;
    deadline.startTimer (juce::jmax (1, milliseconds) + 2);

    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** CPU time the calling thread has used, in seconds. */
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** CPU time the whole process (every thread, user and system) has used, in seconds. */
inline double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

} // namespace vornic::bench
