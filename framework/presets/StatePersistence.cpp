// Host state save and load for every product of the framework.

#include "framework/presets/ParameterSnapshot.h"
#include "framework/presets/SafeXml.h"
#include "framework/processor/VexelProcessor.h"

#include <cmath>

namespace vexel
{

namespace
{
constexpr int currentStateVersion = 1;

const juce::Identifier paramType { "PARAM" };
const juce::Identifier abCompareType { "AB_COMPARE" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier stateVersionProperty { "stateVersion" };
const juce::Identifier savedByProperty { "savedBy" };
const juce::Identifier uiScaleProperty { "uiScale" };

bool hasParamChild (const juce::ValueTree& state, const juce::String& id)
{
    for (const auto& child : state)
        if (child.hasType (paramType) && child[idProperty].toString() == id)
            return true;

    return false;
}

bool isFiniteNumber (const juce::var& value)
{
    return std::isfinite ((double) value);
}
} // namespace

void VexelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree copy;
    {
        const juce::ScopedLock sl (stateLock);
        copy = parameters.copyState();
    }

    autorelease::storeInto (parameters, copy);

    copy.appendChild (abCompare.toStateTree(), nullptr);
    copy.setProperty (stateVersionProperty, currentStateVersion, nullptr);
    copy.setProperty (savedByProperty, JucePlugin_VersionString, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void VexelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = safexml::parseBinaryBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    if (! state.isValid())
        return;

    // Clamped so that a damaged or hostile number cannot make the loop run for ages.
    const auto savedVersion = juce::jlimit (0, currentStateVersion, (int) state[stateVersionProperty]);
    for (auto version = savedVersion; version < currentStateVersion; ++version)
        upgradeState (state, version);

    for (auto* p : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            ranged != nullptr && ! hasParamChild (state, ranged->paramID))
        {
            juce::ValueTree child (paramType);
            child.setProperty (idProperty, ranged->paramID, nullptr);
            child.setProperty (valueProperty, (double) ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
            state.appendChild (child, nullptr);
        }
    }

    // "nan" and "inf" parse as numbers and the ranges let NaN through: such a value counts as
    // missing, so the parameter takes its default.
    for (auto child : state)
        if (child.hasType (paramType) && child.hasProperty (valueProperty) && ! isFiniteNumber (child[valueProperty]))
            child.removeProperty (valueProperty, nullptr);

    autorelease::applyToStoredValues (parameters, state);

    state.removeProperty (stateVersionProperty, nullptr);
    state.removeProperty (savedByProperty, nullptr);

    const auto abTree = state.getChildWithName (abCompareType);
    for (int i = state.getNumChildren(); --i >= 0;)
        if (state.getChild (i).hasType (abCompareType))
            state.removeChild (i, nullptr);

    {
        const juce::ScopedLock sl (stateLock);
        parameters.replaceState (state);
    }

    undoGrouping.clearHistory();
    abCompare.restoreFromState (abTree);
}

juce::var VexelProcessor::getStateProperty (const juce::Identifier& name, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (stateLock);
    return parameters.state.getProperty (name, defaultValue);
}

void VexelProcessor::setStateProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock sl (stateLock);
    parameters.state.setProperty (name, value, nullptr);
}

float VexelProcessor::getUiScale() const
{
    const auto scale = (float) (double) getStateProperty (uiScaleProperty, 1.0);
    return std::isfinite (scale) ? scale : 1.0f;
}

void VexelProcessor::setUiScale (float scale)
{
    if (std::isfinite (scale))
        setStateProperty (uiScaleProperty, (double) scale);
}

} // namespace vexel
