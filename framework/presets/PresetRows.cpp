#include "framework/presets/PresetRows.h"

#include <algorithm>

namespace vexel
{

namespace
{
juce::StringArray searchTerms (const juce::String& search)
{
    juce::StringArray terms;
    terms.addTokens (search, " ", "\"");

    // A quoted phrase matches as a phrase, without its quotes.
    for (auto& term : terms)
        term = term.removeCharacters ("\"");

    return terms;
}

std::vector<PresetRow> searchRows (const std::vector<PresetEntry>& entries, const IsFavourite& isFavourite,
                                   const juce::String& search)
{
    const auto terms = searchTerms (search);
    std::vector<int> favouriteMatches, otherMatches;

    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& e = entries[(size_t) i];
        const auto text = e.name + " " + e.category + " " + e.description;

        const auto matches = std::all_of (terms.begin(), terms.end(),
                                          [&text] (const juce::String& t) { return text.containsIgnoreCase (t); });
        if (matches)
            (isFavourite (i) ? favouriteMatches : otherMatches).push_back (i);
    }

    std::vector<PresetRow> rows;
    const auto count = favouriteMatches.size() + otherMatches.size();
    rows.push_back ({ true,
                      count == 0   ? juce::String ("No presets match")
                      : count == 1 ? juce::String ("1 preset")
                                   : juce::String ((int) count) + " presets",
                      -1 });

    for (auto* group : { &favouriteMatches, &otherMatches })
        for (auto i : *group)
            rows.push_back ({ false, entries[(size_t) i].name, i });

    return rows;
}

std::vector<PresetRow> browseRows (const std::vector<PresetEntry>& entries, const IsFavourite& isFavourite)
{
    std::vector<PresetRow> rows;
    const auto numEntries = (int) entries.size();

    std::vector<int> favouriteEntries;
    for (int i = 0; i < numEntries; ++i)
        if (isFavourite (i))
            favouriteEntries.push_back (i);

    if (! favouriteEntries.empty())
    {
        rows.push_back ({ true, "Favourites", -1 });
        for (auto i : favouriteEntries)
            rows.push_back ({ false, entries[(size_t) i].name, i });
    }

    juce::StringArray categories;
    for (const auto& e : entries)
        categories.addIfNotAlreadyThere (displayCategory (e));

    for (const auto& category : categories)
    {
        rows.push_back ({ true, category, -1 });
        for (int i = 0; i < numEntries; ++i)
            if (displayCategory (entries[(size_t) i]) == category)
                rows.push_back ({ false, entries[(size_t) i].name, i });
    }

    return rows;
}
} // namespace

std::vector<PresetRow> buildPresetRows (const std::vector<PresetEntry>& entries, const IsFavourite& isFavourite,
                                        const juce::String& searchText)
{
    const auto search = searchText.trim();
    return search.isNotEmpty() ? searchRows (entries, isFavourite, search) : browseRows (entries, isFavourite);
}

} // namespace vexel
