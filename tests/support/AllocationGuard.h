#pragma once

#include <atomic>

namespace vornic::test
{

/** Counts heap allocations made on the constructing thread while it lives. The global operator new
    replacement in the test main feeds it; other threads' allocations are not counted. */
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    long getCount() const noexcept;

private:
    long startCount;
};

} // namespace vornic::test
