#pragma once

#include "framework/presets/PresetEntry.h"

#include <functional>
#include <vector>

namespace vexel
{

/** One row of the preset browser: a section header or a preset. */
struct PresetRow
{
    /** True for a section header ("Favourites", a category, or the search result count). */
    bool isHeader = false;
    /** The header's text, or the preset's name. */
    juce::String text;
    /** The preset's index in the store's list; -1 for a header. */
    int entryIndex = -1;
};

/** Tells whether the entry at this index of the list is a favourite. */
using IsFavourite = std::function<bool (int entryIndex)>;

/** The rows the preset browser shows for the store's list, in display order.

    Browse mode (searchText empty or white space only):
      - when any entry is a favourite: a header "Favourites", then every favourite in list order;
      - then for each category (see displayCategory) in order of its first appearance in the list:
        a header with the category's name, then every entry of that category in list order.
    A favourite is thus listed twice. An empty list yields no rows at all.

    Search mode (searchText not empty after trimming): the text is split at spaces into terms; a
    term in double quotes is one phrase, matched without its quotes. An entry matches when every
    term occurs, ignoring case, in "name category description". The rows are one header, "No
    presets match", "1 preset" or "<n> presets", then the matching favourites and then the other
    matches, each in list order. Search mode always yields at least its header.

    Pure: reads nothing but its arguments, so the browser may call it on every keystroke.
*/
std::vector<PresetRow> buildPresetRows (const std::vector<PresetEntry>& entries, const IsFavourite& isFavourite,
                                        const juce::String& searchText);

} // namespace vexel
