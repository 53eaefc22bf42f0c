// The LV2 plug-in in a real Ardour session (Debian's ardour package, run headless by ardour7-lua
// on its dummy backend): values set from Ardour's controls and from a preset out of Ardour's menu
// survive saving and reopening, and automation written in Ardour drives the plug-in. What the
// plug-in holds is read from the state Ardour saved for it in the session folder. Without Ardour
// installed the test is skipped and says so.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace
{
juce::File findArdourLua()
{
    for (const auto& folder :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto candidate = juce::File (folder).getChildFile ("ardour7-lua"); candidate.existsAsFile())
            return candidate;
    return {};
}

/** Every parameter's value in the state Ardour saved for the plug-in with this session file. */
std::map<juce::String, double> pluginState (const juce::File& sessionFile, juce::String& presetName)
{
    std::map<juce::String, double> values;
    const auto session = juce::parseXML (sessionFile);
    if (session == nullptr)
        return values;

    // The plug-in's processor and the folder of the state saved with this session file.
    juce::String processorId, stateDir;
    for (auto* route : session->getChildByName ("Routes")->getChildIterator())
        for (auto* processor : route->getChildWithTagNameIterator ("Processor"))
            if (processor->getStringAttribute ("type") == "lv2")
                if (auto* lv2 = processor->getChildByName ("lv2"))
                {
                    processorId = processor->getStringAttribute ("id");
                    stateDir = lv2->getStringAttribute ("state-dir");
                }
    const auto turtle = sessionFile.getSiblingFile ("plugins")
                            .getChildFile (processorId)
                            .getChildFile (stateDir)
                            .getChildFile ("state.ttl")
                            .loadFileAsString();

    // JUCE's client keeps its whole state as one string under this key.
    const auto key = juce::String (VORNIC_LV2_URI) + ":StateString> \"";
    const auto text = turtle.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\"", false, false);
    juce::MemoryBlock block;
    if (text.isEmpty() || ! block.fromBase64Encoding (text))
        return values;
    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (state == nullptr)
        return values;

    presetName = state->getStringAttribute ("presetName");
    for (auto* param : state->getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}

void expectValues (const std::map<juce::String, double>& actual, const std::map<juce::String, double>& expected,
                   const char* step)
{
    EXPECT_EQ (actual.size(), expected.size()) << step;
    for (const auto& [id, value] : expected)
    {
        const auto it = actual.find (id);
        ASSERT_NE (it, actual.end()) << step << ": " << id;
        EXPECT_NEAR (it->second, value, 1e-5 * std::max (1.0, std::abs (value))) << step << ": " << id;
    }
}
} // namespace

TEST (ArdourSession, keepsEveryParameterThroughSaveAndReopenAndPlaysAutomation)
{
    const auto ardour = findArdourLua();
    if (! ardour.existsAsFile())
        GTEST_SKIP() << "SKIPPED: Ardour is not installed (no ardour7-lua on PATH; 'apt-get install ardour' "
                        "to run this test)";

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto folder = home.getChildFile ("ardour-session-test");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto sessionDir = folder.getChildFile ("session");

    // Ardour finds the built bundle only, and keeps its own settings in the test home.
    ::setenv ("LV2_PATH", juce::File (VORNIC_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ::setenv ("VORNIC_SESSION_DIR", sessionDir.getFullPathName().toRawUTF8(), 1);

    juce::ChildProcess lua;
    ASSERT_TRUE (lua.start (juce::StringArray { ardour.getFullPathName(), VORNIC_ARDOUR_SCRIPT }));
    const auto output = lua.readAllProcessOutput();
    EXPECT_EQ (lua.getExitCode(), 0u) << output;
    // The script keeps a copy of the session file after each step (its own output may be cut short
    // by its hasty exit).
    for (const auto* step : { "created", "reopened", "automated" })
        ASSERT_TRUE (sessionDir.getChildFile (juce::String (step) + ".ardour").existsAsFile()) << step << "\n"
                                                                                               << output;

    // Jet Flanger, with Feedback then moved on Ardour's control; Mix and Output moved on Ardour's
    // controls before the preset are the preset's again.
    const std::map<juce::String, double> expected {
        { "mode", 1 },      { "rate", 0.12 },   { "sync", 0 },      { "note", 17 },
        { "depth", 90 },    { "feedback", 20 }, { "delay", 3 },     { "centre", 800 },
        { "stages", 1 },    { "voices", 2 },    { "spread", 50 },   { "mix", 50 },
        { "output", -1.5 }, { "drift", 0 },     { "monocheck", 0 }, { "bypass", 0 },
    };

    juce::String name;
    const auto created = pluginState (sessionDir.getChildFile ("created.ardour"), name);
    expectValues (created, expected, "saved");
    EXPECT_EQ (name, "Jet Flanger");

    const auto reopened = pluginState (sessionDir.getChildFile ("reopened.ardour"), name);
    expectValues (reopened, expected, "reopened and saved again");

    auto automated = expected;
    automated["depth"] = 33;
    expectValues (pluginState (sessionDir.getChildFile ("automated.ardour"), name), automated, "automation played");

    folder.deleteRecursively();
}
