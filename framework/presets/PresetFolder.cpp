#include "framework/presets/PresetFolder.h"

#include "framework/presets/PresetFile.h"
#include "framework/presets/SafeXml.h"
#include "framework/presets/SystemTrash.h"

#include <algorithm>

namespace vexel
{

namespace
{
const juce::String defaultName { "Default" };
const juce::String userCategory { "User" };

juce::juce_wchar foldAscii (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

/** Compares character by character after folding ASCII letters to upper case, so digits sort
    before letters and the result does not depend on the user's locale. */
int compareFoldingAscii (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer();
    auto q = b.getCharPointer();

    for (;;)
    {
        const auto c = foldAscii (p.getAndAdvance());
        const auto d = foldAscii (q.getAndAdvance());

        if (c != d)
            return c < d ? -1 : 1;

        if (c == 0)
            return 0;
    }
}

bool equalsFoldingAscii (const juce::String& a, const juce::String& b)
{
    return compareFoldingAscii (a, b) == 0;
}

juce::String stripExtension (const juce::String& fileName)
{
    return fileName.dropLastCharacters (presetFileExtension.length());
}
} // namespace

PresetFolder::PresetFolder (juce::String codeWord) : productCodeWord (std::move (codeWord)) {}

juce::File PresetFolder::getProductFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Quenmar Engineering")
        .getChildFile (productCodeWord);
}

juce::File PresetFolder::getPresetsFolder() const
{
    return getProductFolder().getChildFile ("Presets");
}

juce::File PresetFolder::getDefaultFile() const
{
    return getProductFolder().getChildFile (defaultName + presetFileExtension);
}

juce::File PresetFolder::getFavouritesFile() const
{
    return getProductFolder().getChildFile ("Favourites.txt");
}

juce::File PresetFolder::presetFileFor (const juce::String& legalName) const
{
    // Built from the full path rather than getChildFile, which would read a leading "~" as the
    // home folder.
    return juce::File (getPresetsFolder().getFullPathName() + juce::File::getSeparatorString() + legalName +
                       presetFileExtension);
}

juce::Array<juce::File> PresetFolder::findFilesNamedIgnoringCase (const juce::String& fileName) const
{
    juce::Array<juce::File> found;

    for (const auto& f : getPresetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (equalsFoldingAscii (f.getFileName(), fileName))
            found.add (f);

    return found;
}

std::vector<PresetEntry> PresetFolder::scanUserPresets() const
{
    std::vector<PresetEntry> found;

    const auto folder = getPresetsFolder();
    if (! folder.isDirectory())
        return found;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::yes);

    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto order = compareFoldingAscii (a.getFullPathName(), b.getFullPathName());
                   return order != 0 ? order < 0 : a.getFullPathName() < b.getFullPathName();
               });

    for (const auto& file : files)
    {
        const auto fileName = file.getFileName();
        if (! fileName.endsWithIgnoreCase (presetFileExtension) || fileName.length() == presetFileExtension.length())
            continue;

        juce::String description;
        if (auto xml = safexml::parseFile (file))
            description = xml->getStringAttribute ("description");

        found.push_back ({ stripExtension (fileName), userCategory, false, -1, file, description });
    }

    return found;
}

bool PresetFolder::savePreset (const juce::ValueTree& snapshot, const juce::String& legalName,
                               const juce::String& description, juce::StringArray& replacedNames) const
{
    if (legalName.isEmpty() || ! getPresetsFolder().createDirectory())
        return false;

    const auto target = presetFileFor (legalName);
    if (target.isDirectory())
        return false;

    // The folder may hold the same name in other letter case; the saved preset replaces it, so
    // one file remains, as on a case-insensitive file system.
    const auto sameName = findFilesNamedIgnoringCase (target.getFileName());

    if (! writePresetFile (snapshot, target, productCodeWord, description))
        return false;

    for (const auto& other : sameName)
    {
        if (other.getFileName() == target.getFileName() || ! other.existsAsFile())
            continue;

        other.deleteFile();
        replacedNames.add (stripExtension (other.getFileName()));
    }

    return true;
}

bool PresetFolder::renamePreset (const juce::File& file, const juce::String& legalName) const
{
    if (legalName.isEmpty())
        return false;

    const auto target = presetFileFor (legalName);

    if (target.exists() || ! findFilesNamedIgnoringCase (target.getFileName()).isEmpty())
        return false;

    return file.moveFileTo (target);
}

bool PresetFolder::deletePreset (const juce::File& file) const
{
    return systemtrash::moveToTrash (file);
}

bool PresetFolder::saveDefault (const juce::ValueTree& snapshot) const
{
    return getProductFolder().createDirectory() && writePresetFile (snapshot, getDefaultFile(), productCodeWord, {});
}

bool PresetFolder::removeDefault() const
{
    return systemtrash::moveToTrash (getDefaultFile());
}

} // namespace vexel
