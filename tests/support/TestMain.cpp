#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local long allocationCount = 0;
thread_local int guardDepth = 0;

void* allocate (std::size_t size)
{
    if (guardDepth > 0)
        ++allocationCount;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace vornic::test
{
AllocationGuard::AllocationGuard() : startCount (allocationCount)
{
    ++guardDepth;
}
AllocationGuard::~AllocationGuard()
{
    --guardDepth;
}
long AllocationGuard::getCount() const noexcept
{
    return allocationCount - startCount;
}
} // namespace vornic::test

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // The main thread is the message thread, as in a host.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
