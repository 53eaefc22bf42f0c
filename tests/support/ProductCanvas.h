#pragma once

namespace vornic::test
{

/** A point on the Depth knob's dial, on the product editor's 820 x 620 canvas at 100 percent, for
    tests that reach the editor only through its window (a host driving the bundle's editor with
    the X pointer). KestroEditorTest checks it against the knob's own bounds. */
struct CanvasPoint
{
    int x, y;
};
constexpr CanvasPoint depthDial { 359, 330 };

} // namespace vornic::test
