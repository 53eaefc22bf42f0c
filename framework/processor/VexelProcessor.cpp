#include "framework/processor/VexelProcessor.h"

#include <cmath>

namespace vexel
{

namespace
{
constexpr int maximumLatency = DryDelayLine::maximumDelay;
constexpr int latencyPollMs = 20;

constexpr double bypassRampSeconds = 0.03;
constexpr double deltaRampSeconds = 0.02;
constexpr double declickSeconds = 0.007;
constexpr juce::uint32 resetDeclickWindowMs = 100;
constexpr juce::uint32 gapThresholdMs = 250;
constexpr int shortestWetFade = 32;
constexpr int dryReferenceBlend = 256;
constexpr float maximumInputLevel = 1000000.0f;

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

VexelProcessor::VexelProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                const juce::String& codeWord, std::vector<FactoryPreset> factoryPresets, Options opts)
    : juce::AudioProcessor (makeBuses (opts)), options (opts), productCodeWord (codeWord),
      parameters (*this, nullptr, "VEXEL_STATE", appendFrameworkParameters (std::move (layout))),
      presetManager (parameters, undoGrouping, stateLock, codeWord, std::move (factoryPresets)),
      abCompare (parameters, undoGrouping)
{
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter ("bypass"));
    jassert (bypassParameter != nullptr);

    // Until the first prepare: full effect, no Delta.
    bypassRamp.reset (sampleRate, bypassRampSeconds);
    bypassRamp.setCurrentAndTargetValue (1.0f);
    deltaRamp.reset (sampleRate, deltaRampSeconds);
    deltaRamp.setCurrentAndTargetValue (0.0f);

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
    const auto capacity = (juce::jmax (1, maximumBlockSize) + 3) & ~3;
    const auto channels = juce::jmax (1, getMainBusNumOutputChannels());

    dryBuffer.setSize (channels, capacity);
    dryReference.setSize (channels, capacity);
    if (options.withSidechain)
        sidechainBuffer.setSize (2, capacity);
    dryDelay.prepare (channels);

    fadeLength = juce::jmax (1, juce::roundToInt (0.01 * sampleRate));

    bypassRamp.reset (sampleRate, bypassRampSeconds);
    bypassRamp.setCurrentAndTargetValue (bypassParameter->get() ? 0.0f : 1.0f);
    deltaRamp.reset (sampleRate, deltaRampSeconds);
    deltaRamp.setCurrentAndTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    levelMatcher.prepare (sampleRate);

    declickLength = declickPosition = juce::jmax (1, juce::roundToInt (declickSeconds * sampleRate));
    declickPending = false;
    lastOutput[0] = lastOutput[1] = 0.0f;
    lastBlockTime = 0;
    expectedNextSample = -1;

    prepareEffect (sampleRate, juce::jmax (1, maximumBlockSize));

    inPrepare.store (false);
    prepared.store (true);
    resetEffect();

    snap = true;
    resetRequested.store (false);
    dryHoldRemaining = 0;
    latencyWatch = false;
    wetFadeRemaining = 0;
    firstBlock = true;
    dryDelay.jumpTo (latencySamples);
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

juce::uint32 VexelProcessor::readMillisecondCounter() const
{
    return juce::Time::getMillisecondCounter();
}

void VexelProcessor::runBlock (juce::AudioBuffer<float>& buffer, bool hostBypass)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto now = readMillisecondCounter();
    const auto bypassOn = hostBypass || bypassParameter->get();

    if (resetRequested.exchange (false))
    {
        restartAudioPath();
        firstBlock = true;
        // Audio was flowing: the product's cleared state would click, so fade the step out.
        const auto flowing = lastBlockTime != 0 && now - lastBlockTime < resetDeclickWindowMs;
        declickPending = continuousRestart = flowing;
    }

    const auto position = readPlayingSamplePosition (getPlayHead());
    handleProcessingGap (now, position, bypassOn);

    for (auto ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
         ++ch)
        buffer.clear (ch, 0, numSamples);

    // The sidechain may share buffer channels with the main output: copy it before touching those.
    const auto* sidechain = copySidechain (buffer, numSamples);
    // The main output bus starts at channel 0; never trust the host to pass all its channels.
    const auto mainChannels = juce::jmin (getMainBusNumOutputChannels(), buffer.getNumChannels());
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(), mainChannels, numSamples);

    if (getMainBusNumInputChannels() == 1 && main.getNumChannels() >= 2)
        main.copyFrom (1, 0, main, 0, 0, numSamples);

    ensureBlockCapacity (mainChannels, numSamples);

    sanitise (main, numSamples);
    if (sidechain != nullptr)
        sanitise (sidechainBuffer, numSamples);

    if (firstBlock && bypassOn)
        if (const auto wanted = getEffectLatencySamples(); wanted >= 0)
            dryDelay.jumpTo (wanted);

    const auto numChannels = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels());
    dryDelay.process (main, dryBuffer, numChannels, numSamples);

    const auto rampTarget = bypassOn ? 0.0f : 1.0f;
    if (firstBlock)
    {
        bypassRamp.setCurrentAndTargetValue (rampTarget);
        firstBlock = false;
    }
    else
    {
        bypassRamp.setTargetValue (rampTarget);
    }

    if (bypassRamp.isSmoothing() || rampTarget >= 1.0f)
        runEffect (main, sidechain, numChannels, numSamples);
    else
        runBypassed (main, numChannels, numSamples);

    applyDelta (main, numChannels, numSamples);
    applyDeclick (main, numChannels, numSamples);

    // A zero-length block (some hosts flush parameters that way) has no last sample to remember.
    if (numSamples > 0)
        for (int ch = 0; ch < juce::jmin (main.getNumChannels(), 2); ++ch)
            lastOutput[ch] = main.getSample (ch, numSamples - 1);

    lastBlockTime = now == 0 ? 1 : now;
    expectedNextSample = position >= 0 ? position + numSamples : -1;

    outputMeter.addBlock (main);
}

void VexelProcessor::restartAudioPath()
{
    dryDelay.clear();
    dryDelay.jumpTo (latencySamples);
    resetEffect();
    snap = true;
    dryHoldRemaining = 0;
    latencyWatch = false;
    wetFadeRemaining = 0;
}

juce::int64 VexelProcessor::readPlayingSamplePosition (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return -1;

    if (const auto info = playHead->getPosition(); info.hasValue() && info->getIsPlaying())
        if (const auto samples = info->getTimeInSamples(); samples.hasValue())
            return *samples;

    return -1;
}

void VexelProcessor::handleProcessingGap (juce::uint32 now, juce::int64 position, bool bypassOn)
{
    if (lastBlockTime == 0 || now - lastBlockTime <= gapThresholdMs)
        return;

    // Offline renders stall freely, and a stream that carries on exactly where it stopped lost no
    // audio: restarting either would only make a fade that a render without the stall lacks.
    if (isNonRealtime() || (position >= 0 && position == expectedNextSample))
        return;

    const auto elapsed = (double) (now - lastBlockTime) * sampleRate / 1000.0;
    const auto continuous =
        position >= 0 && expectedNextSample >= 0 &&
        std::abs ((double) (position - expectedNextSample) - elapsed) <= 0.1 * elapsed + 0.15 * sampleRate;

    restartAudioPath();
    continuousRestart = continuous;
    firstBlock = ! continuous;

    // The timeline kept running while we were not called: bring the effect in from the dry signal.
    if (continuous && ! bypassOn)
        bypassRamp.setCurrentAndTargetValue (0.0f);
}

const juce::AudioBuffer<float>* VexelProcessor::copySidechain (juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (getBusCount (true) < 2)
        return nullptr;

    const auto* bus = getBus (true, 1);
    if (bus == nullptr || ! bus->isEnabled() || bus->getNumberOfChannels() == 0)
        return nullptr;

    const auto offset = getMainBusNumInputChannels();
    const auto channels = juce::jmin (bus->getNumberOfChannels(), buffer.getNumChannels() - offset);
    if (channels <= 0)
        return nullptr;

    // Allocates only if the host exceeds the prepared block size.
    sidechainBuffer.setSize (channels, numSamples, false, false, true);

    for (int ch = 0; ch < channels; ++ch)
        sidechainBuffer.copyFrom (ch, 0, buffer, offset + ch, 0, numSamples);

    return &sidechainBuffer;
}

void VexelProcessor::ensureBlockCapacity (int mainChannels, int numSamples)
{
    // Only a host that breaks its announced block size (or skips prepareToPlay) gets here;
    // allocating beats failing.
    if (numSamples > dryBuffer.getNumSamples() || dryBuffer.getNumChannels() == 0)
    {
        const auto channels =
            dryBuffer.getNumChannels() > 0 ? dryBuffer.getNumChannels() : juce::jmax (1, mainChannels);
        dryBuffer.setSize (channels, numSamples, false, false, true);
        dryReference.setSize (channels, numSamples, false, false, true);
    }
}

void VexelProcessor::sanitise (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            data[i] = std::isfinite (data[i]) ? juce::jlimit (-maximumInputLevel, maximumInputLevel, data[i]) : 0.0f;
    }
}

void VexelProcessor::runEffect (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                int numChannels, int numSamples)
{
    // Coming back in after bypass or a gap: the product restarts with empty delay lines.
    const auto resuming = snap && bypassRamp.isSmoothing();
    if (resuming)
    {
        dryHoldRemaining = latencySamples;
        latencyWatch = true;
        samplesSinceResume = 0;
        wetFadeRemaining = 0;
    }

    const auto latencyBefore = latencySamples;
    processEffect (main, sidechain);

    if (latencySamples != latencyBefore)
        followLatencyChange (resuming);

    const auto wasSnap = snap;
    snap = false;
    continuousRestart = false;

    if (wasSnap)
    {
        samplesSinceReset = 0;
        holdStart = dryHoldRemaining;
    }

    if (renderDryReference (dryReference, numChannels, numSamples))
        blendDryReference (numChannels, numSamples);

    samplesSinceReset = juce::jmin (samplesSinceReset + numSamples, 1 << 30);

    levelMatcher.process (dryBuffer, main, numChannels, numSamples, matchEnabled.load());

    if (bypassRamp.isSmoothing() || wetFadeRemaining > 0 || dryHoldRemaining > 0)
        crossfadeDryAndProcessed (main, numChannels, numSamples);

    if (latencyWatch)
    {
        samplesSinceResume = juce::jmin (samplesSinceResume + numSamples, DryDelayLine::maximumDelay);
        if (samplesSinceResume >= DryDelayLine::maximumDelay && wetFadeRemaining == 0)
            latencyWatch = false;
    }
}

void VexelProcessor::followLatencyChange (bool resuming)
{
    if (resuming)
    {
        dryHoldRemaining = latencySamples;
        return;
    }

    if (! latencyWatch || latencySamples <= samplesSinceResume)
        return;

    // The product's latency grew shortly after a resume: its output has not caught up with the dry
    // signal yet, so keep (or go back to) dry until it has.
    const auto shortfall = latencySamples - samplesSinceResume;

    if (wetFadeRemaining > 0)
    {
        holdAfterFade = juce::jmax (holdAfterFade, shortfall - wetFadeRemaining);
    }
    else if (bypassRamp.getCurrentValue() <= 0.0f)
    {
        dryHoldRemaining = juce::jmax (dryHoldRemaining, shortfall);
    }
    else
    {
        const auto longest = juce::jmax (1, fadeLength / 4);
        const auto length = juce::jmin (juce::jmax (shortfall, shortestWetFade), longest);
        wetFadeRemaining = wetFadeLength = length;
        wetFadeStartGain = bypassRamp.getCurrentValue();
        holdAfterFade = juce::jmax (0, shortfall - length);
    }
}

void VexelProcessor::blendDryReference (int numChannels, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* dry = dryBuffer.getWritePointer (ch);
        const auto* reference = dryReference.getReadPointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto weight =
                juce::jlimit (0.0f, 1.0f, (float) (i + samplesSinceReset - holdStart) / (float) dryReferenceBlend);
            dry[i] += (reference[i] - dry[i]) * weight;
        }
    }
}

void VexelProcessor::crossfadeDryAndProcessed (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    const auto target = bypassRamp.getTargetValue();
    auto* const* out = main.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int i = 0; i < numSamples; ++i)
    {
        float wet;

        if (wetFadeRemaining > 0)
        {
            const auto remaining = wetFadeRemaining--;
            const auto phase = (double) (wetFadeLength - remaining + 1) / (double) wetFadeLength;
            wet = (float) ((std::cos (juce::MathConstants<double>::pi * phase) + 1.0) * 0.5) * wetFadeStartGain;

            if (wetFadeRemaining == 0)
            {
                dryHoldRemaining = holdAfterFade;
                bypassRamp.setCurrentAndTargetValue (0.0f);
                bypassRamp.setTargetValue (target);
            }
        }
        else if (dryHoldRemaining > 0)
        {
            --dryHoldRemaining;
            wet = 0.0f;
        }
        else
        {
            wet = bypassRamp.getNextValue();
        }

        for (int ch = 0; ch < numChannels; ++ch)
            out[ch][i] = dry[ch][i] + (out[ch][i] - dry[ch][i]) * wet;
    }
}

void VexelProcessor::runBypassed (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    // Keep the dry signal aligned with whatever latency the product would have when it comes back.
    if (const auto wanted = getEffectLatencySamples(); wanted >= 0)
    {
        const auto target = juce::jmin (wanted, DryDelayLine::maximumDelay);
        const auto current = dryDelay.getPendingDelay() >= 0 ? dryDelay.getPendingDelay() : dryDelay.getDelay();
        if (target != current)
            dryDelay.glideTo (target, fadeLength);
    }

    for (int ch = 0; ch < numChannels; ++ch)
        main.copyFrom (ch, 0, dryBuffer, ch, 0, numSamples);

    processEffectBypassed (main);

    snap = true;
    latencyWatch = false;
    wetFadeRemaining = 0;
}

void VexelProcessor::applyDelta (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    deltaRamp.setTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    if (! deltaRamp.isSmoothing())
    {
        if (deltaRamp.getTargetValue() > 0.0f)
            for (int ch = 0; ch < numChannels; ++ch)
                main.addFrom (ch, 0, dryBuffer, ch, 0, numSamples, -deltaRamp.getTargetValue());
        return;
    }

    auto* const* out = main.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto amount = deltaRamp.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
            out[ch][i] -= amount * dry[ch][i];
    }
}

void VexelProcessor::applyDeclick (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    const auto channels = juce::jmin (numChannels, 2);

    if (declickPending && numSamples > 0)
    {
        for (int ch = 0; ch < channels; ++ch)
            declickOffset[ch] = lastOutput[ch] - main.getSample (ch, 0);

        declickPosition = 0;
        declickPending = false;
    }

    if (declickPosition >= declickLength)
        return;

    const auto count = juce::jmin (numSamples, declickLength - declickPosition);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = main.getWritePointer (ch);
        for (int i = 0; i < count; ++i)
        {
            const auto phase = (double) (declickPosition + i) / (double) declickLength;
            data[i] += (float) ((std::cos (juce::MathConstants<double>::pi * phase) + 1.0) * 0.5) * declickOffset[ch];
        }
    }

    declickPosition += count;
}

//==================================================================================================
void VexelProcessor::setMatchEnabled (bool shouldBeEnabled) noexcept
{
    matchEnabled.store (shouldBeEnabled);
    matchedBypassActive = false;
}

bool VexelProcessor::toggleMatchedBypass()
{
    auto bypass = false;

    if (matchedBypassActive)
    {
        matchedBypassActive = false;
        matchEnabled.store (savedMatchEnabled);
    }
    else
    {
        savedMatchEnabled = matchEnabled.load();
        matchedBypassActive = true;
        matchEnabled.store (true);
        bypass = true;
    }

    bypassParameter->beginChangeGesture();
    bypassParameter->setValueNotifyingHost (bypass ? 1.0f : 0.0f);
    bypassParameter->endChangeGesture();
    return matchedBypassActive;
}

//==================================================================================================
bool VexelProcessor::isDryAudible (int newLatency) const noexcept
{
    return bypassRamp.isSmoothing() || bypassRamp.getTargetValue() < 1.0f || deltaEnabled.load() ||
           deltaRamp.isSmoothing() || deltaRamp.getTargetValue() > 0.0f || dryHoldRemaining > 0 ||
           wetFadeRemaining > 0 || (latencyWatch && samplesSinceResume < newLatency);
}

void VexelProcessor::setEffectLatency (int samples)
{
    const auto clamped = juce::jlimit (0, maximumLatency, samples);

    if (clamped != latencySamples)
    {
        latencySamples = clamped;

        // A jump in the dry delay is a click wherever the dry signal is heard; elsewhere it is free.
        if (! inPrepare.load() && isDryAudible (clamped))
            dryDelay.glideTo (clamped, fadeLength);
        else
            dryDelay.jumpTo (clamped);
    }

    // The host only hears values that the current parameter settings confirm: while a mode change
    // is still gliding on the audio thread, the message thread has already reported the new one.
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
