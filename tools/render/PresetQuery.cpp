#include "tools/render/PresetQuery.h"

namespace vornic::render
{

namespace
{
bool runPresetsTool (const juce::StringArray& arguments, juce::String& output, juce::String& error)
{
    // Beside the renderer, with the same extension (".exe" on Windows).
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto tool = self.getSiblingFile ("vornic-presets" + self.getFileExtension());
    if (! tool.existsAsFile())
    {
        error = "vornic-presets is missing beside the renderer (" + tool.getFullPathName() + ")";
        return false;
    }

    juce::StringArray command (tool.getFullPathName());
    command.addArray (arguments);

    // Arguments go to the program directly, never through a shell.
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
    {
        error = "cannot run " + tool.getFullPathName();
        return false;
    }

    output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    // JUCE's Windows reader gives up when it finds the pipe empty and the tool gone, which can be
    // just after the tool's last write: what is still in the pipe is read once the tool has ended.
    output += process.readAllProcessOutput();
    return process.getExitCode() == 0;
}
} // namespace

bool PresetQuery::list (juce::String& output, juce::String& error)
{
    if (runPresetsTool ({ "--list" }, output, error))
        return true;

    if (error.isEmpty())
        error = "listing the presets failed";
    return false;
}

bool PresetQuery::values (const juce::String& name, std::vector<std::pair<juce::String, float>>& result,
                          juce::String& error)
{
    juce::String output;
    if (! runPresetsTool ({ "--values", name }, output, error))
    {
        if (error.isEmpty())
            error = "no preset named '" + name + "' (see --list-presets)";
        return false;
    }

    for (auto& line : juce::StringArray::fromLines (output))
    {
        const auto id = line.upToFirstOccurrenceOf (" ", false, false);
        const auto value = line.fromFirstOccurrenceOf (" ", false, false).getFloatValue();
        if (id.isNotEmpty())
            result.emplace_back (id, juce::jlimit (0.0f, 1.0f, value));
    }

    if (result.empty())
    {
        error = "the preset '" + name + "' has no values";
        return false;
    }
    return true;
}

} // namespace vornic::render
