#include "framework/presets/SafeXml.h"

#include <gtest/gtest.h>

TEST (SafeXml, refusesInvalidUtf8)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    };

    for (const auto& c : std::initializer_list<Case> { { "plain", true },
                                                       { "caf\xc3\xa9", true },
                                                       { "\xf0\x9f\x8e\xb5 note", true },
                                                       { "\xc3\xc3", false },
                                                       { "end\xc3", false },
                                                       { "\xc0\xaf", false },         // overlong slash
                                                       { "\xed\xa0\x80", false },     // surrogate
                                                       { "\xf4\x90\x80\x80", false }, // above U+10FFFF
                                                       { "\xff", false } })
    {
        juce::String text;
        EXPECT_EQ (vexel::safexml::decodeUtf8 (c.bytes, std::strlen (c.bytes), text), c.valid) << c.bytes;
    }

    const char artifact[] = "<OTHER plugin=\"Elsewhere\"><X id=\"depth\" ARAM id=\"bypa<?xml version=\"2.0\" "
                            "encod\xc3\xc3\xc3?\xc3\xc3\"?>\xff\xff\xc3ss\" \xc3\xc3\x38va";
    const auto file = juce::File::createTempFile (".vexelpreset");
    file.replaceWithData (artifact, sizeof (artifact) - 1);
    EXPECT_EQ (vexel::safexml::parseFile (file), nullptr);
    file.deleteFile();
}
