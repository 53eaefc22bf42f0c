// Rendering costs of the onyx look: a full control plate at several render scales, a cached drop
// shadow found versus rendered, and the soft-shadow blur next to JUCE's DropShadow, the peer it
// stands in for, on a chip and on a plate.

#include "framework/controls/OnyxPlate.h"
#include "framework/controls/ShadowCache.h"
#include "framework/controls/onyx/ShadowMask.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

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
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
