// Host state blocks: any bytes a host or a damaged project hands to setStateInformation.

#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vornic::fuzz::getProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = vornic::fuzz::getProcessor();
    processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) (1 << 24)));

    // Whatever was accepted must save and load again, and the live values must stay finite.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    for (auto* p : processor.getParameters())
        if (! std::isfinite (p->getValue()))
            std::abort();

    if (! std::isfinite (processor.getUiScale()))
        std::abort();

    return 0;
}
