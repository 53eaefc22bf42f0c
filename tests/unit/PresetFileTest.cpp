#include "framework/presets/PresetFile.h"
#include "framework/presets/ParameterSnapshot.h"
#include "tests/support/PresetTestSupport.h"

#include <gtest/gtest.h>

using vornic::test::ProcessorFixture;

namespace
{
juce::ValueTree smallSnapshot()
{
    juce::ValueTree snapshot ("SNAPSHOT");
    for (auto [id, value] : { std::pair { "rate", 0.3 }, std::pair { "feedback", -12.5 } })
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        snapshot.appendChild (child, nullptr);
    }
    return snapshot;
}

/** Counts gestures, as a host would see them. */
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    int changes = 0;
    int gestures = 0;
};
} // namespace

using PresetFile = ProcessorFixture;

TEST_F (PresetFile, writesTheExactTextAndReadsItBack)
{
    const auto target = home.getRoot().getChildFile ("Small.vexelpreset");
    ASSERT_TRUE (
        vexel::writePresetFile (smallSnapshot(), target, "Kestro", "A slow sweep, with a long description that wraps"));

    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<SNAPSHOT plugin=\"Kestro\" formatVersion=\"1\" description=\"A slow sweep, with a long "
        "description that wraps\"\r\n"
        "          savedBy=\"1.0.12\">\r\n"
        "  <PARAM id=\"rate\" value=\"0.3\"/>\r\n"
        "  <PARAM id=\"feedback\" value=\"-12.5\"/>\r\n"
        "</SNAPSHOT>\r\n";
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString().toStdString(), expected);

    // Nothing but the target is left in the folder.
    EXPECT_EQ (home.getRoot().findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    const auto read = vexel::readPresetFile (target);
    ASSERT_TRUE (read.hasType ("SNAPSHOT"));
    EXPECT_EQ (read.getChild (1)["id"].toString(), "feedback");
    EXPECT_DOUBLE_EQ ((double) read.getChild (1)["value"], -12.5);
}

TEST_F (PresetFile, descriptionIsWrittenOnlyWhenNotEmpty)
{
    const auto target = home.getRoot().getChildFile ("d.vexelpreset");

    ASSERT_TRUE (vexel::writePresetFile (smallSnapshot(), target, "Kestro", {}));
    EXPECT_FALSE (vexel::readPresetFile (target).hasProperty ("description"));

    ASSERT_TRUE (vexel::writePresetFile (smallSnapshot(), target, "Kestro", "   "));
    EXPECT_EQ (vexel::readPresetFile (target)["description"].toString(), "   ");
}

TEST_F (PresetFile, failedWriteKeepsTheEarlierFile)
{
    const auto target = home.getRoot().getChildFile ("missing-folder/x.vexelpreset");
    EXPECT_FALSE (vexel::writePresetFile (smallSnapshot(), target, "Kestro", {}));
    EXPECT_FALSE (target.exists());
}

TEST (PresetFileName, legalisesRequestedNames)
{
    const juce::String twoHundred = juce::String::repeatedString ("a", 200);
    const juce::String longUtf8 = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 127); // 254 bytes

    struct Case
    {
        juce::String requested, expected;
    };

    for (const auto& c : std::initializer_list<Case> {
             { "My/Preset?", "MyPreset" },
             { "???", "" },
             { "  Padded Name  ", "Padded Name" },
             { twoHundred, juce::String::repeatedString ("a", 128) },
             { "Tab\there\x7f", "Tabhere" },
             { "Keep (these) [chars] - 1.5", "Keep (these) [chars] - 1.5" },
             { "~home", "~home" },
             { "", "" },
         })
        EXPECT_EQ (vexel::makePresetFileName (c.requested), c.expected) << c.requested;

    const auto cut = vexel::makePresetFileName (longUtf8);
    EXPECT_EQ (cut.length(), 115);
    EXPECT_LE (cut.getNumBytesAsUTF8(), (size_t) 230);
}

TEST_F (PresetFile, snapshotsSkipBypassAndApplyingTwiceChangesNothing)
{
    setValue ("bypass", 1.0f);
    setValue ("depth", 77.0f);
    setValue ("mode", 2.0f);

    const auto snapshot = vexel::createSnapshot (tree());
    EXPECT_FALSE (snapshot.getChildWithProperty ("id", "bypass").isValid());
    EXPECT_EQ (snapshot.getNumChildren(), 15);
    EXPECT_EQ (snapshot.getNumProperties(), 0);
    EXPECT_EQ (snapshot.getChild (0)["id"].toString(), "mode");
    EXPECT_DOUBLE_EQ ((double) snapshot.getChildWithProperty ("id", "depth")["value"], 77.0);

    vexel::resetParametersToDefaults (tree());
    EXPECT_FLOAT_EQ (value ("depth"), 50.0f);
    EXPECT_FLOAT_EQ (value ("bypass"), 1.0f);

    GestureCounter counter;
    proc().addListener (&counter);
    vexel::applySnapshot (tree(), snapshot);
    EXPECT_EQ (counter.gestures, 2);
    EXPECT_FLOAT_EQ (value ("depth"), 77.0f);

    counter = {};
    vexel::applySnapshot (tree(), snapshot);
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_EQ (counter.changes, 0);
    proc().removeListener (&counter);

    EXPECT_FLOAT_EQ (value ("bypass"), 1.0f);
}

TEST_F (PresetFile, applyingClampsAndSkipsWhatItCannotUse)
{
    setValue ("delay", 20.0f);
    setValue ("rate", 2.0f);
    setValue ("drift", 40.0f);

    const auto xml = juce::parseXML ("<ANYTHING plugin=\"Other\">"
                                     "<PARAM id=\"depth\" value=\"1e9\"/>"
                                     "<PARAM id=\"delay\"/>"
                                     "<X id=\"mix\" value=\"10\"/>"
                                     "<PARAM id=\"rate\" value=\"nan\"/>"
                                     "<PARAM id=\"drift\" value=\"inf\"/>"
                                     "<PARAM id=\"bypass\" value=\"1\"/>"
                                     "<PARAM id=\"nothing\" value=\"3\"/>"
                                     "</ANYTHING>");
    vexel::applySnapshot (tree(), juce::ValueTree::fromXml (*xml));

    EXPECT_FLOAT_EQ (value ("depth"), 100.0f);
    EXPECT_NEAR (value ("delay"), 0.3f, 1.0e-4f); // a missing value reads as 0, clamped into the range
    EXPECT_FLOAT_EQ (value ("mix"), 10.0f);       // any element type carries values
    EXPECT_FLOAT_EQ (value ("rate"), 2.0f);       // non-finite values are skipped
    EXPECT_FLOAT_EQ (value ("drift"), 40.0f);
    EXPECT_FLOAT_EQ (value ("bypass"), 0.0f);
}
