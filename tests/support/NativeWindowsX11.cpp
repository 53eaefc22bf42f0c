#include "tests/support/NativeWindows.h"

#include <X11/Xlib.h>

namespace vornic::test
{
namespace
{
void collectSizes (Display* display, ::Window window, std::vector<juce::Point<int>>& sizes)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &n) == 0)
        return;
    for (unsigned int i = 0; i < n; ++i)
    {
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        XGetGeometry (display, children[i], &root, &x, &y, &w, &h, &border, &depth);
        sizes.push_back ({ (int) w, (int) h });
        collectSizes (display, children[i], sizes);
    }
    if (children != nullptr)
        XFree (children);
}
} // namespace

std::vector<juce::Point<int>> nativeWindowSizesBelow (const juce::ComponentPeer& peer)
{
    std::vector<juce::Point<int>> sizes;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return sizes;
    collectSizes (display, (::Window) (juce::pointer_sized_uint) peer.getNativeHandle(), sizes);
    XCloseDisplay (display);
    return sizes;
}

} // namespace vornic::test
