#include "product/dsp/AllpassStage.h"

namespace kestro
{

AllpassStage::AllpassStage()
{
    for (int c = 0; c < numChannels; ++c)
        setCutoff (c, cutoffHz[(size_t) c]);
}

void AllpassStage::setSampleRate (double newSampleRate)
{
    maxCutoffHz = (float) (0.49 * newSampleRate);
    radiansPerHz = (float) (3.14159265358979323846 / newSampleRate);
    for (int c = 0; c < numChannels; ++c)
        setCutoff (c, cutoffHz[(size_t) c]);
}

} // namespace kestro
