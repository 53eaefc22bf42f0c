#include "framework/processor/VexelProcessor.h"

namespace vexel
{

namespace
{
constexpr int maximumLatency = 65536;
constexpr int latencyPollMs = 20;

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

VexelProcessor::VexelProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                const juce::String& codeWord,
                                std::vector<FactoryPreset> factoryPresets,
                                Options opts)
    : juce::AudioProcessor (makeBuses (opts)),
      options (opts),
      productCodeWord (codeWord),
      parameters (*this, nullptr, "VEXEL_STATE", appendFrameworkParameters (std::move (layout))),
      presetManager (parameters, undoGrouping, stateLock, codeWord, std::move (factoryPresets)),
      abCompare (parameters, undoGrouping)
{
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter ("bypass"));
    jassert (bypassParameter != nullptr);

    addListener (this);

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (latencyPollMs);
}

VexelProcessor::~VexelProcessor()
{
    stopTimer();
    removeListener (this);
}

juce::AudioProcessorValueTreeState::ParameterLayout
    VexelProcessor::appendFrameworkParameters (juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
    return layout;
}

juce::AudioProcessor::BusesProperties VexelProcessor::makeBuses (Options opts)
{
    auto buses = BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    if (opts.withSidechain)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

const juce::String VexelProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::AudioProcessorParameter* VexelProcessor::getBypassParameter() const
{
    // Under LV2 the host's "enabled" port would overwrite our bypass on every block; without a
    // bypass parameter the wrapper calls processBlockBypassed instead, which we ramp ourselves.
    if (wrapperType == wrapperType_LV2)
        return nullptr;

    return bypassParameter;
}

bool VexelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    if (mainOut != mono && mainOut != stereo)
        return false;

    const auto mainIn = layouts.getMainInputChannelSet();
    const auto mainAccepted = mainIn == mainOut || (options.monoInStereoOut && mainIn == mono && mainOut == stereo);

    if (! mainAccepted)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto side = layouts.getChannelSet (true, 1);
        return side.isDisabled() || side == mono || side == stereo;
    }

    return true;
}

double VexelProcessor::getTailLengthSeconds() const
{
    const auto rate = getSampleRate();
    return rate > 0.0 ? (double) getLatencySamples() / rate : 0.0;
}

void VexelProcessor::reset()
{
    resetRequested.store (true);
}

bool VexelProcessor::renderDryReference (juce::AudioBuffer<float>&, int, int)
{
    return false;
}

void VexelProcessor::processEffectBypassed (juce::AudioBuffer<float>&) {}

void VexelProcessor::upgradeState (juce::ValueTree&, int) {}

//==================================================================================================
void VexelProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    inPrepare.store (true);
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    prepareEffect (sampleRate, juce::jmax (1, maximumBlockSize));

    inPrepare.store (false);
    prepared.store (true);
    resetEffect();

    snap = true;
    resetRequested.store (false);
}

void VexelProcessor::releaseResources()
{
    prepared.store (false);
}

void VexelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    runBlock (buffer, false);
}

void VexelProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    runBlock (buffer, true);
}

void VexelProcessor::runBlock (juce::AudioBuffer<float>& buffer, bool)
{
    juce::ScopedNoDenormals noDenormals;

    if (resetRequested.exchange (false))
    {
        resetEffect();
        snap = true;
    }

    const auto numIn = getTotalNumInputChannels();
    for (auto ch = numIn; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    if (numIn == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    processEffect (buffer, nullptr);
    snap = false;
    continuousRestart = false;
}

//==================================================================================================
void VexelProcessor::setEffectLatency (int samples)
{
    const auto clamped = juce::jlimit (0, maximumLatency, samples);

    if (clamped != latencySamples)
        latencySamples = clamped;

    if (clamped == reportedLatency.load())
        return;

    if (! inPrepare.load())
    {
        const auto confirmed = getEffectLatencySamples();
        if (confirmed >= 0 && confirmed != clamped)
            return;
    }

    if (inPrepare.load() || isMessageThread())
    {
        reportedLatency.store (clamped);
        setLatencySamples (clamped);
        return;
    }

    latencyToReport.store (clamped);
}

void VexelProcessor::reportLatencyIfConfirmed()
{
    const auto wanted = getEffectLatencySamples();
    if (wanted < 0)
        return;

    const auto clamped = juce::jlimit (0, maximumLatency, wanted);
    if (clamped != reportedLatency.load())
    {
        reportedLatency.store (clamped);
        setLatencySamples (clamped);
    }
}

void VexelProcessor::timerCallback()
{
    const auto pending = latencyToReport.exchange (-1);
    if (pending >= 0 && pending != reportedLatency.load())
    {
        reportedLatency.store (pending);
        setLatencySamples (pending);
    }
}

void VexelProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    undoGrouping.parameterChanged (parameterIndex, newValue);

    if (prepared.load() && ! inPrepare.load() && isMessageThread())
        reportLatencyIfConfirmed();
}

void VexelProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    undoGrouping.gestureBegan (parameterIndex);
}

void VexelProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    undoGrouping.gestureEnded (parameterIndex);
}

} // namespace vexel
