#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vexel
{

/** The one per-user settings file of the editor ("skin"), shared by every editor of the loaded
    library, created on first use and kept until the library unloads. Written 3 s after a change
    and on destruction.

    Windows keeps it in the user's application-data folder, macOS in Application Support; Linux in
    ~/.config/Quenmar Engineering/settings.xml, because JUCE's own Linux default would put a
    visible folder straight into the home folder. A missing or unreadable file reads as empty.
    Message thread only. */
juce::PropertiesFile& getEditorSettings();

/** Where getEditorSettings keeps its file on this platform. */
juce::File getEditorSettingsFile();

} // namespace vexel
