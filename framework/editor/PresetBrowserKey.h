#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vexel
{

/** One of the text keys along the preset browser's bottom edge (Default, Init, Revert, Save...,
    More...). A disabled key shows the normal cursor and muted text and ignores clicks and Return.
    Message thread only. */
class PresetBrowserKey : public juce::Component
{
public:
    PresetBrowserKey (const juce::String& text, const juce::String& help);

    std::function<void()> onClick;

    void setEnabledState (bool shouldBeEnabled);
    bool isEnabledState() const noexcept { return enabled; }
    const juce::String& getText() const noexcept { return text; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void click();

    juce::String text;
    bool hovered = false;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserKey)
};

} // namespace vexel
