#pragma once

#include "framework/controls/LookAndFeel.h"

#include <memory>

namespace vexel
{

/** The look and feel every open editor of the process shares: the live one when there is one,
    otherwise a new one (with the current palette's colours). It is destroyed with the last owner,
    so a library unload never finds one left behind. The weak reference is taken under a spin
    lock, as hosts may build editors of several instances from different threads' callbacks. */
std::shared_ptr<LookAndFeel> getSharedLookAndFeel();

} // namespace vexel
