#include "tests/host/HostFixture.h"

#include <cmath>

using vornic::test::loadBuiltPlugin;
using vornic::test::setByText;

namespace
{
juce::StringArray parameterTexts (juce::AudioPluginInstance& plugin)
{
    juce::StringArray texts;
    for (auto* p : plugin.getParameters())
        texts.add (p->getName (64) + "=" + p->getCurrentValueAsText());
    return texts;
}

// JUCE's VST3 hosting wraps the plug-in's component state as base64 in an XML envelope.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock result;
    if (auto xml =
            juce::AudioPluginInstance::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        if (auto* child = xml->getChildByName ("IComponent"))
            result.fromBase64Encoding (child->getAllSubText());
    return result;
}

juce::MemoryBlock inHostEnvelope (const juce::MemoryBlock& component)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioPluginInstance::copyXmlToBinary (state, result);
    return result;
}

bool processesFinitely (juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (3);
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
    }
    plugin.releaseResources();
    return true;
}
} // namespace

TEST (HostedState, stateSavedByOneInstanceRestoresAnother)
{
    auto first = loadBuiltPlugin();
    ASSERT_NE (first, nullptr);

    const std::pair<const char*, const char*> settings[] = {
        { "mode", "Through-Zero" }, { "rate", "2.37" }, { "sync", "On" },     { "note", "1/8D" }, { "depth", "73" },
        { "feedback", "-62" },      { "delay", "3.3" }, { "centre", "1.7k" }, { "stages", "12" }, { "voices", "4" },
        { "spread", "12" },         { "mix", "81" },    { "output", "-4.5" }, { "drift", "33" },  { "monocheck", "On" },
    };
    for (auto [id, text] : settings)
        setByText (*first, id, text);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = loadBuiltPlugin();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    EXPECT_EQ (parameterTexts (*second), parameterTexts (*first));
    EXPECT_NE (parameterTexts (*second), parameterTexts (*loadBuiltPlugin()));
}

TEST (HostedState, garbageStateLeavesTheInstanceWorking)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    setByText (*plugin, "depth", "80");
    const auto before = parameterTexts (*plugin);

    juce::MemoryBlock valid;
    plugin->getStateInformation (valid);
    auto validComponentState = componentState (valid);
    ASSERT_GT (validComponentState.getSize(), 16u);

    // What reaches the plug-in is the component state inside the host's envelope.
    juce::Random random (99);
    std::vector<juce::MemoryBlock> payloads;
    for (int size : { 0, 1, 7, 64, 4096 })
    {
        juce::MemoryBlock garbage (static_cast<size_t> (size));
        for (size_t i = 0; i < garbage.getSize(); ++i)
            garbage[i] = static_cast<char> (random.nextInt (256));
        payloads.push_back (garbage);
    }
    payloads.emplace_back (validComponentState.getData(), validComponentState.getSize() / 2);
    auto flipped = validComponentState;
    for (size_t i = validComponentState.getSize() / 2; i < flipped.getSize(); i += 3)
        flipped[i] = static_cast<char> (flipped[i] ^ 0x5a);
    payloads.push_back (flipped);

    for (auto& payload : payloads)
    {
        const auto wrapped = inHostEnvelope (payload);
        plugin->setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
        plugin->setStateInformation (payload.getData(), static_cast<int> (payload.getSize()));
    }

    EXPECT_EQ (parameterTexts (*plugin), before);
    EXPECT_TRUE (processesFinitely (*plugin));
}
