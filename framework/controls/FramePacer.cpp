#include "framework/controls/FramePacer.h"

namespace vexel
{

bool FramePacer::admit (double nowSeconds) noexcept
{
    // Four fifths of a 60 Hz period: 13.3 ms.
    constexpr double minimumGap = 0.8 / maximumHz;

    if (started && nowSeconds >= lastAdmitted && nowSeconds - lastAdmitted < minimumGap)
        return false;

    started = true;
    lastAdmitted = nowSeconds;
    return true;
}

} // namespace vexel
