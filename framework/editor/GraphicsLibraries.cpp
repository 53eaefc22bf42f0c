#include "framework/editor/GraphicsLibraries.h"

#include <juce_core/juce_core.h>

namespace vexel
{
namespace
{
bool pinned = false;
} // namespace

void pinGraphicsLibraries()
{
    if (pinned)
        return;

    // Set before the attempt: a failure is not retried with every editor.
    pinned = true;

#if JUCE_WINDOWS
    juce::DynamicLibrary kernel;
    if (! kernel.open ("kernel32.dll"))
        return;

    using GetModuleHandleExW = int (__stdcall*) (unsigned long, const wchar_t*, void**);
    if (auto* getHandle = (GetModuleHandleExW) kernel.getFunction ("GetModuleHandleExW"))
    {
        constexpr unsigned long pinFlag = 1; // GET_MODULE_HANDLE_EX_FLAG_PIN
        for (auto* name : { L"d2d1.dll", L"d3d11.dll", L"dxgi.dll", L"dcomp.dll", L"dwrite.dll" })
        {
            void* module = nullptr;
            getHandle (pinFlag, name, &module);
        }
    }
    kernel.close();
#endif
}

bool areGraphicsLibrariesPinned() noexcept
{
    return pinned;
}

} // namespace vexel
