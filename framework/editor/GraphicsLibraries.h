#pragma once

#include <juce_core/juce_core.h>

namespace vexel
{

/** Keeps the Windows graphics libraries (Direct2D, Direct3D 11, DXGI, DirectComposition,
    DirectWrite) loaded for the life of the host process once it has loaded them: a host that
    unloads our library while those are still referenced by window resources would otherwise crash
    when they unload. Runs at most once per process, even when it fails; elsewhere it only sets
    the flag. Message thread only.

    Returns the libraries this call pinned: those of the list the process had loaded. Empty on
    every later call and on other platforms. */
juce::StringArray pinGraphicsLibraries();

/** True once pinGraphicsLibraries has run in this process. */
bool areGraphicsLibrariesPinned() noexcept;

} // namespace vexel
