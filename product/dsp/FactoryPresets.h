#pragma once

#include "framework/presets/FactoryPreset.h"

#include <vector>

namespace kestro
{

/** The thirteen presets that ship with the product, in browser order. Values are in the
    parameters' own units; choices by index, switches as 0 or 1. */
std::vector<vexel::FactoryPreset> createFactoryPresets();

} // namespace kestro
