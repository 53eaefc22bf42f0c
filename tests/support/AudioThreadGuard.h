#pragma once

namespace vornic::test
{

/** Counts, on the constructing thread while it lives, every heap call (the malloc family and every
    operator new and delete) and every blocking wait (mutex, read-write lock, condition variable,
    semaphore). The real-time guard library linked into the test programs does the counting; it sees
    JUCE and the C++ runtime as well as our code. Other threads are not counted.

    Sanitizer builds intercept the same calls and leave the guard out: there nothing is counted and
    isLive() is false, so tests that prove the guard itself skip. */
class AudioThreadGuard
{
public:
    AudioThreadGuard();
    ~AudioThreadGuard();

    AudioThreadGuard (const AudioThreadGuard&) = delete;
    AudioThreadGuard& operator= (const AudioThreadGuard&) = delete;

    static bool isLive();

    long heapCalls() const noexcept;
    long blockingWaits() const noexcept;

    /** Heap calls and blocking waits together: what the audio thread must never do. */
    long getCount() const noexcept { return heapCalls() + blockingWaits(); }

private:
    unsigned long startHeap = 0, startWaits = 0;
};

} // namespace vornic::test
