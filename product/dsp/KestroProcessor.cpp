/*
 * Connects the host's parameters and transport to the engine. The constructor caches typed
 * parameter pointers, and each block copies their values into one BlockSettings, adds the restart
 * flags and, when synced, the host timing, and hands it to the engine. Latency is worked out in
 * two ways: from the requested mode when preparing, and from the mode actually running while
 * processing. The tail length also follows the requested mode.
 */
#include "product/dsp/KestroProcessor.h"

#include "framework/controls/Palette.h"
#include "product/dsp/FactoryPresets.h"
#include "product/dsp/TailLength.h"
#include "product/editor/KestroEditor.h"

#include <cmath>

namespace kestro
{

namespace
{
template <typename Param>
Param* lookUp (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    // The cast gives null both for an unknown id and for a parameter of another class, so the fact
    // and the created type must agree. The assertion checks this in debug builds only.
    auto* p = dynamic_cast<Param*> (tree.getParameter (id));
    jassert (p != nullptr);
    return p;
}

// The parameter's type follows from its facts.
juce::AudioParameterFloat* lookUp (juce::AudioProcessorValueTreeState& tree, const FloatFact& f)
{
    return lookUp<juce::AudioParameterFloat> (tree, f.id);
}

juce::AudioParameterChoice* lookUp (juce::AudioProcessorValueTreeState& tree, const ChoiceFact& f)
{
    return lookUp<juce::AudioParameterChoice> (tree, f.id);
}

juce::AudioParameterInt* lookUp (juce::AudioProcessorValueTreeState& tree, const IntFact& f)
{
    // The layout creates these as vexel::params::IntParam, so the look-up relies on that class
    // deriving from juce::AudioParameterInt.
    return lookUp<juce::AudioParameterInt> (tree, f.id);
}

juce::AudioParameterBool* lookUp (juce::AudioProcessorValueTreeState& tree, const ToggleFact& f)
{
    return lookUp<juce::AudioParameterBool> (tree, f.id);
}

vexel::VexelProcessor::Options productOptions()
{
    vexel::VexelProcessor::Options o;
    o.withSidechain = false;
    o.monoInStereoOut = true;
    return o;
}
} // namespace

// The base class is constructed first and receives the layout, so the tree can be searched in the
// body. Caching the pointers keeps string look-ups out of the per-block reads.
KestroProcessor::KestroProcessor()
    : vexel::VexelProcessor (createParameterLayout(), "Kestro", createFactoryPresets(), productOptions())
{
    auto& tree = getParameterTree();
    mode = lookUp (tree, facts::mode);
    rate = lookUp (tree, facts::rate);
    sync = lookUp (tree, facts::sync);
    note = lookUp (tree, facts::note);
    depth = lookUp (tree, facts::depth);
    feedback = lookUp (tree, facts::feedback);
    delay = lookUp (tree, facts::delay);
    centre = lookUp (tree, facts::centre);
    stages = lookUp (tree, facts::stages);
    voices = lookUp (tree, facts::voices);
    spread = lookUp (tree, facts::spread);
    mix = lookUp (tree, facts::mix);
    output = lookUp (tree, facts::output);
    drift = lookUp (tree, facts::drift);
    monocheck = lookUp (tree, facts::monocheck);
}

KestroProcessor::~KestroProcessor() = default;

juce::AudioProcessorEditor* KestroProcessor::createEditor()
{
    // The product is drawn in the onyx skin only.
    vexel::forcedSkin() = vexel::Skin::onyx;
    // The skin is set before this so that it is already in place while the editor is being
    // constructed.
    return new KestroEditor (*this);
}

Mode KestroProcessor::getRequestedMode() const noexcept
{
    // The limits match the enum, chorus = 0 to throughZero = 4, so the cast yields a named mode.
    return static_cast<Mode> (juce::jlimit (0, 4, mode->getIndex()));
}

int KestroProcessor::getEffectLatencySamples() const
{
    // Uses the rate stored by the last prepareEffect. At 48 kHz, 8 ms gives 384 samples for
    // Vibrato or Through-Zero; the other modes give 0.
    return isLatencyMode (getRequestedMode()) ? KestroEngine::latencySamplesFor (effectSampleRate.load()) : 0;
}

double KestroProcessor::getTailLengthSeconds() const
{
    // The choice index is turned into a real stage count, e.g. index 1 into 4 stages, and limited
    // to the table's five entries.
    return tailLengthSeconds (getRequestedMode(), feedback->get(), delay->get(), centre->get(), depth->get(),
                              stageCounts[(size_t) juce::jlimit (0, 4, stages->getIndex())]);
}

HostTiming KestroProcessor::readHostTiming() const
{
    HostTiming timing;
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return timing;

    // Tempo and position are taken independently, each with its own flag, because a host may
    // supply one without the other.
    if (const auto position = hostPlayHead->getPosition())
    {
        // Hosts have been seen to send NaN or infinite values while locating; those count as absent.
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        {
            timing.hasTempo = true;
            timing.bpm = *bpm;
        }
        if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
        {
            timing.hasPpq = true;
            timing.ppq = *ppq;
        }
        timing.isPlaying = position->getIsPlaying();
    }
    return timing;
}

KestroEngine::BlockSettings KestroProcessor::readSettings() const noexcept
{
    // Timing, snap and continuousRestart keep their defaults here; processEffect fills them in,
    // while prepareEffect passes them on unchanged.
    KestroEngine::BlockSettings s;
    s.mode = getRequestedMode();
    s.rateHz = rate->get();
    s.sync = sync->get();
    s.noteIndex = note->getIndex();
    s.depthPercent = depth->get();
    s.feedbackPercent = feedback->get();
    s.delayMs = delay->get();
    s.centreHz = centre->get();
    s.stagesIndex = stages->getIndex();
    s.voices = voices->get();
    s.spreadPercent = spread->get();
    s.mixPercent = mix->get();
    s.outputDb = output->get();
    s.driftPercent = drift->get();
    s.monoCheck = monocheck->get();
    return s;
}

void KestroProcessor::prepareEffect (double newSampleRate, int)
{
    // Must come before getEffectLatencySamples below, which reads this rate.
    effectSampleRate.store (newSampleRate);
    engine.prepare (newSampleRate, readSettings());
    setEffectLatency (getEffectLatencySamples());
}

void KestroProcessor::processEffect (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>*)
{
    // Read once, so beginBlock and process see the same values even if a parameter moves during
    // the block.
    auto settings = readSettings();
    settings.snap = isSnapRequested();
    settings.continuousRestart = isContinuousRestart();
    if (settings.sync)
        settings.timing = readHostTiming();

    // Comes first because it decides the mode switch on which the latency declared next depends.
    engine.beginBlock (settings);
    // The latency of the mode actually running: during a faded switch it lags the parameter.
    setEffectLatency (engine.getActiveLatencySamples());
    engine.process (buffer, settings);
}

void KestroProcessor::resetEffect()
{
    engine.reset();
}

} // namespace kestro

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The caller takes ownership of the new processor.
    return new kestro::KestroProcessor();
}
