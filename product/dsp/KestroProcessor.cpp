#include "product/dsp/KestroProcessor.h"

#include "product/dsp/FactoryPresets.h"

namespace kestro
{

namespace
{
template <typename Param>
Param* lookUp (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* p = dynamic_cast<Param*> (tree.getParameter (id));
    jassert (p != nullptr);
    return p;
}

vexel::VexelProcessor::Options productOptions()
{
    vexel::VexelProcessor::Options o;
    o.withSidechain = false;
    o.monoInStereoOut = true;
    return o;
}
} // namespace

KestroProcessor::KestroProcessor()
    : vexel::VexelProcessor (createParameterLayout(), "Kestro", createFactoryPresets(), productOptions())
{
    auto& tree = getParameterTree();
    mode = lookUp<juce::AudioParameterChoice> (tree, "mode");
    rate = lookUp<juce::AudioParameterFloat> (tree, "rate");
    sync = lookUp<juce::AudioParameterBool> (tree, "sync");
    note = lookUp<juce::AudioParameterChoice> (tree, "note");
    depth = lookUp<juce::AudioParameterFloat> (tree, "depth");
    feedback = lookUp<juce::AudioParameterFloat> (tree, "feedback");
    delay = lookUp<juce::AudioParameterFloat> (tree, "delay");
    centre = lookUp<juce::AudioParameterFloat> (tree, "centre");
    stages = lookUp<juce::AudioParameterChoice> (tree, "stages");
    voices = lookUp<juce::AudioParameterInt> (tree, "voices");
    spread = lookUp<juce::AudioParameterFloat> (tree, "spread");
    mix = lookUp<juce::AudioParameterFloat> (tree, "mix");
    output = lookUp<juce::AudioParameterFloat> (tree, "output");
    drift = lookUp<juce::AudioParameterFloat> (tree, "drift");
    monocheck = lookUp<juce::AudioParameterBool> (tree, "monocheck");
}

KestroProcessor::~KestroProcessor() = default;

juce::AudioProcessorEditor* KestroProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

Mode KestroProcessor::getRequestedMode() const noexcept
{
    return static_cast<Mode> (juce::jlimit (0, 4, mode->getIndex()));
}

int KestroProcessor::getEffectLatencySamples() const
{
    return isLatencyMode (getRequestedMode()) ? juce::roundToInt (0.008 * effectSampleRate.load()) : 0;
}

void KestroProcessor::prepareEffect (double newSampleRate, int)
{
    effectSampleRate.store (newSampleRate);
    setEffectLatency (getEffectLatencySamples());
}

void KestroProcessor::processEffect (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*)
{
    setEffectLatency (getEffectLatencySamples());
}

void KestroProcessor::resetEffect() {}

} // namespace kestro

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kestro::KestroProcessor();
}
