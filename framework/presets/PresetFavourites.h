#pragma once

#include "framework/presets/PresetEntry.h"

namespace vexel
{

/** The user's favourite presets, kept in "Favourites.txt" in the product folder.

    Each favourite is a key: "F:" and the name for a factory preset, "U:" and the name for a user
    preset, so a user preset named like a factory preset is a favourite of its own. The file is
    UTF-8 text, one key per line in the order added, every line ending with CR LF. Reading splits
    at CR LF or LF and drops lines that are empty or white space only; lines are not trimmed and
    duplicates are kept. A missing, unreadable or oversized (over 1 MB) file reads as none.

    Every change is written through at once; a folder that cannot be created loses the change on
    disk only. Message thread only.
*/
class PresetFavourites
{
public:
    explicit PresetFavourites (juce::File favouritesFile);

    /** Replaces the keys in memory with the file's. */
    void read();

    static juce::String keyFor (const PresetEntry& entry);

    bool contains (const PresetEntry& entry) const;

    /** Adds or removes the entry's key; false when it already was as asked. */
    bool set (const PresetEntry& entry, bool shouldBeFavourite);

    /** A user preset renamed on disk stays a favourite under its new name. */
    void renameUserPreset (const juce::String& oldName, const juce::String& newName);

    /** A user preset deleted from disk is no longer a favourite. */
    void removeUserPreset (const juce::String& name);

private:
    void write() const;

    const juce::File file;
    juce::StringArray keys;
};

} // namespace vexel
