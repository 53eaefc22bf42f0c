#include "framework/controls/SwitchAttachment.h"

namespace vexel::onyx
{

SwitchAttachment::SwitchAttachment (SegmentSwitch& s, juce::RangedAudioParameter& parameter,
                                    juce::UndoManager* undoManager)
    : segments (s), attachment (
                        parameter,
                        [this] (float value)
                        {
                            const auto single = segments.getItems().size() == 1;
                            segments.setSelected ((value >= 0.5f ? 1 : 0) - (single ? 1 : 0));
                        },
                        undoManager)
{
    segments.onChange = [this] (int index)
    {
        const auto single = segments.getItems().size() == 1;
        const auto on = single ? index == 0 : index == 1;
        attachment.setValueAsCompleteGesture (on ? 1.0f : 0.0f);
    };
    attachment.sendInitialUpdate();
}

SwitchAttachment::~SwitchAttachment()
{
    segments.onChange = nullptr;
}

} // namespace vexel::onyx
