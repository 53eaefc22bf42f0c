// Every form of operator new and delete, counted once each and served by the C library's allocator
// directly, so that a new is never counted a second time as a malloc.

#include "tests/guard/GuardInternal.h"
#include "tests/guard/RealtimeGuard.h"

#include <cstddef>
#include <new>

namespace
{
// Follows the standard's contract for operator new: try, run the installed new-handler, try again.
// It returns memory or leaves by exception, never null. It counts nothing itself; the operators
// count once before calling it, however many passes the loop takes.
void* allocate (std::size_t size)
{
    for (;;)
    {
        // malloc (0) may return null, which would look like exhaustion here, so an empty request
        // asks for one byte.
        if (auto* p = vornic_rt_real_malloc (size == 0 ? 1 : size))
            return p;

        // Read afresh on each pass, because a handler may install another one or remove itself.
        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();

        handler();
    }
}

// The same retry loop for over-aligned types. The memory comes from posix_memalign, so release can
// hand it to the ordinary free.
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    auto align = static_cast<std::size_t> (alignment);
    // posix_memalign rejects alignments below the size of a pointer: with 8-byte pointers, 4 is
    // raised to 8 while 32 stays as it is.
    if (align < sizeof (void*))
        align = sizeof (void*);

    for (;;)
    {
        void* p = nullptr;
        if (vornic_rt_real_posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
            return p;

        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();

        handler();
    }
}

// Turns the throwing helpers into the nothrow forms. It also catches whatever a new-handler
// throws, since an exception leaving a noexcept operator would terminate the program.
template <typename Allocation>
void* orNull (Allocation&& allocation) noexcept
{
    try
    {
        return allocation();
    }
    catch (...)
    {
        return nullptr;
    }
}

// The shared end of every delete form. The caller's address is passed in, because taking it here
// would name the operator instead of the code that used it. Null returns before the count, so
// deleting a null pointer leaves no trace.
void release (const char* entryPoint, void* p, void* caller) noexcept
{
    if (p == nullptr)
        return;

    vornic_rt_count (VORNIC_RT_HEAP, entryPoint, caller);
    vornic_rt_real_free (p);
}
} // namespace

// A macro, so that it expands inside each operator and yields that operator's own return address.
#define CALLER __builtin_return_address (0)

void* operator new (std::size_t size)
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new", CALLER);
    return allocate (size);
}

void* operator new[] (std::size_t size)
{
    // Counts and allocates itself rather than forwarding to operator new, which would count the
    // request twice.
    vornic_rt_count (VORNIC_RT_HEAP, "operator new[]", CALLER);
    return allocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new (nothrow)", CALLER);
    return orNull ([size] { return allocate (size); });
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new[] (nothrow)", CALLER);
    return orNull ([size] { return allocate (size); });
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new (aligned)", CALLER);
    return allocateAligned (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new[] (aligned)", CALLER);
    return allocateAligned (size, alignment);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new (aligned, nothrow)", CALLER);
    return orNull ([=] { return allocateAligned (size, alignment); });
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    vornic_rt_count (VORNIC_RT_HEAP, "operator new[] (aligned, nothrow)", CALLER);
    return orNull ([=] { return allocateAligned (size, alignment); });
}

void operator delete (void* p) noexcept
{
    release ("operator delete", p, CALLER);
}

void operator delete[] (void* p) noexcept
{
    release ("operator delete[]", p, CALLER);
}

void operator delete (void* p, std::size_t) noexcept
{
    release ("operator delete (sized)", p, CALLER);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    release ("operator delete[] (sized)", p, CALLER);
}

// The language calls this form when a constructor throws after a nothrow new.
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release ("operator delete (nothrow)", p, CALLER);
}

void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release ("operator delete[] (nothrow)", p, CALLER);
}

void operator delete (void* p, std::align_val_t) noexcept
{
    release ("operator delete (aligned)", p, CALLER);
}

void operator delete[] (void* p, std::align_val_t) noexcept
{
    release ("operator delete[] (aligned)", p, CALLER);
}

void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release ("operator delete (sized, aligned)", p, CALLER);
}

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release ("operator delete[] (sized, aligned)", p, CALLER);
}

void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release ("operator delete (aligned, nothrow)", p, CALLER);
}

void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    release ("operator delete[] (aligned, nothrow)", p, CALLER);
}
