#include "product/editor/KestroEditor.h"
#include "framework/controls/Palette.h"
#include "framework/editor/Help.h"
#include "tests/support/ControlEvents.h"
#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

namespace
{
using kestro::KestroEditor;
using vornic::test::ControlEvents;
using vornic::test::KestroHarness;

std::unique_ptr<KestroEditor> openEditor (kestro::KestroProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* kestroEditor = dynamic_cast<KestroEditor*> (editor.get());
    EXPECT_NE (kestroEditor, nullptr) << "the product's own editor, not a generic one";
    editor.release();
    return std::unique_ptr<KestroEditor> (kestroEditor);
}

juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

/** The action of the menu item with the given text, searched through submenus. */
std::function<void()> actionOf (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return it.getItem().action;
    return {};
}

TEST (KestroEditor, IsTheProductsEditorInTheOnyxSkinLaidOutOnTheCanvas)
{
    kestro::KestroProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (vexel::forcedSkin(), vexel::Skin::onyx);
    EXPECT_EQ (vexel::currentPalette().skin, vexel::Skin::onyx);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 620);

    EXPECT_EQ (editor->getOutputStrip().getBounds(), juce::Rectangle<int> (722, 70, 76, 500));
    EXPECT_EQ (editor->getScreen().getBounds(), juce::Rectangle<int> (0, 52, 716, 536));
    EXPECT_EQ (editor->getPlates().getBounds(), juce::Rectangle<int> (0, 52, 716, 536));
    EXPECT_EQ (editor->getPlates().plateA, juce::Rectangle<int> (22, 204, 682, 150));
    EXPECT_EQ (editor->getPlates().plateB, juce::Rectangle<int> (22, 368, 682, 150));
    EXPECT_EQ (editor->getScreen().getDisplayArea(), juce::Rectangle<int> (22, 10, 682, 188));

    auto& chip = editor->getMonoChip();
    EXPECT_TRUE (chip.isVisible());
    EXPECT_EQ (chip.getParentComponent(), &editor->getFooter());
    EXPECT_EQ (vexel::findHelp (&chip), "Mono Check: hear the output summed to mono. Not for printing");
    chip.toggle();
    EXPECT_TRUE (processor.monocheck->get());
    EXPECT_EQ (vexel::findHelp (&editor->getOutputKnob()), "Output: level after processing");
}

TEST (KestroEditor, ClicksBetweenOrAboveThePlatesReachTheDisplaysHandle)
{
    KestroHarness harness;
    harness.prepare();
    auto editor = openEditor (*harness);
    auto& screen = editor->getScreen();
    auto& content = editor->getContent();

    const auto handle = screen.getHandlePosition() + screen.getPosition().toFloat();
    EXPECT_EQ (content.getComponentAt (handle.roundToInt()), &screen);
    EXPECT_EQ (content.getComponentAt (juce::Point<int> (300, 52 + 361)), &screen) << "between the plates";
    EXPECT_EQ (content.getComponentAt (juce::Point<int> (300, 52 + 260)), &editor->getPlates()) << "on the upper plate";
    EXPECT_TRUE (editor->getPlates().isParentOf (content.getComponentAt (juce::Point<int> (200, 52 + 300))))
        << "a knob";

    // A drag on the handle where the editor's hit test delivers it writes the depth.
    auto* target = content.getComponentAt (handle.roundToInt());
    ControlEvents events (*target);
    const auto local = screen.getHandlePosition();
    events.down (local);
    events.drag (local + juce::Point<float> (0.0f, -30.0f));
    events.up (local + juce::Point<float> (0.0f, -30.0f));
    EXPECT_GT (harness->depth->get(), 50.0f);
}

TEST (KestroEditor, BlackFinishRendersPlatesGlassAndStripAgainAndIsSaved)
{
    kestro::KestroProcessor processor;
    auto editor = openEditor (processor);
    const auto purple = render (*editor);

    juce::PopupMenu menu;
    ASSERT_TRUE (editor->getHeader().onExtendSettingsMenu);
    editor->getHeader().onExtendSettingsMenu (menu);
    const auto black = actionOf (menu, "Black");
    ASSERT_TRUE (black) << "a Colour submenu with Black";
    black();
    const auto after = render (*editor);

    auto& plates = editor->getPlates();
    const auto offset = plates.getPosition();
    const auto upperPlate = plates.plateA + offset;
    EXPECT_GT (changedPixels (purple, after, upperPlate), 1000) << "upper plate";
    EXPECT_GT (changedPixels (purple, after, plates.plateB + offset), 1000) << "lower plate";
    auto& modeBox = plates.getModeBox();
    EXPECT_GT (changedPixels (purple, after, modeBox.getBounds().reduced (4) + offset), 100) << "glass";
    EXPECT_GT (changedPixels (purple, after, editor->getOutputStrip().getBounds()), 500) << "output strip";

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasAttribute ("onyxFinish"));
    EXPECT_FALSE (xml->getBoolAttribute ("onyxFinish", true));

    // The editor closes and comes back black.
    editor.reset();
    editor = openEditor (processor);
    EXPECT_EQ (changedPixels (after, render (*editor), upperPlate), 0);
}

} // namespace
