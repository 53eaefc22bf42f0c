#pragma once

#include <map>
#include <string>
#include <vector>

namespace vornic::test
{

/** A parameter of the plug-in as a host reads it from the bundle's description. */
struct Lv2Parameter
{
    struct ScalePoint
    {
        std::string label;
        float value;
    };

    float defaultValue, minimum, maximum; // NaN where the description has none
    std::vector<ScalePoint> scalePoints;
};

/** The plug-in's parameters (its patch:writable properties) by URI, read through lilv from the
    bundle alone: the plug-in's library is not loaded. Empty when there is no such plug-in. */
std::map<std::string, Lv2Parameter> readParameters (const std::string& bundlePath, const std::string& pluginUri);

} // namespace vornic::test
