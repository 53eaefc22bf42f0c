// Rendering costs of the onyx look: a full control plate at several render scales, a cached drop
// shadow found versus rendered, the soft-shadow blur next to JUCE's DropShadow, the peer it stands
// in for, on a chip and on a plate, and a knob repainted while its value moves.

#include "framework/controls/Knob.h"
#include "framework/controls/OnyxKnob.h"
#include "framework/controls/OnyxPlate.h"
#include "framework/controls/Palette.h"
#include "framework/controls/ShadowCache.h"
#include "framework/controls/onyx/ShadowMask.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
void plateRender (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    for (auto _ : state)
    {
        auto image =
            vexel::onyx::renderPlate (682, 150, scale, vexel::onyx::Finish::purple, 23, { 204.6f, 6.4f }, 18.0f);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (plateRender)->Arg (1)->Arg (2)->Arg (4)->Unit (benchmark::kMillisecond);

void stoneRender (benchmark::State& state)
{
    // The face of a 682 x 150 plate at render scale 2.
    for (auto _ : state)
    {
        auto image = vexel::onyx::renderStone (846.5f, 181.5f, 1.6f, vexel::onyx::Finish::purple, 42u);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (stoneRender)->Unit (benchmark::kMillisecond);

juce::Path chipOutline (float x)
{
    juce::Path p;
    p.addRoundedRectangle (x, 10.0f, 96.0f, 22.0f, 5.0f);
    return p;
}

void shadowHit (benchmark::State& state)
{
    juce::Image target (juce::Image::ARGB, 200, 60, true);
    juce::Graphics g (target);
    const auto path = chipOutline (20.0f);
    vexel::drawCachedShadow (g, path, juce::Colours::black.withAlpha (0.6f), 8, { 0, 3 }, "bench");
    for (auto _ : state)
        vexel::drawCachedShadow (g, path, juce::Colours::black.withAlpha (0.6f), 8, { 0, 3 }, "bench");
}
BENCHMARK (shadowHit)->Unit (benchmark::kMicrosecond);

void shadowMiss (benchmark::State& state)
{
    juce::Image target (juce::Image::ARGB, 200, 60, true);
    juce::Graphics g (target);
    const auto path = chipOutline (20.0f);
    for (auto _ : state)
    {
        vexel::ShadowCache::getInstance()->clear();
        vexel::drawCachedShadow (g, path, juce::Colours::black.withAlpha (0.6f), 8, { 0, 3 }, "bench");
    }
}
BENCHMARK (shadowMiss)->Unit (benchmark::kMicrosecond);

// The same shadow rendered without the cache: by the soft-shadow blur and by juce::DropShadow.
// Arg 0 is a chip (96 x 22, radius 8), arg 1 a plate (682 x 150, radius 30).
juce::Path shadowShape (int which)
{
    juce::Path p;
    if (which == 0)
        p.addRoundedRectangle (20.0f, 20.0f, 96.0f, 22.0f, 5.0f);
    else
        p.addRoundedRectangle (40.0f, 40.0f, 682.0f, 150.0f, 18.0f);
    return p;
}

juce::Image shadowTarget (int which)
{
    return which == 0 ? juce::Image (juce::Image::ARGB, 140, 70, true)
                      : juce::Image (juce::Image::ARGB, 770, 260, true);
}

void softShadowRender (benchmark::State& state)
{
    const auto which = (int) state.range (0);
    const auto path = shadowShape (which);
    auto target = shadowTarget (which);
    const auto radius = which == 0 ? 8 : 30;
    for (auto _ : state)
        vexel::onyx::fillWithSoftShadows (
            target, {}, { { path, juce::Colours::black.withAlpha (0.6f), radius, { 0.0f, 3.0f } } }, {});
}
BENCHMARK (softShadowRender)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void juceDropShadowRender (benchmark::State& state)
{
    const auto which = (int) state.range (0);
    const auto path = shadowShape (which);
    auto target = shadowTarget (which);
    const auto radius = which == 0 ? 8 : 30;
    for (auto _ : state)
    {
        target.clear (target.getBounds());
        juce::Graphics g (target);
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), radius, { 0, 3 }).drawForPath (g, path);
    }
}
BENCHMARK (juceDropShadowRender)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

/** The product's knob size (90 x 120 pixels) on an image of the render scale. */
struct KnobFixture
{
    explicit KnobFixture (float s)
        : scale (s), image (juce::Image::ARGB, juce::roundToInt (90 * s), juce::roundToInt (120 * s), true)
    {
        vexel::Accent accent {};
        vexel::applySkin (vexel::Skin::onyx, accent);
        knob.setSize (90, 120);
    }

    void paint()
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paintEntireComponent (g, false);
    }

    float scale;
    juce::Image image;
    juce::AudioParameterFloat parameter { juce::ParameterID { "depth", 1 }, "Depth",
                                          juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f };
    vexel::Knob knob { parameter, nullptr, "Depth", vexel::Knob::Style::unipolar };
};

juce::MouseEvent knobEvent (vexel::Knob& knob, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob,
                             juce::Time(), { 45.0f, 60.0f }, juce::Time(), 1, true);
}

// One frame of a drag: the drag event sets the parameter, the knob repaints (dial, readout, caption;
// the cast shadow from the cache).
void knobRepaintWhileDragging (benchmark::State& state)
{
    KnobFixture f ((float) state.range (0));
    f.knob.mouseDown (knobEvent (f.knob, { 45.0f, 60.0f }));
    f.knob.mouseDrag (knobEvent (f.knob, { 45.0f, 56.0f }));
    int step = 0;
    for (auto _ : state)
    {
        // Up and down over 100 pixels, one pixel per frame: the value and its text change every time.
        const auto y = 56.0f - (float) std::abs ((step++ % 200) - 100);
        f.knob.mouseDrag (knobEvent (f.knob, { 45.0f, y }));
        f.paint();
    }
    f.knob.mouseUp (knobEvent (f.knob, { 45.0f, 56.0f }));
}
BENCHMARK (knobRepaintWhileDragging)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// The dial alone, its cast shadow found in the cache versus rendered each time.
void knobDial (benchmark::State& state, bool clearCache)
{
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (90 * scale), juce::roundToInt (90 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const juce::Point<float> centre (45.0f, 44.0f);
    const auto r = 64.0f * 0.5f / 1.45f;
    vexel::drawOnyxKnob (g, centre, r, 0.4f, true, 0.0f);
    for (auto _ : state)
    {
        if (clearCache)
            vexel::ShadowCache::getInstance()->clear();
        vexel::drawOnyxKnob (g, centre, r, 0.4f, true, 0.0f);
    }
}
BENCHMARK_CAPTURE (knobDial, shadowHit, false)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (knobDial, shadowMiss, true)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
