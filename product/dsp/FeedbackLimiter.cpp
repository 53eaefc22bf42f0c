#include "product/dsp/FeedbackLimiter.h"

namespace kestro
{

namespace
{
float onePole (double seconds, double sampleRate)
{
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}
} // namespace

void FeedbackLimiter::prepare (double sampleRate)
{
    attackCoeff = onePole (0.0003, sampleRate);
    releaseCoeff = onePole (0.004, sampleRate);
    smoothCoeff = onePole (0.001, sampleRate);
    clear();
}

} // namespace kestro
