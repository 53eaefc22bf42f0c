/*
 * Stands in front of the C library's heap calls and its blocking pthread and semaphore waits, and
 * counts those made on a thread while it is armed. Each wrapper hands its kind, name and return
 * address to vornic_rt_count, then forwards to the next definition, which resolve finds with
 * dlsym. Totals are kept per thread, while call sites share one table whose slots are claimed and
 * counted atomically. Until the real allocator is found, requests are served from a static buffer,
 * and its blocks must not reach the real free. A test arms, runs its code, disarms, then reads
 * counts and sites.
 */
#define _GNU_SOURCE

#include "tests/guard/RealtimeGuard.h"
#include "tests/guard/GuardInternal.h"

#include <dlfcn.h>
#include <errno.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unwind.h>

/*  Per-thread state lives in the initial TLS block (the guard is loaded with the program), so
    touching it never allocates. "inside" keeps the guard's own work (unwinding, the site table)
    from counting itself. */
typedef struct ThreadState
{
    // A depth rather than a flag: arming twice needs two disarms before counting stops.
    int armed;
    int inside;
    // Running totals that arming and disarming leave alone.
    unsigned long heapCalls;
    unsigned long blockingWaits;
} ThreadState;

static __thread ThreadState threadState __attribute__ ((tls_model ("initial-exec")));

//==================================================================================================
// The next definitions in the lookup order. dlsym may itself allocate while they are being found:
// those few requests are served from a static buffer and never freed.

typedef void* (*MallocFn) (size_t);
typedef void* (*CallocFn) (size_t, size_t);
typedef void* (*ReallocFn) (void*, size_t);
typedef void* (*ReallocArrayFn) (void*, size_t, size_t);
typedef void (*FreeFn) (void*);
typedef int (*PosixMemalignFn) (void**, size_t, size_t);
// Serves both aligned_alloc and memalign, which take the alignment first, the reverse of
// bootstrapAllocate.
typedef void* (*AlignedAllocFn) (size_t, size_t);
typedef void* (*VallocFn) (size_t);
typedef int (*MutexFn) (pthread_mutex_t*);
typedef int (*MutexTimedFn) (pthread_mutex_t*, const struct timespec*);
typedef int (*MutexClockFn) (pthread_mutex_t*, clockid_t, const struct timespec*);
typedef int (*RwlockFn) (pthread_rwlock_t*);
typedef int (*RwlockTimedFn) (pthread_rwlock_t*, const struct timespec*);
typedef int (*RwlockClockFn) (pthread_rwlock_t*, clockid_t, const struct timespec*);
typedef int (*CondWaitFn) (pthread_cond_t*, pthread_mutex_t*);
typedef int (*CondTimedFn) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
typedef int (*CondClockFn) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);
typedef int (*SemFn) (sem_t*);
typedef int (*SemTimedFn) (sem_t*, const struct timespec*);
typedef int (*SemClockFn) (sem_t*, clockid_t, const struct timespec*);

// The real functions. A null field means not looked up yet or absent from the C library, so the
// wrappers test their field before calling through it.
static struct
{
    MallocFn malloc;
    CallocFn calloc;
    ReallocFn realloc;
    ReallocArrayFn reallocarray;
    FreeFn free;
    PosixMemalignFn posix_memalign;
    AlignedAllocFn aligned_alloc;
    AlignedAllocFn memalign;
    VallocFn valloc;
    MutexFn mutex_lock;
    MutexTimedFn mutex_timedlock;
    MutexClockFn mutex_clocklock;
    RwlockFn rwlock_rdlock, rwlock_wrlock;
    RwlockTimedFn rwlock_timedrdlock, rwlock_timedwrlock;
    RwlockClockFn rwlock_clockrdlock, rwlock_clockwrlock;
    CondWaitFn cond_wait;
    CondTimedFn cond_timedwait;
    CondClockFn cond_clockwait;
    SemFn sem_wait;
    SemTimedFn sem_timedwait;
    SemClockFn sem_clockwait;
} real;

// Set while resolve runs, so that an allocation made by dlsym does not start the lookup again.
static int resolving = 0;
static _Alignas(64) char bootstrapBuffer[65536];
// Offset of the first unused byte. It only grows, since bootstrap blocks are not reused.
static size_t bootstrapUsed = 0;

// Tells by address alone whether a block came from the static buffer. The real allocator knows
// nothing of such blocks, so free and realloc must ask this first.
static int isBootstrap (const void* p)
{
    return (const char*) p >= bootstrapBuffer && (const char*) p < bootstrapBuffer + sizeof (bootstrapBuffer);
}

static void* bootstrapAllocate (size_t size, size_t alignment)
{
    if (alignment < 16)
        alignment = 16;

    // Rounds the offset up to a multiple of alignment, which must be a power of two: with 20 bytes
    // used and an alignment of 16, (20 + 15) & ~15 gives 32.
    const size_t start = (bootstrapUsed + alignment - 1) & ~(alignment - 1);
    if (start + size > sizeof (bootstrapBuffer))
        return NULL;

    bootstrapUsed = start + size;
    return bootstrapBuffer + start; // static storage: already zeroed
}

// RTLD_NEXT searches the libraries after this one, so the result is the function being wrapped and
// not the wrapper itself. A missing name leaves the field null.
#define RESOLVE(field, name) real.field = (__typeof__ (real.field)) dlsym (RTLD_NEXT, name)

static void resolve (void)
{
    // Nearly every wrapper calls this, so a finished table returns at once. A nested call from
    // dlsym also returns here, and its caller falls back to the bootstrap buffer if its own field
    // is still null.
    if (real.free != NULL || resolving)
        return;

    resolving = 1;
    RESOLVE (malloc, "malloc");
    RESOLVE (calloc, "calloc");
    RESOLVE (realloc, "realloc");
    RESOLVE (reallocarray, "reallocarray");
    RESOLVE (posix_memalign, "posix_memalign");
    RESOLVE (aligned_alloc, "aligned_alloc");
    RESOLVE (memalign, "memalign");
    RESOLVE (valloc, "valloc");
    RESOLVE (mutex_lock, "pthread_mutex_lock");
    RESOLVE (mutex_timedlock, "pthread_mutex_timedlock");
    RESOLVE (mutex_clocklock, "pthread_mutex_clocklock");
    RESOLVE (rwlock_rdlock, "pthread_rwlock_rdlock");
    RESOLVE (rwlock_wrlock, "pthread_rwlock_wrlock");
    RESOLVE (rwlock_timedrdlock, "pthread_rwlock_timedrdlock");
    RESOLVE (rwlock_timedwrlock, "pthread_rwlock_timedwrlock");
    RESOLVE (rwlock_clockrdlock, "pthread_rwlock_clockrdlock");
    RESOLVE (rwlock_clockwrlock, "pthread_rwlock_clockwrlock");
    RESOLVE (cond_wait, "pthread_cond_wait");
    RESOLVE (cond_timedwait, "pthread_cond_timedwait");
    RESOLVE (cond_clockwait, "pthread_cond_clockwait");
    RESOLVE (sem_wait, "sem_wait");
    RESOLVE (sem_timedwait, "sem_timedwait");
    RESOLVE (sem_clockwait, "sem_clockwait");
    // Last: a non-null free marks the table complete.
    RESOLVE (free, "free");
    resolving = 0;
}

// Does the lookup as the library is loaded, ahead of main. The wrappers still call resolve
// themselves because other code may allocate before this constructor has run.
__attribute__ ((constructor)) static void resolveAtLoad (void)
{
    resolve();
}

//==================================================================================================
// Call sites: a fixed open-addressed table, claimed with compare-and-swap. Two threads meeting a new
// site at once may each claim a slot for it; the reader merges by name anyway.

enum
{
    // A slot goes from free to claimed to ready. Only a ready slot may be read, as its site is
    // still being written while it is claimed.
    tableSize = 1024,
    slotFree = 0,
    slotClaimed = 1,
    slotReady = 2
};

typedef struct Slot
{
    unsigned state;
    unsigned long hash;
    unsigned long count;
    vornic_rt_site site;
} Slot;

static Slot table[tableSize];
// Calls that found neither their own site nor a free slot in the table.
static unsigned long unrecorded = 0;

// What collectFrame carries from one frame to the next; started turns 1 once caller has been met.
typedef struct Walk
{
    void* caller;
    int started;
    int depth;
    void** frames;
} Walk;

static _Unwind_Reason_Code collectFrame (struct _Unwind_Context* context, void* arg)
{
    Walk* walk = (Walk*) arg;
    void* ip = (void*) _Unwind_GetIP (context);

    // Frames inside the guard come first; the entry point's caller is where the story starts.
    if (! walk->started && ip == walk->caller)
        walk->started = 1;

    // Keeps the caller's own frame too, so frames[0] is the address the entry point returns to.
    if (walk->started)
        walk->frames[walk->depth++] = ip;

    // Any code but _URC_NO_REASON ends the walk, which keeps depth from running past the array.
    return walk->depth < VORNIC_RT_FRAMES ? _URC_NO_REASON : _URC_END_OF_STACK;
}

static void recordSite (int kind, const char* entryPoint, void* caller)
{
    // Zeroed because the hash and the memcmp below cover the whole array, including entries a
    // short stack leaves unfilled.
    void* frames[VORNIC_RT_FRAMES] = { 0 };
    Walk walk = { caller, 0, 0, frames };
    _Unwind_Backtrace (collectFrame, &walk);

    // If the unwinder never met the caller, the site is still recorded with that one address.
    if (walk.depth == 0)
        frames[0] = caller;

    // Mixes the entry point's address with every frame, so malloc and free called from the same
    // place get separate slots.
    unsigned long hash = (unsigned long) (uintptr_t) entryPoint * 0x9E3779B97F4A7C15ul;
    for (int i = 0; i < VORNIC_RT_FRAMES; ++i)
        hash = (hash ^ (unsigned long) (uintptr_t) frames[i]) * 0x100000001B3ul;
    // Makes the hash odd, and so never zero.
    hash |= 1;

    // Linear probing: a hash whose remainder is 1023 tries slot 1023, then 0, then 1, and gives up
    // after all 1024.
    for (unsigned probe = 0; probe < tableSize; ++probe)
    {
        Slot* slot = &table[(hash + probe) % tableSize];
        unsigned state = __atomic_load_n (&slot->state, __ATOMIC_ACQUIRE);

        if (state == slotFree)
        {
            unsigned expected = slotFree;
            // Only one thread can win the slot. On failure, expected receives the state the winner
            // left there.
            if (__atomic_compare_exchange_n (&slot->state, &expected, slotClaimed, 0, __ATOMIC_ACQ_REL,
                                             __ATOMIC_ACQUIRE))
            {
                slot->hash = hash;
                slot->site.entryPoint = entryPoint;
                slot->site.kind = kind;
                memcpy (slot->site.frames, frames, sizeof (frames));
                // The first call is counted before the slot becomes ready, so a later increment
                // cannot be overwritten by this store.
                __atomic_store_n (&slot->count, 1ul, __ATOMIC_RELAXED);
                // Release pairs with the acquire loads: whoever sees slotReady also sees the hash,
                // site and count written above.
                __atomic_store_n (&slot->state, (unsigned) slotReady, __ATOMIC_RELEASE);
                return;
            }
            // The winner may have finished this very site already, so the slot is compared below
            // before moving on.
            state = expected;
        }

        // The hash is a quick filter, and the full comparison keeps two sites with equal hashes
        // apart. Entry points are compared by address, not by text.
        if (state == slotReady && slot->hash == hash && slot->site.entryPoint == entryPoint &&
            memcmp (slot->site.frames, frames, sizeof (frames)) == 0)
        {
            __atomic_fetch_add (&slot->count, 1ul, __ATOMIC_RELAXED);
            return;
        }
    }

    __atomic_fetch_add (&unrecorded, 1ul, __ATOMIC_RELAXED);
}

// Does nothing on an unarmed thread. The thread's total rises even when the table has no room for
// the site.
void vornic_rt_count (int kind, const char* entryPoint, void* caller)
{
    ThreadState* s = &threadState;
    if (s->armed <= 0 || s->inside > 0)
        return;

    // Raised before recordSite, since unwinding may allocate: such a call comes back through the
    // wrappers, finds inside set and is forwarded uncounted.
    ++s->inside;
    if (kind == VORNIC_RT_HEAP)
        ++s->heapCalls;
    else
        ++s->blockingWaits;

    recordSite (kind, entryPoint, caller);
    --s->inside;
}

//==================================================================================================
// The API.

static void ownModuleMarker (void) {}

// Looks the name up as the program would and compares the load address of the module that defines
// it with that of this one. Equal bases mean calls by that name land in the guard.
static int resolvesHere (const char* name)
{
    Dl_info own, found;
    void* symbol = dlsym (RTLD_DEFAULT, name);
    return symbol != NULL && dladdr ((void*) ownModuleMarker, &own) != 0 && dladdr (symbol, &found) != 0 &&
           own.dli_fbase == found.dli_fbase;
}

int vornic_rt_guard_is_live (void)
{
    // _Znwm is the mangled name of operator new (unsigned long). One symbol each stands for the C
    // heap, the C++ heap and the waits, and all three must resolve here.
    return resolvesHere ("malloc") && resolvesHere ("_Znwm") && resolvesHere ("pthread_mutex_lock");
}

void vornic_rt_guard_arm (void)
{
    ++threadState.armed;
}

void vornic_rt_guard_disarm (void)
{
    --threadState.armed;
}

// Totals of the calling thread only. To measure a stretch of code, take a reading before and after
// and subtract.
vornic_rt_counts vornic_rt_guard_counts (void)
{
    vornic_rt_counts counts = { threadState.heapCalls, threadState.blockingWaits };
    return counts;
}

// Fills out in table order, not by count, and returns how many entries were written. A result
// equal to capacity may mean that more sites remain.
size_t vornic_rt_guard_sites (vornic_rt_site* out, size_t capacity)
{
    size_t n = 0;
    for (unsigned i = 0; i < tableSize && n < capacity; ++i)
    {
        // Skips free slots as well as claimed ones, whose site may be half written.
        if (__atomic_load_n (&table[i].state, __ATOMIC_ACQUIRE) != slotReady)
            continue;

        out[n] = table[i].site;
        // The live count is kept in the slot, outside the site, so it is filled in on the copy.
        out[n].count = __atomic_load_n (&table[i].count, __ATOMIC_RELAXED);
        ++n;
    }
    return n;
}

unsigned long vornic_rt_guard_unrecorded (void)
{
    return __atomic_load_n (&unrecorded, __ATOMIC_RELAXED);
}

// Only the states are reset; the next claim overwrites the old site. The threads' own totals stay
// as they are.
void vornic_rt_guard_clear_sites (void)
{
    for (unsigned i = 0; i < tableSize; ++i)
        __atomic_store_n (&table[i].state, (unsigned) slotFree, __ATOMIC_RELEASE);

    __atomic_store_n (&unrecorded, 0ul, __ATOMIC_RELAXED);
}

//==================================================================================================
// Heap entry points.

#define CALLER __builtin_return_address (0)

// Does not count, so the wrappers can use it after counting once themselves.
void* vornic_rt_real_malloc (size_t size)
{
    resolve();
    return real.malloc != NULL ? real.malloc (size) : bootstrapAllocate (size, 16);
}

int vornic_rt_real_posix_memalign (void** result, size_t alignment, size_t size)
{
    resolve();
    if (real.posix_memalign != NULL)
        return real.posix_memalign (result, alignment, size);

    *result = bootstrapAllocate (size, alignment);
    // Failure is the return value, as with the real posix_memalign.
    return *result != NULL ? 0 : ENOMEM;
}

void vornic_rt_real_free (void* p)
{
    // A bootstrap block is simply dropped, as its space is not reclaimed.
    if (p == NULL || isBootstrap (p))
        return;

    resolve();
    // Still null if a block is freed during the lookup, because free is resolved last; that block
    // is then left allocated.
    if (real.free != NULL)
        real.free (p);
}

// CALLER must be evaluated in the wrapper itself: in a helper it would name the guard as the
// caller, and the walk would start in the wrong place.
void* malloc (size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "malloc", CALLER);
    return vornic_rt_real_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "calloc", CALLER);
    resolve();
    if (real.calloc != NULL)
        return real.calloc (count, size);

    // Refuses a product that would overflow: for size 16 the limit is 2^60 - 1, so a count of 2^60
    // gives NULL. The buffer needs no clearing.
    return size != 0 && count > (size_t) -1 / size ? NULL : bootstrapAllocate (count * size, 16);
}

// Only ever reached while the table is being resolved, when every live block is a bootstrap one.
static void* reallocFromBootstrap (void* p, size_t size)
{
    void* moved = vornic_rt_real_malloc (size);
    if (moved != NULL && p != NULL)
    {
        // Bootstrap blocks do not store their size, so the copy is bounded by the end of the
        // buffer: from offset 65000 at most 536 bytes are copied, whatever size asks for.
        const size_t available =
            isBootstrap (p) ? (size_t) (bootstrapBuffer + sizeof (bootstrapBuffer) - (char*) p) : size;
        memcpy (moved, p, size < available ? size : available);
    }
    return moved;
}

void* realloc (void* p, size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "realloc", CALLER);
    resolve();
    // A bootstrap block may be resized long after the lookup is done. It is then copied into a
    // real block, since the real realloc cannot take it.
    if (isBootstrap (p) || real.realloc == NULL)
        return reallocFromBootstrap (p, size);

    return real.realloc (p, size);
}

void* reallocarray (void* p, size_t count, size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "reallocarray", CALLER);
    resolve();
    // Checked before multiplying, because the fallback below passes on the bare product.
    if (size != 0 && count > (size_t) -1 / size)
    {
        errno = ENOMEM;
        return NULL;
    }

    if (isBootstrap (p) || real.reallocarray == NULL)
        return reallocFromBootstrap (p, count * size);

    return real.reallocarray (p, count, size);
}

void free (void* p)
{
    // Freeing null does no work, so it returns before the count and an armed thread is not charged
    // for it.
    if (p == NULL)
        return;

    // Giving memory back counts as a heap call just like taking it.
    vornic_rt_count (VORNIC_RT_HEAP, "free", CALLER);
    vornic_rt_real_free (p);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "posix_memalign", CALLER);
    return vornic_rt_real_posix_memalign (result, alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "aligned_alloc", CALLER);
    resolve();
    return real.aligned_alloc != NULL ? real.aligned_alloc (alignment, size) : bootstrapAllocate (size, alignment);
}

void* memalign (size_t alignment, size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "memalign", CALLER);
    resolve();
    return real.memalign != NULL ? real.memalign (alignment, size) : bootstrapAllocate (size, alignment);
}

void* valloc (size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "valloc", CALLER);
    resolve();
    return real.valloc != NULL ? real.valloc (size) : bootstrapAllocate (size, 4096);
}

//==================================================================================================
// Blocking waits. An entry point the C library lacks answers ENOSYS.

#define FORWARD_WAIT(field, name, ...)                                                                                 \
    vornic_rt_count (VORNIC_RT_WAIT, name, CALLER);                                                                    \
    resolve();                                                                                                         \
    return real.field != NULL ? real.field (__VA_ARGS__) : ENOSYS

// Counted before the lock is tried, so an uncontended lock counts as well. The macro holds the
// return statement, so nothing may follow it.
int pthread_mutex_lock (pthread_mutex_t* m)
{
    FORWARD_WAIT (mutex_lock, "pthread_mutex_lock", m);
}

int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
{
    FORWARD_WAIT (mutex_timedlock, "pthread_mutex_timedlock", m, t);
}

// In a C library without this call the field stays null: the wait is still counted, and the caller
// gets ENOSYS.
int pthread_mutex_clocklock (pthread_mutex_t* m, clockid_t c, const struct timespec* t)
{
    FORWARD_WAIT (mutex_clocklock, "pthread_mutex_clocklock", m, c, t);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    FORWARD_WAIT (rwlock_rdlock, "pthread_rwlock_rdlock", l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    FORWARD_WAIT (rwlock_wrlock, "pthread_rwlock_wrlock", l);
}

int pthread_rwlock_timedrdlock (pthread_rwlock_t* l, const struct timespec* t)
{
    FORWARD_WAIT (rwlock_timedrdlock, "pthread_rwlock_timedrdlock", l, t);
}

int pthread_rwlock_timedwrlock (pthread_rwlock_t* l, const struct timespec* t)
{
    FORWARD_WAIT (rwlock_timedwrlock, "pthread_rwlock_timedwrlock", l, t);
}

int pthread_rwlock_clockrdlock (pthread_rwlock_t* l, clockid_t c, const struct timespec* t)
{
    FORWARD_WAIT (rwlock_clockrdlock, "pthread_rwlock_clockrdlock", l, c, t);
}

int pthread_rwlock_clockwrlock (pthread_rwlock_t* l, clockid_t c, const struct timespec* t)
{
    FORWARD_WAIT (rwlock_clockwrlock, "pthread_rwlock_clockwrlock", l, c, t);
}

// The mutex is handed on untouched, and one call counts as one wait however long it sleeps.
int pthread_cond_wait (pthread_cond_t* cv, pthread_mutex_t* m)
{
    FORWARD_WAIT (cond_wait, "pthread_cond_wait", cv, m);
}

int pthread_cond_timedwait (pthread_cond_t* cv, pthread_mutex_t* m, const struct timespec* t)
{
    FORWARD_WAIT (cond_timedwait, "pthread_cond_timedwait", cv, m, t);
}

int pthread_cond_clockwait (pthread_cond_t* cv, pthread_mutex_t* m, clockid_t c, const struct timespec* t)
{
    FORWARD_WAIT (cond_clockwait, "pthread_cond_clockwait", cv, m, c, t);
}

// The semaphore calls report failure through errno, as the C library's do.
#define FORWARD_SEM(field, name, ...)                                                                                  \
    vornic_rt_count (VORNIC_RT_WAIT, name, CALLER);                                                                    \
    resolve();                                                                                                         \
    if (real.field != NULL)                                                                                            \
        return real.field (__VA_ARGS__);                                                                               \
    errno = ENOSYS;                                                                                                    \
    return -1

// Counts even if the semaphore is available at once. If the real call is missing, the result is -1
// with errno set to ENOSYS.
int sem_wait (sem_t* s)
{
    FORWARD_SEM (sem_wait, "sem_wait", s);
}

int sem_timedwait (sem_t* s, const struct timespec* t)
{
    FORWARD_SEM (sem_timedwait, "sem_timedwait", s, t);
}

int sem_clockwait (sem_t* s, clockid_t c, const struct timespec* t)
{
    FORWARD_SEM (sem_clockwait, "sem_clockwait", s, c, t);
}
