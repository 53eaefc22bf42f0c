#pragma once

#include <juce_core/juce_core.h>

namespace vexel
{

/** Moves files to the desktop's trash so the user can restore them.

    On Linux JUCE 7's File::moveToTrash fails when the trash folder does not exist yet and writes
    no .trashinfo, so the file could not be restored to its place. Here the freedesktop.org layout
    is followed: $XDG_DATA_HOME/Trash (default ~/.local/share/Trash) with "files" and "info",
    created when missing, and an info file recording the original path and deletion time.
    Elsewhere JUCE's implementation is used.
*/
namespace systemtrash
{
/** True when the file is in the trash afterwards or did not exist. */
bool moveToTrash (const juce::File& file);

/** The trash folder used on Linux (holds "files" and "info"). */
juce::File getTrashFolder();
} // namespace systemtrash

} // namespace vexel
