#include "framework/presets/PresetFavourites.h"

#include "framework/presets/SafeXml.h"

namespace vexel
{

namespace
{
const juce::String factoryKeyPrefix { "F:" };
const juce::String userKeyPrefix { "U:" };
constexpr juce::int64 maxFavouritesBytes = 1 << 20;
} // namespace

PresetFavourites::PresetFavourites (juce::File favouritesFile) : file (std::move (favouritesFile)) {}

void PresetFavourites::read()
{
    keys.clear();

    juce::String text;
    if (! safexml::readSmallTextFile (file, maxFavouritesBytes, text))
        return;

    juce::StringArray lines;
    lines.addTokens (text, "\n", {});

    for (auto line : lines)
    {
        if (line.endsWithChar ('\r'))
            line = line.dropLastCharacters (1);

        if (line.trim().isNotEmpty())
            keys.add (line);
    }
}

void PresetFavourites::write() const
{
    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory())
        return;

    auto text = keys.joinIntoString ("\n");
    text << "\n";
    file.replaceWithText (text, false, false, "\r\n");
}

juce::String PresetFavourites::keyFor (const PresetEntry& entry)
{
    return (entry.isFactory ? factoryKeyPrefix : userKeyPrefix) + entry.name;
}

bool PresetFavourites::contains (const PresetEntry& entry) const
{
    return keys.contains (keyFor (entry));
}

bool PresetFavourites::set (const PresetEntry& entry, bool shouldBeFavourite)
{
    if (shouldBeFavourite == contains (entry))
        return false;

    if (shouldBeFavourite)
        keys.add (keyFor (entry));
    else
        keys.removeString (keyFor (entry));

    write();
    return true;
}

void PresetFavourites::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto index = keys.indexOf (userKeyPrefix + oldName);
    if (index < 0)
        return;

    keys.set (index, userKeyPrefix + newName);
    write();
}

void PresetFavourites::removeUserPreset (const juce::String& name)
{
    if (! keys.contains (userKeyPrefix + name))
        return;

    keys.removeString (userKeyPrefix + name);
    write();
}

} // namespace vexel
