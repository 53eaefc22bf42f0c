#pragma once

#include "tests/support/MessageLoop.h"
#include "tools/host/HostedPlugin.h"

#include <gtest/gtest.h>

namespace vornic::test
{

/** The bundle this build produced ("<bundle>/Contents/x86_64-linux/<name>.so" up three levels). */
inline juce::File builtBundle()
{
    return juce::File (VORNIC_VST3_MODULE).getParentDirectory().getParentDirectory().getParentDirectory();
}

inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto plugin = vornic::host::loadVst3 (builtBundle(), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** Lets the plug-in's and the host's message threads deliver what they posted. */
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline void setByText (juce::AudioPluginInstance& plugin, const char* id, const char* text)
{
    auto* p = vornic::host::findParameter (plugin, id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->getValueForText (text));
}

} // namespace vornic::test
