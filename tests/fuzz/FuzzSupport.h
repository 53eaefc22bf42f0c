#pragma once

#include "product/dsp/KestroProcessor.h"

#include <cstdint>
#include <cstdlib>

namespace vornic::fuzz
{

/** One processor for the whole run, built on the thread that libFuzzer calls us on, which thus
    becomes the message thread as in a host. scripts/fuzz.sh points HOME at a scratch folder. */
inline kestro::KestroProcessor& getProcessor()
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static auto* processor = new kestro::KestroProcessor(); // lives until exit on purpose
    return *processor;
}

} // namespace vornic::fuzz
