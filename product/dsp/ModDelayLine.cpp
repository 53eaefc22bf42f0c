#include "product/dsp/ModDelayLine.h"

namespace kestro
{

void ModDelayLine::setMinimumLength (int minimumLength)
{
    auto newSize = 4;
    while (newSize <= minimumLength)
        newSize *= 2;

    buffer.assign ((size_t) (2 * newSize), 0.0f);
    size = newSize;
    mask = newSize - 1;
    writeIndex = 0;
}

void ModDelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

void ModDelayLine::copyFrom (const ModDelayLine& other) noexcept
{
    if (other.size != size)
        return;

    std::copy (other.buffer.begin(), other.buffer.end(), buffer.begin());
    writeIndex = other.writeIndex;
}

} // namespace kestro
