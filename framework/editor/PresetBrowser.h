#pragma once

#include "framework/editor/PresetBrowserKey.h"
#include "framework/editor/PresetSearchBox.h"
#include "framework/presets/PresetManager.h"
#include "framework/presets/PresetRows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vexel
{

class VexelProcessor;

/** The floating panel that drops from the header's preset field: the store's presets in sections
    (or the matches of a search), keyboard selection from the search box, click to load, a star
    column for favourites, the keys Default, Init, Revert, Save... and More..., and the actions menu.

    The header creates, places and destroys it; the browser asks for that through onClose. It
    closes on a click elsewhere in its own window (heard through the desktop's global mouse
    listener), except on the header's preset field (the anchor, which toggles it itself) and while
    its menu is up. The list paints only the rows in view. Message thread only.
*/
class PresetBrowser : public juce::Component, public juce::ListBoxModel, private juce::ChangeListener
{
public:
    using SearchBox = PresetSearchBox;
    using Key = PresetBrowserKey;

    /** Rescans the store: the list is fresh every time the browser opens. */
    PresetBrowser (VexelProcessor& processor, juce::Component& anchor);
    ~PresetBrowser() override;

    /** Close (destroy) the browser; the header does it asynchronously. */
    std::function<void()> onClose;
    /** Open the save prompt. */
    std::function<void()> onSaveRequested;
    /** Open the rename prompt for an entry index. */
    std::function<void (int)> onRenameRequested;

    enum KeyId
    {
        defaultKey,
        initKey,
        revertKey,
        saveKey,
        moreKey
    };

    /** Result ids of the actions menu. */
    enum ActionId
    {
        toggleFavourite = 1,
        renamePreset,
        moveToTrash,
        useAsDefault,
        resetDefault,
        showFolder
    };

    SearchBox& getSearchBox() noexcept { return searchBox; }
    juce::ListBox& getList() noexcept { return list; }
    Key& getKey (KeyId id) noexcept { return *keys[(size_t) id]; }

    const std::vector<PresetRow>& getRows() const noexcept { return rows; }
    int getSelectedEntry() const noexcept { return selectedEntry; }
    int getHoveredEntry() const noexcept { return hoveredEntry; }

    /** The row of the selection. A favourite is listed twice; the selection sits on one of its
        rows so that moving through the list never jumps back to the other. -1 when none. */
    int getSelectedRow() const noexcept { return selectedRow; }
    bool isMenuOpen() const noexcept { return menuOpen; }

    /** A short message after an action that failed (empty when none): the folder could not be
        opened, the Default could not be written... Cleared by the next action. */
    const juce::String& getNotice() const noexcept { return notice; }

    /** Rebuilds the rows from the search text and keeps, or chooses, the selection. */
    void refreshList();

    /** Moves the selection by n preset rows (section headers are skipped), clamped to the ends. */
    void moveSelection (int n);

    /** Enables Revert while the loaded preset is edited; the header calls it as the mark changes. */
    void updateRevertKey();

    /** The actions menu for an entry (the loaded preset's index, -1 for Default or Init). Items
        carry ActionId results. */
    juce::PopupMenu buildActionsMenu (int entryIndex) const;

    /** Carries out an actions-menu result for the entry the menu was built for. An entry that no
        longer holds the preset of that name (the list changed meanwhile) is left alone. */
    void performAction (int result, int entryIndex, const juce::String& entryName);

    /** Shows the actions menu for the loaded preset under the More... key. */
    void showActionsMenu();

    /** The width of the star column at the right end of each preset row. */
    static constexpr int starColumnWidth = 30;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    PresetManager& store();
    const PresetManager& store() const;
    int rowOfEntry (int entryIndex, int nearRow = -1) const;
    bool isPresetRow (int row) const;
    bool isFromList (const juce::MouseEvent&) const;
    void select (int row);
    void setHovered (int row);
    void setNotice (const juce::String&);
    juce::Rectangle<int> getNoticeArea() const;
    void paintHeaderRow (juce::Graphics&, const PresetRow&, int width, int height);
    void paintPresetRow (juce::Graphics&, const PresetRow&, int width, int height);

    VexelProcessor& processor;
    juce::Component& anchor;
    std::vector<PresetRow> rows;
    int selectedEntry = -1;
    int selectedRow = -1;
    int hoveredEntry = -1;
    int hoveredRow = -1;
    bool menuOpen = false;
    juce::String notice;

    SearchBox searchBox;
    juce::ListBox list;
    std::array<std::unique_ptr<Key>, 5> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

} // namespace vexel
