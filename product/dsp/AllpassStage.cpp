#include "product/dsp/AllpassStage.h"

namespace kestro
{

void AllpassStage::setSampleRate (double newSampleRate)
{
    maxCutoffHz = (float) (0.49 * newSampleRate);
    radiansPerHz = (float) (3.14159265358979323846 / newSampleRate);
    setCutoff (cutoffHz);
}

} // namespace kestro
