// Preset files: any bytes found in the presets folder, read by the scan, loaded and compared.

#include "framework/presets/ParameterSnapshot.h"
#include "framework/presets/PresetFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    auto& presets = vornic::fuzz::getProcessor().getPresetManager();
    // Presets left by an earlier run would be scanned along with each input, so the folder starts
    // out empty.
    presets.getPresetsFolder().deleteRecursively();
    presets.getPresetsFolder().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = vornic::fuzz::getProcessor();
    auto& presets = processor.getPresetManager();
    const auto file = presets.getPresetsFolder().getChildFile ("Fuzzed.vexelpreset");

    if (! file.replaceWithData (data, size))
        std::abort();

    // The file is read and applied directly first, then once more through the store, so both
    // routes see the same bytes.
    const auto tree = vexel::readPresetFile (file);
    if (tree.isValid())
        vexel::applySnapshot (processor.getParameterTree(), tree);

    presets.rescan();
    presets.loadPresetNamed ("Fuzzed");
    presets.isModified();

    for (auto* p : processor.getParameters())
        if (! std::isfinite (p->getValue()))
            std::abort();

    // The processor outlives this input, so undo steps would otherwise pile up over the whole run.
    processor.getUndoManager().clearUndoHistory();
    return 0;
}
