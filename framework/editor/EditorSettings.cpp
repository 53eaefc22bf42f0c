/*
 * Finds and opens the editor's settings file, using one set of options both for its path and for
 * how JUCE stores it. The file object is a function static, so the first call creates it and later
 * calls return the same one.
 */
#include "framework/editor/EditorSettings.h"

#include <memory>

namespace vexel
{
namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "settings";
    o.folderName = "Quenmar Engineering";
    o.filenameSuffix = ".xml";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.osxLibrarySubFolder = "Application Support";
    return o;
}
} // namespace

juce::File getEditorSettingsFile()
{
#if JUCE_LINUX || JUCE_BSD
    // The suffix already contains its dot, so name and suffix simply join to settings.xml.
    const auto o = settingsOptions();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (o.folderName)
        .getChildFile (o.applicationName + o.filenameSuffix);
#else
    return settingsOptions().getDefaultFile();
#endif
}

juce::PropertiesFile& getEditorSettings()
{
    // Lives until the library unloads, like the palette and the font cache.
    static const std::unique_ptr<juce::PropertiesFile> settings =
        std::make_unique<juce::PropertiesFile> (getEditorSettingsFile(), settingsOptions());
    return *settings;
}

} // namespace vexel
