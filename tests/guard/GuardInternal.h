#pragma once

/*  What the guard's C entry points share with its operator new/delete replacements. Hidden: these
    never leave the guard library. */

#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define VORNIC_RT_HIDDEN __attribute__ ((visibility ("hidden")))

    /** Counts one call on the calling thread if it is armed, and records its site. caller is the
        entry point's __builtin_return_address (0). */
    VORNIC_RT_HIDDEN void vornic_rt_count (int kind, const char* entryPoint, void* caller);

    /** The C library's allocator, never counted. */
    VORNIC_RT_HIDDEN void* vornic_rt_real_malloc (size_t size);
    VORNIC_RT_HIDDEN int vornic_rt_real_posix_memalign (void** result, size_t alignment, size_t size);
    VORNIC_RT_HIDDEN void vornic_rt_real_free (void* pointer);

#ifdef __cplusplus
}
#endif
