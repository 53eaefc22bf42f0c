#include "framework/editor/FolderOpener.h"

#include <algorithm>
#include <memory>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <unistd.h>
#endif

namespace vexel
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
juce::File findOnPath (const juce::String& program)
{
    juce::StringArray folders;
    folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});

    for (const auto& folder : folders)
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (program);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

/** Openers still running: kept so they can be waited for, which leaves no zombie behind. */
std::vector<std::unique_ptr<juce::ChildProcess>>& launchedOpeners()
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> children;
    return children;
}
} // namespace

juce::String openFolderInFileManager (const juce::File& folder)
{
    auto& children = launchedOpeners();
    children.erase (std::remove_if (children.begin(), children.end(), [] (auto& c) { return ! c->isRunning(); }),
                    children.end());

    juce::StringArray arguments;
    if (const auto xdgOpen = findOnPath ("xdg-open"); xdgOpen != juce::File())
        arguments = { xdgOpen.getFullPathName(), folder.getFullPathName() };
    else if (const auto gio = findOnPath ("gio"); gio != juce::File())
        arguments = { gio.getFullPathName(), "open", folder.getFullPathName() };
    else
        return "No file manager opener found (xdg-open or gio). The presets are in " + folder.getFullPathName();

    auto child = std::make_unique<juce::ChildProcess>();
    if (! child->start (arguments, 0))
        return "Could not start " + arguments[0] + ".";

    children.push_back (std::move (child));
    return {};
}
#else
juce::String openFolderInFileManager (const juce::File& folder)
{
    return folder.startAsProcess() ? juce::String() : "Could not open " + folder.getFullPathName();
}
#endif

} // namespace vexel
