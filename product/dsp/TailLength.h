#pragma once

#include "product/dsp/KestroParameters.h"

namespace kestro
{

/** How long the effect keeps sounding after the input stops, in seconds, from parameter values:
    the longest delay the mode reads, plus, with feedback, the loop passes it takes to fall by
    80 dB. A phaser's chain also rings on its own for about two of its loop periods. The longest
    answer, about 35 s, is the phaser's lowest sweep with twelve stages and 95 % feedback. */
double tailLengthSeconds (Mode mode, float feedbackPercent, float delayMs, float centreHz, float depthPercent,
                          int stageCount) noexcept;

} // namespace kestro
