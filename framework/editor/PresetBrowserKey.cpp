#include "framework/editor/PresetBrowserKey.h"

#include "framework/controls/Fonts.h"
#include "framework/controls/Help.h"
#include "framework/controls/Palette.h"
#include "framework/controls/TextHelpers.h"

namespace vexel
{

PresetBrowserKey::PresetBrowserKey (const juce::String& keyText, const juce::String& help) : text (keyText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHelp (*this, help);
    setTitle (text);
    // The search box keeps the focus while the browser is open; the keys are reached by mouse.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PresetBrowserKey::setEnabledState (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;
    setMouseCursor (enabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PresetBrowserKey::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetBrowserKey::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PresetBrowserKey::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()))
        click();
}

bool PresetBrowserKey::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey)
        return false;

    click();
    return true;
}

void PresetBrowserKey::click()
{
    if (enabled && onClick)
        onClick();
}

void PresetBrowserKey::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (paletteColour (hovered && enabled ? pc::controlHover : pc::control));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (paletteColour (pc::line));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    g.setFont (textFont (12.5f, 1));
    g.setColour (paletteColour (enabled ? pc::text : pc::textMuted));
    drawFittedTextSnapped (g, text, getLocalBounds(), juce::Justification::centred, 1);
}

std::unique_ptr<juce::AccessibilityHandler> PresetBrowserKey::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { click(); }));
}

} // namespace vexel
