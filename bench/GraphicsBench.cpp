// Rendering costs of the onyx look: a full control plate at several render scales, and a cached
// drop shadow found versus rendered.

#include "framework/controls/OnyxPlate.h"
#include "framework/controls/ShadowCache.h"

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
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
