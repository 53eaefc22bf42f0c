#pragma once

#include "tests/support/CallSites.h"

#include <string>
#include <vector>

namespace vornic::test
{

/** The heap calls and locks that JUCE 7.0.5 itself makes on the audio thread and that a plug-in
    cannot avoid without patching JUCE. Each is named by the resolved functions of its callers,
    innermost first, so a call that merely passes through JUCE from our code never matches:
    - "void juce::JuceVST3Component::processAudio<float>": the VST3 wrapper copies a small vector
      of channel pointers (operator new and delete) and takes the processor's callback lock on every
      block;
    - "juce::AudioProcessorParameter::sendValueChangedMessageToListeners", called by the host's
      delivery of automation: each parameter locks its listener list on every host change;
    - "juce::AudioProcessorValueTreeState::ParameterAdapter::parameterValueChanged" under it: the
      parameter tree's adapter locks too;
    - a malloc from the dynamic loader's __tls_get_addr, straight from
      "juce::JuceVST3Component::process": the wrapper's thread_local, touched first on a new audio
      thread, makes the loader allocate the bundle's thread-local block once per thread.

    hostDelivery names the function that hands the host's automation to the parameters: the VST3
    wrapper's process through the boundary, a test's stand-in for it in-process. */
struct SiteVerdicts
{
    std::vector<CallSite> ours;  // anything not listed above: what the tests forbid
    std::vector<CallSite> known; // JUCE's own, listed above
    unsigned long oursCount = 0, knownCount = 0;
};

SiteVerdicts judgeCallSites (const std::vector<CallSite>& sites, const std::string& hostDelivery);

/** The C library, C++ runtime, dynamic loader and the guard itself. */
bool isRuntimeModule (const std::string& moduleFileName);

/** The function names of a site without the C library, C++ runtime, loader and guard frames. */
std::vector<std::string> ownFrames (const CallSite&);

} // namespace vornic::test
