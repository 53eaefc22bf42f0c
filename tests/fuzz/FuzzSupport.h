#pragma once

#include "product/dsp/KestroProcessor.h"

#include <cstdint>
#include <cstdlib>

// libFuzzer's entry points.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace vornic::fuzz
{

/** One processor for the whole run, built on the thread that libFuzzer calls us on, which thus
    becomes the message thread as in a host. scripts/fuzz.sh points HOME at a scratch folder. */
inline kestro::KestroProcessor& getProcessor()
{
    // Both live until exit on purpose: tearing JUCE down from static destructors races the other
    // statics it still uses.
    static auto* juceSystem = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new kestro::KestroProcessor();
    juce::ignoreUnused (juceSystem);
    return *processor;
}

} // namespace vornic::fuzz
