#include "framework/editor/PresetSearchBox.h"

#include "framework/controls/Fonts.h"
#include "framework/controls/Palette.h"

namespace vexel
{

PresetSearchBox::PresetSearchBox()
{
    setMultiLine (false, true);
    setReturnKeyStartsNewLine (false);
    setTextToShowWhenEmpty ("Search presets...", paletteColour (pc::textFaint));
    setFont (textFont (14.0f, 0));
    setIndents (10, 7);
    setTitle ("Search presets");
}

bool PresetSearchBox::keyPressed (const juce::KeyPress& key)
{
    const auto call = [] (const std::function<void()>& f)
    {
        if (f)
            f();
        return true;
    };
    const auto move = [this] (int n)
    {
        if (onMove)
            onMove (n);
        return true;
    };

    if (key == juce::KeyPress::returnKey)
        return call (onAccept);
    if (key == juce::KeyPress::escapeKey)
        return call (onCancel);
    if (key == juce::KeyPress::pageUpKey)
        return move (-pageStep);
    if (key == juce::KeyPress::pageDownKey)
        return move (pageStep);
    if (key == juce::KeyPress::upKey)
        return move (-1);
    if (key == juce::KeyPress::downKey)
        return move (1);

    return juce::TextEditor::keyPressed (key);
}

} // namespace vexel
