#pragma once

/*  The real-time guard: a small shared library that stands in front of the C library and the C++
    runtime (linked into the test programs ahead of them, or preloaded) and counts, per thread while
    that thread is armed, every heap call and every blocking wait. Because it sits in the process's
    symbol lookup, it sees a plug-in bundle's own statically linked JUCE as well as ours.

    Counted heap calls: malloc, calloc, realloc, reallocarray, free of a non-null pointer,
    posix_memalign, aligned_alloc, memalign, valloc, and every form of operator new and delete
    (plain, array, nothrow, sized, aligned). Counted waits: pthread_mutex_lock, _timedlock and
    _clocklock; pthread_rwlock_rdlock, _wrlock and their timed and clock forms; pthread_cond_wait,
    _timedwait and _clockwait; sem_wait, sem_timedwait and sem_clockwait.

    Counting is lock-free and allocation-free: thread-local counters and a fixed table of call sites
    (the return addresses of each counted call, innermost first) for resolving names later, off the
    audio thread. Sanitizer runtimes intercept the same entry points and win; there the guard is
    present but not live. */

#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

    enum
    {
        VORNIC_RT_HEAP = 0,
        VORNIC_RT_WAIT = 1,
        VORNIC_RT_FRAMES = 8
    };

    typedef struct vornic_rt_counts
    {
        unsigned long heapCalls;
        unsigned long blockingWaits;
    } vornic_rt_counts;

    /** One distinct call site: the entry point, its kind, how often it was hit while armed, and the
        return addresses that led there (innermost first, null past the last one). */
    typedef struct vornic_rt_site
    {
        const char* entryPoint;
        int kind;
        unsigned long count;
        void* frames[VORNIC_RT_FRAMES];
    } vornic_rt_site;

    /** True when this process's malloc, operator new and pthread_mutex_lock are the guard's. */
    int vornic_rt_guard_is_live (void);

    /** Arms or disarms counting on the calling thread; arming nests. */
    void vornic_rt_guard_arm (void);
    void vornic_rt_guard_disarm (void);

    /** The calling thread's counts, cumulative over every armed stretch. */
    vornic_rt_counts vornic_rt_guard_counts (void);

    /** Copies up to capacity recorded sites and returns how many were copied. Any thread. */
    size_t vornic_rt_guard_sites (vornic_rt_site* out, size_t capacity);

    /** Counted calls whose site did not fit the table (they are still counted per thread). */
    unsigned long vornic_rt_guard_unrecorded (void);

    /** Forgets the recorded sites. Call only while no thread is armed. */
    void vornic_rt_guard_clear_sites (void);

#ifdef __cplusplus
}
#endif
