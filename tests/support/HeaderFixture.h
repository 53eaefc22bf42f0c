#pragma once

#include "tests/support/HeaderTestEditor.h"
#include "tests/support/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace vornic::test
{

/** A real processor in an isolated home, and the test editor around its header in a window. */
class HeaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<kestro::KestroProcessor>();
        editor = std::make_unique<HeaderTestEditor> (*processor);
        editor->open();
    }

    void TearDown() override
    {
        editor.reset();
        pump();
        processor.reset();
    }

    vexel::HeaderBar& header() { return editor->header; }
    vexel::PresetManager& store() { return processor->getPresetManager(); }
    vexel::PresetBrowser* browser() { return header().getBrowser(); }
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }

    /** A knob drag: one gesture to a normalised value. */
    void drag (const char* id, float normalised)
    {
        auto& p = param (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

    int entryNamed (const juce::String& name) { return store().findEntry (name); }

    void load (const juce::String& name)
    {
        ASSERT_TRUE (store().loadPresetNamed (name)) << name;
        store().dispatchPendingMessages();
    }

    /** Opens the browser with a click on the preset field. */
    vexel::PresetBrowser& openBrowser()
    {
        editor->clickCentre (header().getPresetField());
        EXPECT_NE (browser(), nullptr);
        return *browser();
    }

    /** Runs the messages until the browser has gone (or a bounded number of rounds passed). */
    bool browserClosed()
    {
        return pumpUntil ([this] { return browser() == nullptr; });
    }

    /** The text of the selected row, empty when none. */
    juce::String selectedName()
    {
        const auto row = browser()->getSelectedRow();
        return row >= 0 ? browser()->getRows()[(size_t) row].text : juce::String();
    }

    /** Clicks a row of the list at x pixels from its left (negative: from its right end). */
    void clickRow (int row, int x)
    {
        auto& list = browser()->getList();
        list.scrollToEnsureRowIsOnscreen (row);
        const auto area = list.getRowPosition (row, true);
        const auto right = area.getX() + list.getVisibleRowWidth();
        editor->click (list, { x >= 0 ? area.getX() + x : right + x, area.getCentreY() });
    }

    int rowOf (const juce::String& name)
    {
        const auto& rows = browser()->getRows();
        for (size_t r = 0; r < rows.size(); ++r)
            if (! rows[r].isHeader && rows[r].text == name)
                return (int) r;
        return -1;
    }

    IsolatedHome home;
    std::unique_ptr<kestro::KestroProcessor> processor;
    std::unique_ptr<HeaderTestEditor> editor;
};

} // namespace vornic::test
