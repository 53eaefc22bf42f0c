#pragma once

#include <juce_core/juce_core.h>

namespace vexel
{

/** Moves files to the desktop's trash so the user can restore them, and names that trash the
    way the desktop does.

    Windows: the shell's file operation deletes with undo, so the file goes to the Recycle Bin
    without a dialog. Should the Recycle Bin refuse the file (a network drive, a file too large
    for it), the shell asks before deleting it for good instead of doing so in silence.

    Linux: JUCE 7's File::moveToTrash fails when the trash folder does not exist yet and writes
    no .trashinfo, so the file could not be restored to its place. Here the freedesktop.org layout
    is followed: $XDG_DATA_HOME/Trash (default ~/.local/share/Trash) with "files" and "info",
    created when missing, and an info file recording the original path and deletion time.
*/
namespace systemtrash
{
/** True when the file is gone from its folder afterwards (or did not exist) and the trash took
    it; a shell that answers success while the file is still there counts as a failure. */
bool moveToTrash (const juce::File& file);

/** The trash folder used on Linux (holds "files" and "info"); empty on Windows, where the
    Recycle Bin is the shell's own business. */
juce::File getTrashFolder();

/** What the desktop calls its trash: "Recycle Bin" on Windows, "Trash" elsewhere. */
juce::String getTrashName();

/** The actions menu's item that moves a user preset to the trash: Delete "name" (to Recycle Bin)
    on Windows, Move "name" to Trash elsewhere. */
juce::String moveToTrashMenuText (const juce::String& presetName);
} // namespace systemtrash

} // namespace vexel
