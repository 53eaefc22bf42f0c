#pragma once

#include "product/dsp/KestroParameters.h"

namespace kestro
{

/** How long the effect keeps sounding after the input stops, in seconds, from parameter values:
    the longest delay read (46 ms) plus, with feedback, the loop passes it takes to fall by 80 dB.
    At most 10 s. */
double tailLengthSeconds (Mode mode, float feedbackPercent, float delayMs, float centreHz, float depthPercent,
                          int stageCount) noexcept;

} // namespace kestro
