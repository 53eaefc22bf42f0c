/*
 * Checks that the shared font and shadow caches can be deleted and then built again within one
 * process. A small component draws a plate, glass, a readout and a caption, and its snapshot is
 * taken before and after JUCE's shutdown objects are deleted. The caches must exist after the
 * first paint, be gone after the deletion, and give the same pixels on the second paint.
 */
#include "framework/controls/Fonts.h"
#include "framework/controls/LookAndFeel.h"
#include "framework/controls/OnyxPlate.h"
#include "framework/controls/Palette.h"
#include "framework/controls/ShadowCache.h"
#include "framework/controls/TextHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for an editor: it uses the shared caches the way every control does.
class LookSpecimen : public juce::Component
{
public:
    LookSpecimen()
    {
        setLookAndFeel (&lnf);
        setSize (300, 120);
    }
    // The look-and-feel is a member and dies before the Component base, so the component has to
    // let go of it first.
    ~LookSpecimen() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        vexel::onyx::drawPlate (plate, g, *this, { 20, 20, 260, 80 }, vexel::onyx::Finish::purple, 23);
        vexel::onyx::drawGlass (g, { 40.0f, 40.0f, 100.0f, 24.0f }, vexel::onyx::Finish::purple);
        vexel::drawReadout (g, { 40.0f, 40.0f, 100.0f, 24.0f }, "1.20", 13.0f, "Hz", 1.0f, juce::Justification::centred,
                            juce::Colours::white);
        vexel::drawCaption (g, "Rate", 90.0f, 34.0f, 10.5f, 1.0f, 0.0f);
    }

private:
    vexel::LookAndFeel lnf;
    vexel::onyx::PlateCache plate;
};

juce::Image paintOnce()
{
    // A new specimen for each call, so no plate cache or look-and-feel survives from the first
    // paint to the second.
    LookSpecimen specimen;
    return specimen.createComponentSnapshot (specimen.getLocalBounds(), true, 1.0f);
}

// When the last plug-in instance goes JUCE deletes every DeletedAtShutdown object, while the library
// stays loaded; the next instance must find working caches again.
TEST (Lifecycle, CachesComeBackAfterJuceShutdownDeletesThem)
{
    vexel::Accent accent {};
    vexel::applySkin (vexel::Skin::onyx, accent);

    const auto first = paintOnce();
    EXPECT_NE (vexel::FontCache::getInstanceWithoutCreating(), nullptr);
    EXPECT_NE (vexel::ShadowCache::getInstanceWithoutCreating(), nullptr);

    // Deletes every such object in the process, so nothing made before this point may keep a
    // pointer to either cache.
    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (vexel::FontCache::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (vexel::ShadowCache::getInstanceWithoutCreating(), nullptr);

    const auto second = paintOnce();
    // The loop below takes its limits from the first image, so the sizes have to agree before
    // pixels are compared.
    ASSERT_EQ (first.getBounds(), second.getBounds());
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << x << "," << y;

    EXPECT_NE (vexel::FontCache::getInstanceWithoutCreating(), nullptr);
}
} // namespace
