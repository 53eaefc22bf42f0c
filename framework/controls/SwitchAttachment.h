#pragma once

#include "framework/controls/SegmentSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vexel::onyx
{

/** Binds a segment switch to a boolean parameter: item 1 means on (a single-item switch: its lit
    item means on). Every user selection is one complete gesture. Create it after the switch and
    destroy it before; it clears the switch's onChange when it goes. Message thread only. */
class SwitchAttachment
{
public:
    SwitchAttachment (SegmentSwitch& segmentSwitch, juce::RangedAudioParameter& parameter,
                      juce::UndoManager* undoManager);
    ~SwitchAttachment();

private:
    SegmentSwitch& segments;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};

} // namespace vexel::onyx
