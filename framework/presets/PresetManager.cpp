#include "framework/presets/PresetManager.h"

#include "framework/presets/ParameterSnapshot.h"
#include "framework/presets/PresetFile.h"
#include "framework/presets/SafeXml.h"
#include "framework/presets/SystemTrash.h"

#include <algorithm>
#include <cmath>

namespace vexel
{

namespace
{
const juce::Identifier presetNameProperty { "presetName" };
const juce::String defaultName { "Default" };
const juce::String initName { "Init" };
const juce::String userCategory { "User" };
const juce::String factoryKeyPrefix { "F:" };
const juce::String userKeyPrefix { "U:" };
const juce::String favouritesFileName { "Favourites.txt" };
constexpr juce::int64 maxFavouritesBytes = 1 << 20;
constexpr float modifiedTolerance = 5.0e-4f;

// Products of the range whose presets leave the wet/dry mix where the user put it.
const juce::StringArray productsKeepingMix { "Halden", "Corvel" };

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

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, UndoGrouping& grouping,
                              juce::CriticalSection& lock, juce::String codeWord, std::vector<FactoryPreset> factory)
    : parameters (tree), undoGrouping (grouping), stateLock (lock), productCodeWord (std::move (codeWord)),
      factoryPresets (std::move (factory))
{
    rescan();
    readFavourites();

    // New instances start from the user's Default; the name keeps reading "Default".
    if (hasDefaultPreset())
    {
        applyDefaultFile();
        undoGrouping.clearHistory();
    }
}

//==================================================================================================
juce::File PresetManager::getProductFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Quenmar Engineering")
        .getChildFile (productCodeWord);
}

juce::File PresetManager::getPresetsFolder() const
{
    return getProductFolder().getChildFile ("Presets");
}

juce::File PresetManager::getDefaultFile() const
{
    return getProductFolder().getChildFile (defaultName + presetFileExtension);
}

bool PresetManager::hasDefaultPreset() const
{
    return getDefaultFile().existsAsFile();
}

juce::File PresetManager::presetFileFor (const juce::String& legalName) const
{
    // Built from the full path rather than getChildFile, which would read a leading "~" as the
    // home folder.
    return juce::File (getPresetsFolder().getFullPathName() + juce::File::getSeparatorString() + legalName +
                       presetFileExtension);
}

juce::Array<juce::File> PresetManager::findFilesNamedIgnoringCase (const juce::String& fileName) const
{
    juce::Array<juce::File> found;

    for (const auto& f : getPresetsFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (equalsFoldingAscii (f.getFileName(), fileName))
            found.add (f);

    return found;
}

//==================================================================================================
void PresetManager::rescan()
{
    entries.clear();
    referenceStale = true;

    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const auto& f = factoryPresets[i];
        entries.push_back ({ f.name, f.category, true, (int) i, {}, f.description });
    }

    const auto folder = getPresetsFolder();
    if (folder.isDirectory())
    {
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
            if (! fileName.endsWithIgnoreCase (presetFileExtension) ||
                fileName.length() == presetFileExtension.length())
                continue;

            juce::String description;
            if (auto xml = safexml::parseFile (file))
                description = xml->getStringAttribute ("description");

            entries.push_back ({ stripExtension (fileName), userCategory, false, -1, file, description });
        }
    }

    const auto name = getCurrentPresetName();
    currentIndex = -1;
    for (int i = (int) entries.size(); --i >= 0;)
    {
        if (entries[(size_t) i].name == name)
        {
            currentIndex = i;
            break;
        }
    }

    sendChangeMessage();
}

const PresetEntry& PresetManager::getEntry (int index) const
{
    static const PresetEntry none;
    return juce::isPositiveAndBelow (index, getNumEntries()) ? entries[(size_t) index] : none;
}

juce::String PresetManager::getCategory (const PresetEntry& entry)
{
    return entry.category.isEmpty() ? juce::String ("Factory") : entry.category;
}

juce::String PresetManager::getCurrentPresetName() const
{
    const juce::ScopedLock sl (stateLock);
    return parameters.state.getProperty (presetNameProperty, defaultName).toString();
}

void PresetManager::setPresetName (const juce::String& name)
{
    const juce::ScopedLock sl (stateLock);
    parameters.state.setProperty (presetNameProperty, name, nullptr);
}

//==================================================================================================
std::vector<PresetRow> PresetManager::buildRows (const juce::String& searchText) const
{
    std::vector<PresetRow> rows;
    const auto search = searchText.trim();

    if (search.isNotEmpty())
    {
        juce::StringArray terms;
        terms.addTokens (search, " ", "\"");

        // A quoted phrase matches as a phrase, without its quotes.
        for (auto& term : terms)
            term = term.removeCharacters ("\"");

        std::vector<int> favouriteMatches, otherMatches;

        for (int i = 0; i < getNumEntries(); ++i)
        {
            const auto& e = entries[(size_t) i];
            const auto text = e.name + " " + e.category + " " + e.description;

            const auto matches = std::all_of (terms.begin(), terms.end(),
                                              [&text] (const juce::String& t) { return text.containsIgnoreCase (t); });
            if (matches)
                (isFavourite (i) ? favouriteMatches : otherMatches).push_back (i);
        }

        const auto count = favouriteMatches.size() + otherMatches.size();
        rows.push_back ({ true,
                          count == 0   ? juce::String ("No presets match")
                          : count == 1 ? juce::String ("1 preset")
                                       : juce::String ((int) count) + " presets",
                          -1 });

        for (auto* group : { &favouriteMatches, &otherMatches })
            for (auto i : *group)
                rows.push_back ({ false, entries[(size_t) i].name, i });

        return rows;
    }

    std::vector<int> favouriteEntries;
    for (int i = 0; i < getNumEntries(); ++i)
        if (isFavourite (i))
            favouriteEntries.push_back (i);

    if (! favouriteEntries.empty())
    {
        rows.push_back ({ true, "Favourites", -1 });
        for (auto i : favouriteEntries)
            rows.push_back ({ false, entries[(size_t) i].name, i });
    }

    juce::StringArray categories;
    for (const auto& e : entries)
        categories.addIfNotAlreadyThere (getCategory (e));

    for (const auto& category : categories)
    {
        rows.push_back ({ true, category, -1 });
        for (int i = 0; i < getNumEntries(); ++i)
            if (getCategory (entries[(size_t) i]) == category)
                rows.push_back ({ false, entries[(size_t) i].name, i });
    }

    return rows;
}

//==================================================================================================
juce::String PresetManager::getFavouriteKey (int index) const
{
    if (! juce::isPositiveAndBelow (index, getNumEntries()))
        return {};

    const auto& e = entries[(size_t) index];
    return (e.isFactory ? factoryKeyPrefix : userKeyPrefix) + e.name;
}

bool PresetManager::isFavourite (int index) const
{
    const auto key = getFavouriteKey (index);
    return key.isNotEmpty() && favourites.contains (key);
}

void PresetManager::setFavourite (int index, bool shouldBeFavourite)
{
    const auto key = getFavouriteKey (index);
    if (key.isEmpty() || shouldBeFavourite == isFavourite (index))
        return;

    if (shouldBeFavourite)
        favourites.add (key);
    else
        favourites.removeString (key);

    writeFavourites();
    sendChangeMessage();
}

void PresetManager::readFavourites()
{
    favourites.clear();

    juce::String text;
    if (! safexml::readSmallTextFile (getProductFolder().getChildFile (favouritesFileName), maxFavouritesBytes, text))
        return;

    juce::StringArray lines;
    lines.addTokens (text, "\n", {});

    for (auto line : lines)
    {
        if (line.endsWithChar ('\r'))
            line = line.dropLastCharacters (1);

        if (line.trim().isNotEmpty())
            favourites.add (line);
    }
}

void PresetManager::writeFavourites() const
{
    const auto folder = getProductFolder();
    if (! folder.createDirectory())
        return;

    auto text = favourites.joinIntoString ("\n");
    text << "\n";
    folder.getChildFile (favouritesFileName).replaceWithText (text, false, false, "\r\n");
}

void PresetManager::renameFavourite (const juce::String& oldName, const juce::String& newName)
{
    const auto index = favourites.indexOf (userKeyPrefix + oldName);
    if (index < 0)
        return;

    favourites.set (index, userKeyPrefix + newName);
    writeFavourites();
}

//==================================================================================================
std::vector<PresetManager::CarriedOver> PresetManager::recordCarriedOver (bool includingMix) const
{
    std::vector<CarriedOver> carried;
    juce::StringArray ids { "autoGain", "levelMatch" };

    if (includingMix && productsKeepingMix.contains (productCodeWord))
        ids.add ("mix");

    for (const auto& id : ids)
        if (auto* p = parameters.getParameter (id))
            carried.push_back ({ p, p->getValue() });

    return carried;
}

void PresetManager::restoreCarriedOver (const std::vector<CarriedOver>& carried) const
{
    for (const auto& c : carried)
        if (c.parameter->getValue() != c.value)
            c.parameter->setValueNotifyingHost (c.value);
}

void PresetManager::applyFactoryPreset (const FactoryPreset& preset)
{
    resetParametersToDefaults (parameters);

    for (const auto& [id, value] : preset.values)
        if (auto* p = parameters.getParameter (id); p != nullptr && id != "bypass")
            setParameterWithGesture (*p, p->convertTo0to1 (value));
}

void PresetManager::applyDefaultFile()
{
    resetParametersToDefaults (parameters);

    const auto values = readPresetFile (getDefaultFile());
    if (values.isValid())
        applySnapshot (parameters, values);
}

void PresetManager::setCurrent (int index, const juce::String& name)
{
    currentIndex = index;
    setPresetName (name);
    sendChangeMessage();
}

void PresetManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumEntries()))
        return;

    const auto entry = entries[(size_t) index];
    const UndoGrouping::Operation step (undoGrouping, "Load preset");
    const auto carried = recordCarriedOver (true);

    if (entry.isFactory)
    {
        applyFactoryPreset (factoryPresets[(size_t) entry.factoryIndex]);
    }
    else if (const auto values = readPresetFile (entry.file); values.isValid())
    {
        resetParametersToDefaults (parameters);
        applySnapshot (parameters, values);
    }

    autorelease::applyToParameters (parameters, false);
    restoreCarriedOver (carried);
    setCurrent (index, entry.name);
}

void PresetManager::loadDefault()
{
    {
        const UndoGrouping::Operation step (undoGrouping, "Load default");
        const auto carried = recordCarriedOver (false);
        applyDefaultFile();
        restoreCarriedOver (carried);
    }

    setCurrent (-1, defaultName);
}

void PresetManager::loadInit()
{
    {
        const UndoGrouping::Operation step (undoGrouping, "Load init");
        const auto carried = recordCarriedOver (false);
        resetParametersToDefaults (parameters);
        restoreCarriedOver (carried);
    }

    setCurrent (-1, initName);
}

int PresetManager::findEntryForCurrentName (const juce::String& name) const
{
    if (juce::isPositiveAndBelow (currentIndex, getNumEntries()) && entries[(size_t) currentIndex].name == name)
        return currentIndex;

    for (int i = 0; i < getNumEntries(); ++i)
        if (entries[(size_t) i].name == name)
            return i;

    return -1;
}

void PresetManager::revert()
{
    const auto name = getCurrentPresetName();

    if (name == initName)
        loadInit();
    else if (const auto index = findEntryForCurrentName (name); index >= 0)
        loadPreset (index);
    else
        loadDefault();
}

void PresetManager::step (int delta)
{
    const auto n = getNumEntries();
    if (n == 0)
        return;

    if (currentIndex < 0 || currentIndex >= n)
        loadPreset (delta <= 0 ? n - 1 : 0);
    else
        loadPreset (((currentIndex + delta) % n + n) % n);
}

//==================================================================================================
bool PresetManager::savePreset (const juce::String& name, const juce::String& description)
{
    const auto legalName = makePresetFileName (name);
    if (legalName.isEmpty())
        return false;

    const auto folder = getPresetsFolder();
    if (! folder.createDirectory())
        return false;

    const auto target = presetFileFor (legalName);
    if (target.isDirectory())
        return false;

    // The folder may hold the same name in other letter case; the saved preset replaces it, so
    // one file remains, as on a case-insensitive file system.
    const auto sameName = findFilesNamedIgnoringCase (target.getFileName());

    if (! writePresetFile (createSnapshot (parameters), target, productCodeWord, description))
        return false;

    for (const auto& other : sameName)
    {
        if (other.getFileName() == target.getFileName() || ! other.existsAsFile())
            continue;

        other.deleteFile();
        renameFavourite (stripExtension (other.getFileName()), legalName);
    }

    setPresetName (legalName);
    rescan();
    return true;
}

bool PresetManager::renamePreset (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, getNumEntries()) || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    const auto legalName = makePresetFileName (newName);
    if (legalName.isEmpty())
        return false;

    const auto target = presetFileFor (legalName);

    // Refused when the name is taken in any letter case, a change of case alone included.
    if (target.exists() || ! findFilesNamedIgnoringCase (target.getFileName()).isEmpty())
        return false;

    if (! entry.file.moveFileTo (target))
        return false;

    renameFavourite (entry.name, legalName);

    if (getCurrentPresetName() == entry.name)
        setPresetName (legalName);

    rescan();
    return true;
}

bool PresetManager::deletePreset (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumEntries()) || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    const auto moved = systemtrash::moveToTrash (entry.file);

    if (moved && favourites.contains (userKeyPrefix + entry.name))
    {
        favourites.removeString (userKeyPrefix + entry.name);
        writeFavourites();
    }

    rescan();
    return moved;
}

bool PresetManager::saveCurrentAsDefault()
{
    const auto snapshot = createSnapshot (parameters);

    if (! getProductFolder().createDirectory())
        return false;

    if (! writePresetFile (snapshot, getDefaultFile(), productCodeWord, {}))
        return false;

    referenceStale = true;
    return true;
}

bool PresetManager::resetDefaultToInit()
{
    referenceStale = true;
    return systemtrash::moveToTrash (getDefaultFile());
}

//==================================================================================================
bool PresetManager::storeReferenceFrom (const PresetEntry& entry)
{
    if (entry.isFactory)
    {
        for (const auto& [id, value] : factoryPresets[(size_t) entry.factoryIndex].values)
            referenceValues[id] = value;

        return true;
    }

    const auto values = readPresetFile (entry.file);
    if (! values.isValid())
        return false;

    for (const auto& child : values)
    {
        // Loading skips non-finite values, leaving the default: expect the default here too.
        const auto value = (float) (double) child["value"];
        if (std::isfinite (value))
            referenceValues[child["id"].toString()] = value;
    }

    return true;
}

void PresetManager::rebuildReference (const juce::String& name)
{
    referenceName = name;
    referenceIndex = currentIndex;
    referenceStale = false;
    referenceValues.clear();
    referenceValid = false;

    if (name == initName)
    {
        referenceValid = true;
        return;
    }

    if (name == defaultName)
    {
        PresetEntry defaultEntry;
        defaultEntry.file = getDefaultFile();
        storeReferenceFrom (defaultEntry);
        referenceValid = true;
        return;
    }

    // A user preset may share its name with a factory preset: the one actually loaded counts.
    if (juce::isPositiveAndBelow (currentIndex, getNumEntries()) && entries[(size_t) currentIndex].name == name &&
        storeReferenceFrom (entries[(size_t) currentIndex]))
    {
        referenceValid = true;
        return;
    }

    for (const auto& entry : entries)
    {
        if (entry.name == name && storeReferenceFrom (entry))
        {
            referenceValid = true;
            return;
        }
    }
}

bool PresetManager::isModified()
{
    const auto name = getCurrentPresetName();

    if (referenceStale || name != referenceName || currentIndex != referenceIndex)
        rebuildReference (name);

    if (! referenceValid)
        return false;

    for (auto* p : parameters.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || ranged->paramID == "bypass")
            continue;

        const auto it = referenceValues.find (ranged->paramID);
        const auto expected =
            it != referenceValues.end() ? ranged->convertTo0to1 (it->second) : ranged->getDefaultValue();

        if (std::abs (expected - ranged->getValue()) > modifiedTolerance)
            return true;
    }

    return false;
}

//==================================================================================================
juce::StringArray PresetManager::getEntryNames() const
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add (e.name);

    return names;
}

int PresetManager::findEntry (const juce::String& name) const
{
    for (int i = getNumEntries(); --i >= 0;)
        if (entries[(size_t) i].name == name)
            return i;

    for (int i = 0; i < getNumEntries(); ++i)
        if (entries[(size_t) i].name.equalsIgnoreCase (name))
            return i;

    return -1;
}

bool PresetManager::loadPresetNamed (const juce::String& name)
{
    const auto index = findEntry (name);
    if (index < 0)
        return false;

    loadPreset (index);
    return true;
}

} // namespace vexel
