#include "tests/support/AudioThreadGuard.h"

#include "tests/guard/RealtimeGuard.h"

// Weak, so that a program without the guard (a sanitizer build) still links and counts nothing.
#pragma weak vornic_rt_guard_is_live
#pragma weak vornic_rt_guard_arm
#pragma weak vornic_rt_guard_disarm
#pragma weak vornic_rt_guard_counts

namespace vornic::test
{
namespace
{
bool guardLinked()
{
    return vornic_rt_guard_arm != nullptr;
}

vornic_rt_counts readCounts()
{
    return guardLinked() ? vornic_rt_guard_counts() : vornic_rt_counts { 0, 0 };
}
} // namespace

AudioThreadGuard::AudioThreadGuard()
{
    const auto counts = readCounts();
    startHeap = counts.heapCalls;
    startWaits = counts.blockingWaits;

    if (guardLinked())
        vornic_rt_guard_arm();
}

AudioThreadGuard::~AudioThreadGuard()
{
    if (guardLinked())
        vornic_rt_guard_disarm();
}

bool AudioThreadGuard::isLive()
{
    return guardLinked() && vornic_rt_guard_is_live() != 0;
}

long AudioThreadGuard::heapCalls() const noexcept
{
    return (long) (readCounts().heapCalls - startHeap);
}

long AudioThreadGuard::blockingWaits() const noexcept
{
    return (long) (readCounts().blockingWaits - startWaits);
}

} // namespace vornic::test
