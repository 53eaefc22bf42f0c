#include "product/dsp/AllpassStage.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

void AllpassStage::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    setCutoff (cutoffHz);
}

void AllpassStage::setCutoff (float hz)
{
    cutoffHz = hz;
    const auto limited = std::min ((float) (0.49 * sampleRate), hz);
    const auto g = std::tan (limited * (float) (3.14159265358979323846 / sampleRate));
    gain = g / (1.0f + g);
    outFromInput = 2.0f * gain - 1.0f;
    outFromState = 2.0f * (1.0f - gain);
    stateFromInput = 2.0f * gain;
    stateFromState = 1.0f - 2.0f * gain;
}

} // namespace kestro
