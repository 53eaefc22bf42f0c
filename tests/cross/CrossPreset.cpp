// A user preset through the plug-in's own preset store: saves one with vornic::cross::settings and
// copies its file out, or puts the other platform's file in the presets folder and checks that
// loading it sets every parameter exactly as the settings do in this build.
//   vornic_cross_preset write FILE | check FILE
#include "product/dsp/KestroProcessor.h"
#include "tests/cross/CrossValues.h"

#include <iostream>

namespace
{
// Both modes build the file name from this, and check also asks the store for it, so the two
// builds must agree on it.
const juce::String presetName ("Crossing");

// Each text goes through the parameter's own text conversion, so what is stored is this build's
// reading of what a user would type.
void applySettings (kestro::KestroProcessor& processor)
{
    auto& tree = processor.getParameterTree();
    for (const auto& s : vornic::cross::settings)
    {
        auto* p = tree.getParameter (s.id);
        p->setValueNotifyingHost (p->getValueForText (s.text));
    }
}

// Returns 0 only when the copy reached target. The preset is then deleted from the store whether
// or not the copy worked.
int write (const juce::File& target)
{
    kestro::KestroProcessor processor;
    auto& presets = processor.getPresetManager();
    applySettings (processor);
    if (! presets.savePreset (presetName, "Written on one platform, loaded on the other"))
    {
        std::cerr << "vornic_cross_preset: the preset store refused to save\n";
        return 1;
    }
    const auto saved = presets.getPresetsFolder().getChildFile (presetName + juce::String (".vexelpreset"));
    const auto copied = saved.copyFileTo (target);
    saved.deleteFile();
    return copied ? 0 : 1;
}

// Two processors are compared: one set from the texts, one loaded from the file. Any difference
// makes the result 1.
int check (const juce::File& source)
{
    kestro::KestroProcessor expected;
    applySettings (expected);

    kestro::KestroProcessor processor;
    auto& presets = processor.getPresetManager();
    const auto folder = presets.getPresetsFolder();
    const auto copy = folder.getChildFile (presetName + juce::String (".vexelpreset"));
    if (! folder.createDirectory() || ! source.copyFileTo (copy))
    {
        std::cerr << "vornic_cross_preset: cannot put the file into " << folder.getFullPathName() << "\n";
        return 1;
    }
    // The file was copied in without going through the store, so the folder is scanned before the
    // preset is asked for by name.
    presets.rescan();
    const auto loaded = presets.loadPresetNamed (presetName);
    // Removed before the result is looked at, so a failed load leaves no copy behind either.
    copy.deleteFile();
    if (! loaded)
    {
        std::cerr << "vornic_cross_preset: the store did not load the file\n";
        return 1;
    }

    int wrong = 0;
    for (const auto& s : vornic::cross::settings)
    {
        const auto want = expected.getParameterTree().getParameter (s.id)->getValue();
        auto* p = processor.getParameterTree().getParameter (s.id);
        // Compared without tolerance. With 2 of the 15 settings differing, both are listed, "13 of
        // 15" is printed and the exit code is 1.
        if (p->getValue() != want)
        {
            std::cerr << s.id << ": loaded " << p->getCurrentValueAsText() << ", saved " << s.text << "\n";
            ++wrong;
        }
    }
    std::cout << (vornic::cross::settings.size() - (size_t) wrong) << " of " << vornic::cross::settings.size()
              << " parameters loaded exactly\n";
    return wrong == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (args.size() == 2 && args[0] == "write")
        return write (cwd.getChildFile (args[1]));
    if (args.size() == 2 && args[0] == "check")
        return check (cwd.getChildFile (args[1]));

    // A wrong call exits with 2, which a script can tell from the 1 of a failed write or check.
    std::cerr << "usage: vornic_cross_preset write|check FILE\n";
    return 2;
}
