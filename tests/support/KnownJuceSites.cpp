#include "tests/support/KnownJuceSites.h"

#include <algorithm>
#include <set>

namespace vornic::test
{
namespace
{
const std::set<std::string> runtimeModules = { "libc.so.6", "libstdc++.so.6",       "libgcc_s.so.1",
                                               "libm.so.6", "ld-linux-x86-64.so.2", "libvornic_rt_guard.so" };

const std::string vst3Process = "juce::JuceVST3Component::process(";
const std::string vst3ProcessAudio = "void juce::JuceVST3Component::processAudio<float>(";
const std::string parameterListeners = "juce::AudioProcessorParameter::sendValueChangedMessageToListeners(";
const std::string parameterAdapter = "juce::AudioProcessorValueTreeState::ParameterAdapter::parameterValueChanged(";

bool startsWith (const std::string& s, const std::string& prefix)
{
    return s.compare (0, prefix.size(), prefix) == 0;
}

// The site's own frames begin with this chain (each entry a prefix of the function's name; the last
// may be anywhere in the name, so that a test's stand-in can be named without its namespace).
bool startsWithChain (const std::vector<std::string>& frames, const std::vector<std::string>& chain)
{
    if (frames.size() < chain.size())
        return false;

    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (! startsWith (frames[i], chain[i]))
            return false;

    return chain.empty() || frames[chain.size() - 1].find (chain.back()) != std::string::npos;
}

bool isKnown (const CallSite& site, const std::string& hostDelivery)
{
    const auto own = ownFrames (site);

    if (site.isHeapCall)
    {
        if (startsWithChain (own, { vst3ProcessAudio }))
            return site.entryPoint.rfind ("operator new", 0) == 0 || site.entryPoint.rfind ("operator delete", 0) == 0;

        // The loader's one allocation of the bundle's thread-local block on a new thread.
        const auto viaLoader =
            std::find (site.functions.begin(), site.functions.end(), "__tls_get_addr") != site.functions.end();
        return site.entryPoint == "malloc" && viaLoader && startsWithChain (own, { vst3Process }) && site.count <= 1;
    }

    return startsWithChain (own, { vst3ProcessAudio }) || startsWithChain (own, { parameterListeners, hostDelivery }) ||
           startsWithChain (own, { parameterAdapter, parameterListeners, hostDelivery });
}
} // namespace

bool isRuntimeModule (const std::string& moduleFileName)
{
    return runtimeModules.count (moduleFileName) > 0;
}

std::vector<std::string> ownFrames (const CallSite& site)
{
    std::vector<std::string> own;
    for (size_t i = 0; i < site.functions.size(); ++i)
        if (! isRuntimeModule (site.modules[i]))
            own.push_back (site.functions[i]);
    return own;
}

SiteVerdicts judgeCallSites (const std::vector<CallSite>& sites, const std::string& hostDelivery)
{
    SiteVerdicts verdicts;
    for (const auto& site : sites)
    {
        if (isKnown (site, hostDelivery))
        {
            verdicts.known.push_back (site);
            verdicts.knownCount += site.count;
        }
        else
        {
            verdicts.ours.push_back (site);
            verdicts.oursCount += site.count;
        }
    }
    return verdicts;
}

} // namespace vornic::test
