#pragma once

#include "framework/controls/GlassDropdown.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexel::onyx
{

/** Binds a glass dropdown to a choice parameter: its text, selection, arrow keys and menu. Every
    choice is one complete gesture. With a help line per choice, the dropdown's help (the footer's
    text) explains the chosen item. Create it after the dropdown and destroy it before; it clears
    the dropdown's callbacks when it goes. Message thread only. */
class ChoiceAttachment
{
public:
    ChoiceAttachment (GlassDropdown& dropdown, juce::AudioParameterChoice& parameter, juce::UndoManager* undoManager,
                      juce::StringArray itemHelp);
    ~ChoiceAttachment();

private:
    void parameterChanged (float index);

    GlassDropdown& dropdown;
    juce::AudioParameterChoice& parameter;
    juce::StringArray itemHelp;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ChoiceAttachment)
};

} // namespace vexel::onyx
