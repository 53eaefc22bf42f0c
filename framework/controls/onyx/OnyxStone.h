#pragma once

#include "framework/controls/OnyxSurfaces.h"

namespace vexel::onyx
{

/** The onyx texture for a face of the given size (design units) at scale device pixels per unit:
    deterministic for a given size, scale, finish and seed. An opaque RGB image of at least one
    pixel. */
juce::Image renderStone (float faceWidth, float faceHeight, float scale, Finish finish, juce::uint32 seed);

} // namespace vexel::onyx
