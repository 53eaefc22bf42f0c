/*
 * Checks a guard that counts heap calls and blocking waits on the thread that holds it. Tables of
 * small calls go through armedAround, which arms a guard, runs one call and hands back both
 * counts, while setup and clean-up stay outside the armed stretch. Later tests run the same faults
 * on two threads to show that counts do not cross over, and look up the recorded call site of a
 * known malloc. Each test first skips itself when the guard is not live.
 */
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/CallSites.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <thread>

// The guard is what proves the audio path real-time safe, so it must itself see every way of
// allocating or waiting, on the armed thread only. A guard that cannot fail proves nothing.

using vornic::test::AudioThreadGuard;

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would carry on.
#define SKIP_WITHOUT_GUARD()                                                                                           \
    if (! AudioThreadGuard::isLive())                                                                                  \
    GTEST_SKIP() << "the real-time guard is not in this process (sanitizer build)"

namespace
{
// Called through volatile pointers so the compiler cannot pair up or drop the calls.
template <typename Fn>
Fn opaque (Fn fn)
{
    // Reading the pointer back from a volatile hides which function it is. Otherwise an unused
    // malloc and free pair could be removed and the count would be 0.
    volatile Fn v = fn;
    return v;
}

struct Counted
{
    // Allocations and releases both go into heap, so a malloc followed by its free makes 2.
    long heap, waits;
};

// The std::function is built by the caller before the guard exists, so storage for its captures is
// not counted. Both counts are read while the guard is still alive.
Counted armedAround (const std::function<void()>& call)
{
    AudioThreadGuard guard;
    call();
    return { guard.heapCalls(), guard.blockingWaits() };
}
} // namespace

TEST (RealtimeGuard, countsEveryHeapEntryPointOnce)
{
    SKIP_WITHOUT_GUARD();

    using Alloc = void* (*) (std::size_t);
    using AlignedNew = void* (*) (std::size_t, std::align_val_t);
    using NothrowNew = void* (*) (std::size_t, const std::nothrow_t&);
    using AlignedNothrowNew = void* (*) (std::size_t, std::align_val_t, const std::nothrow_t&);
    using Free = void (*) (void*);
    using AlignedDelete = void (*) (void*, std::align_val_t);
    // The same alignment must be passed to the aligned delete as to the aligned new.
    const auto a64 = std::align_val_t (64);

    // Each allocation is made armed and released armed, each counted once.
    struct Case
    {
        const char* name;
        std::function<void*()> allocate;
        std::function<void (void*)> release;
    };
    // The pointer type given to opaque selects the overload of operator new or delete. Common
    // standard libraries get the memory for new from malloc, so an exact count of 1 also shows
    // that one request is not counted at both levels.
    const Case cases[] = {
        { "malloc", [] { return opaque (&std::malloc) (16); }, opaque<Free> (&std::free) },
        { "calloc", [] { return opaque (&std::calloc) (4, 4); }, opaque<Free> (&std::free) },
        { "realloc (new block)", [] { return opaque (&std::realloc) (nullptr, 32); }, opaque<Free> (&std::free) },
        { "posix_memalign",
          []
          {
              void* p = nullptr;
              return opaque (&posix_memalign) (&p, 64, 64) == 0 ? p : nullptr;
          },
          opaque<Free> (&std::free) },
        { "aligned_alloc", [] { return opaque (&aligned_alloc) (64, 64); }, opaque<Free> (&std::free) },
        { "memalign", [] { return opaque (&memalign) (64, 64); }, opaque<Free> (&std::free) },
        { "new", [] { return opaque<Alloc> (&::operator new) (8); }, opaque<Free> (&::operator delete) },
        { "new[]", [] { return opaque<Alloc> (&::operator new[]) (8); }, opaque<Free> (&::operator delete[]) },
        { "new nothrow", [] { return opaque<NothrowNew> (&::operator new) (8, std::nothrow); },
          opaque<Free> (&::operator delete) },
        { "new[] nothrow", [] { return opaque<NothrowNew> (&::operator new[]) (8, std::nothrow); },
          opaque<Free> (&::operator delete[]) },
        { "new aligned", [=] { return opaque<AlignedNew> (&::operator new) (8, a64); },
          [=] (void* p) { opaque<AlignedDelete> (&::operator delete) (p, a64); } },
        { "new[] aligned", [=] { return opaque<AlignedNew> (&::operator new[]) (8, a64); },
          [=] (void* p) { opaque<AlignedDelete> (&::operator delete[]) (p, a64); } },
        { "new aligned nothrow", [=] { return opaque<AlignedNothrowNew> (&::operator new) (8, a64, std::nothrow); },
          [=] (void* p) { opaque<AlignedDelete> (&::operator delete) (p, a64); } },
        { "new[] aligned nothrow", [=] { return opaque<AlignedNothrowNew> (&::operator new[]) (8, a64, std::nothrow); },
          [=] (void* p) { opaque<AlignedDelete> (&::operator delete[]) (p, a64); } },
        { "new, sized delete", [] { return opaque<Alloc> (&::operator new) (8); },
          [] (void* p) { opaque<void (*) (void*, std::size_t)> (&::operator delete) (p, 8); } },
        { "new[], sized delete[]", [] { return opaque<Alloc> (&::operator new[]) (8); },
          [] (void* p) { opaque<void (*) (void*, std::size_t)> (&::operator delete[]) (p, 8); } },
        { "aligned new, sized aligned delete", [=] { return opaque<AlignedNew> (&::operator new) (8, a64); },
          [=] (void* p) { opaque<void (*) (void*, std::size_t, std::align_val_t)> (&::operator delete) (p, 8, a64); } },
    };

    for (const auto& c : cases)
    {
        // Declared outside the armed calls so that the block made under one guard can be released
        // under the next.
        void* p = nullptr;
        EXPECT_EQ (armedAround ([&] { p = c.allocate(); }).heap, 1) << c.name << " (allocation)";
        // Stops here on null, because freeing null counts as 0 and would make the release check
        // fail for the wrong reason.
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_EQ (armedAround ([&] { c.release (p); }).heap, 1) << c.name << " (release)";
    }

    // Made before arming, so only the realloc counts. Growing 16 bytes to 1 << 20, or 1048576,
    // normally needs a new block, yet it must count as one call and not as an allocation plus a
    // release.
    void* kept = std::malloc (16);
    EXPECT_EQ (armedAround ([&] { kept = opaque (&std::realloc) (kept, 1 << 20); }).heap, 1) << "realloc (move)";
    EXPECT_EQ (armedAround ([] { opaque<Free> (&std::free) (nullptr); }).heap, 0) << "free (null)";
    std::free (kept);
}

TEST (RealtimeGuard, countsEveryBlockingWaitOnce)
{
    SKIP_WITHOUT_GUARD();

    pthread_mutex_t mutex;
    pthread_rwlock_t rwlock;
    pthread_cond_t cond;
    sem_t sem;
    pthread_mutex_init (&mutex, nullptr);
    pthread_rwlock_init (&rwlock, nullptr);
    pthread_cond_init (&cond, nullptr);
    sem_init (&sem, 0, 0);
    std::mutex stdMutex;
    const timespec passed { 0, 0 }; // an expired deadline: every timed wait returns at once

    struct Case
    {
        const char* name;
        std::function<void()> wait, undo;
    };
    // A timed lock on a free mutex or rwlock succeeds even when its deadline has passed, so each
    // lock row ends with the lock held and has to undo it.
    const auto unlockMutex = [&] { pthread_mutex_unlock (&mutex); };
    const auto unlockRwlock = [&] { pthread_rwlock_unlock (&rwlock); };
    // Semaphore waits use up their post, and a condition wait returns with the mutex held again
    // for the loop to unlock.
    const auto nothing = [] {};
    const Case cases[] = {
        { "pthread_mutex_lock", [&] { pthread_mutex_lock (&mutex); }, unlockMutex },
        { "pthread_mutex_timedlock", [&] { pthread_mutex_timedlock (&mutex, &passed); }, unlockMutex },
        { "pthread_mutex_clocklock", [&] { pthread_mutex_clocklock (&mutex, CLOCK_MONOTONIC, &passed); }, unlockMutex },
        { "std::mutex", [&] { stdMutex.lock(); }, [&] { stdMutex.unlock(); } },
        { "pthread_rwlock_rdlock", [&] { pthread_rwlock_rdlock (&rwlock); }, unlockRwlock },
        { "pthread_rwlock_wrlock", [&] { pthread_rwlock_wrlock (&rwlock); }, unlockRwlock },
        { "pthread_rwlock_timedrdlock", [&] { pthread_rwlock_timedrdlock (&rwlock, &passed); }, unlockRwlock },
        { "pthread_rwlock_timedwrlock", [&] { pthread_rwlock_timedwrlock (&rwlock, &passed); }, unlockRwlock },
        { "pthread_rwlock_clockrdlock", [&] { pthread_rwlock_clockrdlock (&rwlock, CLOCK_MONOTONIC, &passed); },
          unlockRwlock },
        { "pthread_rwlock_clockwrlock", [&] { pthread_rwlock_clockwrlock (&rwlock, CLOCK_MONOTONIC, &passed); },
          unlockRwlock },
        { "pthread_cond_timedwait", [&] { pthread_cond_timedwait (&cond, &mutex, &passed); }, nothing },
        { "pthread_cond_clockwait", [&] { pthread_cond_clockwait (&cond, &mutex, CLOCK_MONOTONIC, &passed); },
          nothing },
        { "sem_wait", [&] { sem_wait (&sem); }, nothing },
        { "sem_timedwait", [&] { sem_timedwait (&sem, &passed); }, nothing },
        { "sem_clockwait", [&] { sem_clockwait (&sem, CLOCK_MONOTONIC, &passed); }, nothing },
    };

    for (const auto& c : cases)
    {
        // A condition wait needs its mutex held; a semaphore wait returns at once when posted.
        const auto isCondition = juce::String (c.name).contains ("cond");
        // Locked before arming, so this lock is not part of the count.
        if (isCondition)
            pthread_mutex_lock (&mutex);
        // Posted for every row, not just the semaphore ones; the drain at the end of the loop
        // takes back what was not used.
        sem_post (&sem);

        // Nothing competes for these locks, so a count of 1 means the call itself is counted,
        // whether or not the thread really had to sleep.
        EXPECT_EQ (armedAround (c.wait).waits, 1) << c.name;
        c.undo();

        if (isCondition)
            pthread_mutex_unlock (&mutex);
        // Brings the semaphore back to 0, so the next row starts with exactly one post.
        while (sem_trywait (&sem) == 0)
            ;
    }

    // pthread_cond_wait needs someone to wake it.
    std::atomic<bool> ready { false }, waiting { false };
    // The signal cannot be lost. The main thread sets waiting while it holds the mutex and gives
    // the mutex up only inside pthread_cond_wait, so the lock here succeeds only once that thread
    // is waiting.
    std::thread waker (
        [&]
        {
            while (! waiting.load())
                std::this_thread::yield();
            pthread_mutex_lock (&mutex);
            ready = true;
            pthread_cond_signal (&cond);
            pthread_mutex_unlock (&mutex);
        });
    pthread_mutex_lock (&mutex);
    const auto condWait = armedAround (
        [&]
        {
            waiting = true;
            // ready is still false on the first check, because the waker needs the mutex to set
            // it, so at least one wait takes place.
            while (! ready.load())
                pthread_cond_wait (&cond, &mutex);
        });
    pthread_mutex_unlock (&mutex);
    waker.join();
    // At least 1 and not exactly 1, since a condition wait may wake without a signal and go round
    // the loop again.
    EXPECT_GE (condWait.waits, 1) << "pthread_cond_wait";

    sem_destroy (&sem);
    pthread_cond_destroy (&cond);
    pthread_rwlock_destroy (&rwlock);
    pthread_mutex_destroy (&mutex);
}

// The faults this guard exists for: each is seen on the armed thread, and none is seen on an armed
// thread while another thread commits them.
TEST (RealtimeGuard, seesAMallocABufferReallocationAndAMutexOnTheArmedThreadOnly)
{
    SKIP_WITHOUT_GUARD();

    juce::AudioBuffer<float> buffer (2, 64);
    std::mutex mutex;
    // The buffer doubles its current length, 64 to 128 on the first run and 128 to 256 on the
    // second, so it has to grow each time. A fixed size would need no new memory the second time.
    const std::pair<const char*, std::function<void()>> faults[] = {
        { "malloc", [] { std::free (opaque (&std::malloc) (64)); } },
        { "AudioBuffer::setSize bigger", [&] { buffer.setSize (2, buffer.getNumSamples() * 2); } },
        { "std::mutex lock", [&] { std::lock_guard<std::mutex> lock (mutex); } },
    };

    for (const auto& [name, fault] : faults)
    {
        const auto seen = armedAround (fault);
        EXPECT_GE (seen.heap + seen.waits, 1) << name;
    }

    // Orders the two threads: 1 means this thread's guard is armed, 2 means the other thread has
    // finished its faults.
    std::atomic<int> stage { 0 };
    long offenderCounts = 0;
    // Started before this thread arms its guard, because creating a std::thread allocates.
    std::thread offender (
        [&]
        {
            while (stage.load() != 1)
                std::this_thread::yield();
            const auto own = armedAround (
                [&]
                {
                    for (const auto& fault : faults)
                        fault.second();
                });
            // A plain long is enough, as it is read only after the join.
            offenderCounts = own.heap + own.waits;
            stage = 2;
        });

    long armedCounts = 0;
    {
        AudioThreadGuard guard;
        stage = 1;
        // Spins on an atomic because waiting on a lock here would itself be counted.
        while (stage.load() != 2)
            std::this_thread::yield();
        armedCounts = guard.getCount();
    }
    // Joined after the guard's scope has closed, since joining waits too.
    offender.join();

    // Three faults with at least one call each; the malloc row alone adds 2.
    EXPECT_GE (offenderCounts, 3) << "the other thread's own guard saw what it did";
    EXPECT_EQ (armedCounts, 0) << "another thread's calls were counted on this one";
}

namespace
{
// Kept out of line so that it has its own entry in the call stack, which the next test looks for
// by name. The empty asm after free keeps that call from being turned into a jump out of this
// function.
__attribute__ ((noinline)) void allocateAtAKnownSite()
{
    std::free (opaque (&std::malloc) (24));
    asm volatile("");
}
} // namespace

TEST (RealtimeGuard, namesTheFunctionThatCalled)
{
    SKIP_WITHOUT_GUARD();

    // Clears sites left by earlier code, so that a match can only come from the call below.
    vornic::test::clearCallSites();
    armedAround (allocateAtAKnownSite);

    bool found = false;
    // The name must be in the first function listed for the site, so finding it further up the
    // stack is not enough. A substring search allows for a namespace or parameter list around it,
    // and the empty check comes before front().
    for (const auto& site : vornic::test::recordedCallSites())
        if (site.entryPoint == "malloc" && ! site.functions.empty())
            found = found || site.functions.front().find ("allocateAtAKnownSite") != std::string::npos;

    EXPECT_TRUE (found) << "the recorded malloc does not lead back to its caller";
    vornic::test::clearCallSites();
}
