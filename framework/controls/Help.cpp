#include "framework/controls/Help.h"

namespace vexel
{

const juce::Identifier& helpProperty()
{
    static const juce::Identifier id ("vexelHelp");
    return id;
}

void setHelp (juce::Component& component, const juce::String& text)
{
    component.getProperties().set (helpProperty(), text);
    component.setDescription (text);
}

juce::String findHelp (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (const auto* value = c->getProperties().getVarPointer (helpProperty()))
            return value->toString();

    return {};
}

} // namespace vexel
