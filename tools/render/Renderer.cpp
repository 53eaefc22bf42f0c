#include "tools/render/Renderer.h"

#include "tools/host/HostedPlugin.h"
#include "tools/render/DemoSignal.h"
#include "tools/render/PresetQuery.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace vornic::render
{

namespace
{
bool readInput (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "input file not found: " + file.getFullPathName();
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName() + " (WAV, AIFF or FLAC expected)";
        return false;
    }

    constexpr juce::int64 maximumLength = 48000LL * 60 * 60;
    if (reader->lengthInSamples <= 0 || reader->lengthInSamples > maximumLength || reader->numChannels == 0)
    {
        error = "unusable audio length or channel count in " + file.getFullPathName();
        return false;
    }

    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.setSize (2, length);
    reader->read (&audio, 0, length, 0, true, reader->numChannels > 1);
    if (reader->numChannels == 1)
        audio.copyFrom (1, 0, audio, 0, 0, length);

    sampleRate = reader->sampleRate;
    return true;
}

bool isBooleanText (const juce::String& t, float& normalised)
{
    const auto lower = t.toLowerCase();
    if (lower == "on" || lower == "true" || lower == "1" || lower == "yes")
        normalised = 1.0f;
    else if (lower == "off" || lower == "false" || lower == "0" || lower == "no")
        normalised = 0.0f;
    else
        return false;
    return true;
}

// Discrete parameters must name one of their values; continuous ones go through the plug-in's own
// parser, which reads any text that holds a number.
bool valueFromText (juce::AudioProcessorParameter& p, const juce::String& text, float& normalised)
{
    const auto steps = p.getNumSteps();
    const auto discrete = p.isDiscrete() || p.isBoolean() || (steps > 1 && steps <= 64);

    if (! discrete)
    {
        if (! text.containsAnyOf ("0123456789"))
            return false;
        normalised = p.getValueForText (text);
        return std::isfinite (normalised);
    }

    // Hosted parameters do not always list their value strings, so ask for each step's text.
    const auto count = juce::jmax (2, steps);
    for (int i = 0; i < count; ++i)
    {
        const auto value = static_cast<float> (i) / static_cast<float> (count - 1);
        if (p.getText (value, 1024).equalsIgnoreCase (text))
        {
            normalised = value;
            return true;
        }
    }

    return steps == 2 && isBooleanText (text, normalised);
}
} // namespace

RenderResult render (const RenderOptions& o)
{
    RenderResult result;

    juce::AudioBuffer<float> input;
    double sampleRate = o.sampleRate;

    if (o.input != juce::File())
    {
        if (! readInput (o.input, input, sampleRate, result.error))
            return result;
    }
    else
        input = makeDemoSignal (sampleRate, o.demoSeconds);

    if (! o.output.getParentDirectory().isDirectory())
    {
        result.error = "cannot write " + o.output.getFullPathName() + ": its folder does not exist";
        return result;
    }

    auto plugin = vornic::host::loadVst3 (o.plugin, sampleRate, o.blockSize, result.error);
    if (plugin == nullptr)
        return result;

    auto layout = plugin->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! plugin->setBusesLayout (layout))
    {
        result.error = "the plug-in refused a stereo layout";
        return result;
    }

    if (o.preset.isNotEmpty())
    {
        std::vector<std::pair<juce::String, float>> presetValues;
        if (! PresetQuery::values (o.preset, presetValues, result.error))
            return result;

        for (auto& [id, normalised] : presetValues)
            if (auto* p = vornic::host::findParameter (*plugin, id))
                p->setValueNotifyingHost (normalised);

        result.appliedSettings.add ("preset = " + o.preset);
    }

    for (auto& id : o.settingOrder)
    {
        auto* p = vornic::host::findParameter (*plugin, id);
        if (p == nullptr)
        {
            result.error = "unknown parameter id '" + id + "'";
            return result;
        }

        const auto text = o.settings[id];
        float normalised = 0.0f;
        if (! valueFromText (*p, text, normalised))
        {
            result.error = "cannot read '" + text + "' as a value of '" + id + "'";
            return result;
        }

        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
        result.appliedSettings.add (id + " = " + p->getCurrentValueAsText());
    }

    plugin->setNonRealtime (true);
    plugin->prepareToPlay (sampleRate, o.blockSize);

    juce::AudioBuffer<float> block (2, o.blockSize);
    juce::MidiBuffer midi;

    // VST3 delivers parameter values to the processor with the next block, and the latency they
    // imply reaches the host through the message thread: settle both on silence before rendering.
    for (int i = 0; i < 4; ++i)
    {
        block.clear();
        plugin->processBlock (block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    const auto latency = juce::jmax (0, plugin->getLatencySamples());
    const auto tail = o.tailSeconds.value_or (juce::jmin (10.0, juce::jmax (0.0, plugin->getTailLengthSeconds())));
    const auto inputLength = input.getNumSamples();
    const auto outputLength = inputLength + static_cast<int> (std::lround (tail * sampleRate));
    const auto totalLength = outputLength + latency;

    juce::AudioBuffer<float> rendered (2, outputLength);
    rendered.clear();

    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (int pos = 0; pos < totalLength; pos += o.blockSize)
    {
        const auto n = juce::jmin (o.blockSize, totalLength - pos);
        block.setSize (2, n, false, false, true);
        block.clear();

        for (int ch = 0; ch < 2; ++ch)
            if (pos < inputLength)
                block.copyFrom (ch, 0, input, ch, pos, juce::jmin (n, inputLength - pos));

        plugin->processBlock (block, midi);

        // The host's job: drop the reported latency so the output lines up with the input.
        for (int i = 0; i < n; ++i)
        {
            const auto target = pos + i - latency;
            if (target >= 0 && target < outputLength)
                for (int ch = 0; ch < 2; ++ch)
                    rendered.setSample (ch, target, block.getSample (ch, i));
        }
    }

    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    plugin->releaseResources();

    result.latencySamples = latency;
    result.sampleRate = sampleRate;
    result.peak = rendered.getMagnitude (0, outputLength);
    result.rms = std::sqrt (0.5f * (std::pow (rendered.getRMSLevel (0, 0, outputLength), 2.0f) +
                                    std::pow (rendered.getRMSLevel (1, 0, outputLength), 2.0f)));
    result.realtimeFactor = elapsedSeconds > 0.0 ? (totalLength / sampleRate) / elapsedSeconds : 0.0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < outputLength; ++i)
            if (! std::isfinite (rendered.getSample (ch, i)))
            {
                result.error = "the plug-in produced a non-finite sample";
                return result;
            }

    // Written beside the target and moved over it, so an existing file is replaced only whole.
    juce::TemporaryFile temp (o.output);
    {
        std::unique_ptr<juce::OutputStream> stream (temp.getFile().createOutputStream().release());
        if (stream == nullptr)
        {
            result.error = "cannot write " + o.output.getFullPathName();
            return result;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
        {
            result.error = "cannot create a WAV writer for " + o.output.getFullPathName();
            return result;
        }
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (rendered, 0, outputLength))
        {
            result.error = "writing " + o.output.getFullPathName() + " failed";
            return result;
        }
    }

    if (! temp.overwriteTargetFileWithTemporary())
        result.error = "cannot replace " + o.output.getFullPathName();

    return result;
}

} // namespace vornic::render
