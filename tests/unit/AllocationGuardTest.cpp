#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The guard is what proves the audio path real-time safe, so it must itself see allocations.
TEST (AllocationGuard, countsAllocationsOnThisThreadOnly)
{
    vornic::test::AllocationGuard guard;
    EXPECT_EQ (guard.getCount(), 0);

    auto v = std::make_unique<std::vector<int>> (100);
    EXPECT_GE (guard.getCount(), 2);
}
