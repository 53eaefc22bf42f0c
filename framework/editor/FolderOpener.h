#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vexel
{

/** What shows a folder on this desktop, as a list of arguments: nothing in it is ever read as a
    command line, so no character of the path is interpreted.

    Linux: the opener program looked up on PATH, "xdg-open", or "gio" with "open" where xdg-open
    is missing, followed by the folder.
    Windows: the shell verb "explore" and the folder, handed to ShellExecuteW as its verb and its
    file, with no parameters; that verb only ever shows a folder and never runs a program.

    Empty when this desktop has no opener. */
juce::StringArray folderOpenerArguments (const juce::File& folder);

/** Starts a list made by folderOpenerArguments; true when it started. */
using FolderLauncher = std::function<bool (const juce::StringArray& arguments)>;

/** Opens a folder in the desktop's file manager, started through launch, or for real when launch
    is empty (Linux: a child process that is reaped at the next call; Windows: ShellExecuteW).
    Message thread only.

    Returns an empty string on success, otherwise a short message for the user. */
juce::String openFolderInFileManager (const juce::File& folder, const FolderLauncher& launch = {});

} // namespace vexel
