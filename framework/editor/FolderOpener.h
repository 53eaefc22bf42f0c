#pragma once

#include <juce_core/juce_core.h>

namespace vexel
{

/** Opens a folder in the desktop's file manager. On Linux that is "xdg-open <folder>", or
    "gio open <folder>" where xdg-open is missing, started from an argument list (never through a
    shell, so no character of the path is interpreted) with the programs looked up on PATH.
    Finished openers are reaped at the next call. Message thread only.

    Returns an empty string on success, otherwise a short message for the user. */
juce::String openFolderInFileManager (const juce::File& folder);

} // namespace vexel
