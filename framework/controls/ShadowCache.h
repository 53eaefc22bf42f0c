#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

namespace vexel
{

/** Rendered drop shadows by key, shared by the whole process. Holds at most 256 images: past that
    it starts again from empty. Lives until JUCE's shutdown deletes it; a later use creates it again. */
class ShadowCache : private juce::DeletedAtShutdown
{
public:
    ~ShadowCache() override;

    static constexpr size_t maxImages = 256;

    const juce::Image* find (const juce::String& key) const;
    const juce::Image& store (const juce::String& key, juce::Image image);
    size_t size() const noexcept { return images.size(); }
    void clear() { images.clear(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (ShadowCache, false)

private:
    ShadowCache() = default;

    std::unordered_map<juce::String, juce::Image> images;
};

/** Draws the soft drop shadow of a path through the cache: the shadow JUCE's DropShadow with this
    radius and offset would cast, blurred as the plates' shadows are (onyx::fillWithSoftShadows).
    The key holds the path's size and its sub-pixel phase, so static controls reuse their shadow on
    every repaint and a shadow is reused only at the same phase. */
void drawCachedShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                       juce::Point<int> offset, const juce::String& tag);

} // namespace vexel
