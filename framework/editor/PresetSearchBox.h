#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vexel
{

/** The preset browser's one-line search field. It keeps the keyboard focus while the browser is
    open, so it also carries the list's keys: Return accepts, Escape cancels, Up/Down move by one
    preset and Page Up/Down by eight. Every other key edits the text. Message thread only. */
class PresetSearchBox : public juce::TextEditor
{
public:
    PresetSearchBox();

    std::function<void (int)> onMove;
    std::function<void()> onAccept;
    std::function<void()> onCancel;

    bool keyPressed (const juce::KeyPress& key) override;

    static constexpr int pageStep = 8;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSearchBox)
};

} // namespace vexel
