#include "framework/controls/ShadowCache.h"

#include "framework/controls/onyx/ShadowMask.h"

#include <cmath>

namespace vexel
{

JUCE_IMPLEMENT_SINGLETON (ShadowCache)

ShadowCache::~ShadowCache()
{
    clearSingletonInstance();
}

const juce::Image* ShadowCache::find (const juce::String& key) const
{
    const auto it = images.find (key);
    return it == images.end() ? nullptr : &it->second;
}

const juce::Image& ShadowCache::store (const juce::String& key, juce::Image image)
{
    if (images.size() > maxImages)
        images.clear();
    return images[key] = std::move (image);
}

void drawCachedShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                       juce::Point<int> offset, const juce::String& tag)
{
    const auto bounds = path.getBounds();
    if (bounds.isEmpty() || radius <= 0)
        return;

    const auto quarter = [] (float v) { return (int) std::round (v * 4.0f); };
    const auto fractionX = (float) quarter (bounds.getX() - std::floor (bounds.getX())) / 4.0f;
    const auto fractionY = (float) quarter (bounds.getY() - std::floor (bounds.getY())) / 4.0f;

    const auto key = tag + ":" + juce::String (quarter (bounds.getWidth())) + "x" +
                     juce::String (quarter (bounds.getHeight())) + "@" + juce::String (quarter (fractionX)) + "," +
                     juce::String (quarter (fractionY)) + "#" + juce::String::toHexString ((int) colour.getARGB()) +
                     "r" + juce::String (radius) + "o" + juce::String (offset.x) + "," + juce::String (offset.y);

    const auto pad = radius + 2;
    // The shadow spills towards its offset; the other side only needs the blur's pad.
    const auto leftRoom = juce::jmax (-offset.x, 0);
    const auto topRoom = juce::jmax (-offset.y, 0);

    auto& cache = *ShadowCache::getInstance();
    const auto* image = cache.find (key);
    if (image == nullptr)
    {
        const auto w = (int) std::ceil ((float) std::abs (offset.x) + bounds.getWidth() + (float) (2 * pad) + 2.0f);
        const auto h = (int) std::ceil ((float) std::abs (offset.y) + bounds.getHeight() + (float) (2 * pad) + 2.0f);
        juce::Image rendered (juce::Image::ARGB, w, h, false);
        auto moved = path;
        moved.applyTransform (juce::AffineTransform::translation ((float) (pad + leftRoom) + fractionX - bounds.getX(),
                                                                  (float) (pad + topRoom) + fractionY - bounds.getY()));
        onyx::fillWithSoftShadows (rendered, {}, { { moved, colour, radius, offset.toFloat() } }, {});
        image = &cache.store (key, std::move (rendered));
    }

    g.drawImageAt (*image, (int) std::floor (bounds.getX()) - pad - leftRoom,
                   (int) std::floor (bounds.getY()) - pad - topRoom);
}

} // namespace vexel
