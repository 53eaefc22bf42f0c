#include "framework/presets/PresetFile.h"

#include "framework/presets/SafeXml.h"
#include "framework/presets/StateIdentifiers.h"

namespace vexel
{

const juce::String presetFileExtension { ".vexelpreset" };

namespace
{
constexpr int maxNameBytes = 230; // leaves room for the extension within 255-byte file names

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c >= 0x20 && c != 0x7f)
            result += c;
    }

    return result;
}

juce::String limitUtf8Bytes (const juce::String& text, int maxBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maxBytes)
        return text;

    juce::String result;
    int used = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto bytes = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (used + bytes > maxBytes)
            break;

        used += bytes;
        result += *p;
    }

    return result;
}
} // namespace

juce::String makePresetFileName (const juce::String& requestedName)
{
    auto name = juce::File::createLegalFileName (withoutControlCharacters (requestedName).trim());
    return limitUtf8Bytes (name, maxNameBytes).trim();
}

bool writePresetFile (juce::ValueTree snapshot, const juce::File& target, const juce::String& productCodeWord,
                      const juce::String& description)
{
    snapshot.setProperty ("plugin", productCodeWord, nullptr);
    snapshot.setProperty ("formatVersion", 1, nullptr);
    if (description.isNotEmpty())
        snapshot.setProperty ("description", description, nullptr);
    snapshot.setProperty (ids::savedBy, JucePlugin_VersionString, nullptr);

    const auto xml = snapshot.createXml();
    if (xml == nullptr)
        return false;

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return false;

    // The temporary file has its own extension so that one left behind by a crash is never
    // listed as a preset.
    const auto temporary = folder.getChildFile (
        ".vexel-save-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp");

    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk())
            return false;

        xml->writeTo (out, juce::XmlElement::TextFormat());
        out.flush(); // also syncs the file to disk

        if (out.getStatus().failed())
        {
            temporary.deleteFile();
            return false;
        }
    }

    if (! temporary.moveFileTo (target))
    {
        temporary.deleteFile();
        return false;
    }

    return true;
}

juce::ValueTree readPresetFile (const juce::File& file)
{
    if (auto xml = safexml::parseFile (file))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

} // namespace vexel
