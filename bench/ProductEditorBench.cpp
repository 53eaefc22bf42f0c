// Costs of the product editor: one display frame while audio plays (the display's refresh and its
// repaint at 100 and 200 percent), opening the editor up to its first painted frame, and the CPU
// the whole open editor takes in a real window while audio plays and after it stops.

#include "bench/HostMessageLoop.h"
#include "framework/controls/Palette.h"
#include "product/editor/KestroEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 400; // two host blocks per 60 Hz frame

struct Playing
{
    Playing()
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, block);
        processor.prepareToPlay (sampleRate, block);
        buffer.setSize (2, block);
    }

    void playBlock()
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* d = buffer.getWritePointer (ch);
            for (int i = 0; i < block; ++i)
                d[i] = 0.3f * (float) std::sin (0.0287 * (double) (position + i));
        }
        position += block;
        processor.processBlock (buffer, midi);
    }

    kestro::KestroProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    long long position = 0;
};

juce::Image paintAt (juce::Component& c, juce::Rectangle<int> area, int scale)
{
    juce::Image image (juce::Image::RGB, area.getWidth() * scale, area.getHeight() * scale, false);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale)
                        .translated (-area.getX() * (float) scale, -area.getY() * (float) scale));
    c.paintEntireComponent (g, false);
    return image;
}

// One 60 Hz frame of the display while audio plays: drain, pace, snapshot, and the repaint
// through the whole editor of what a scroll step invalidates (the traces' area: the cached
// backdrop copied, the traces stroked). Arguments: the scale, and 1 to repaint the whole display
// area with its frame instead (what a change of the background costs, less the backdrop's re-render).
void displayFrame (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    const auto whole = state.range (1) != 0;
    Playing audio;
    std::unique_ptr<juce::AudioProcessorEditor> base (audio.processor.createEditor());
    auto& editor = dynamic_cast<kestro::KestroEditor&> (*base);
    auto& screen = editor.getScreen();
    const auto area =
        editor.getLocalArea (&screen, whole ? screen.getDisplayArea().expanded (6) : screen.getScrollRepaintArea());

    juce::Image target (juce::Image::RGB, area.getWidth() * scale, area.getHeight() * scale, false);
    double now = 10.0;
    for (int i = 0; i < 240; ++i) // four seconds of history
    {
        audio.playBlock();
        audio.playBlock();
        screen.refresh (now += 1.0 / 60.0);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        audio.playBlock();
        audio.playBlock();
        state.ResumeTiming();

        screen.refresh (now += 1.0 / 60.0);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale ((float) scale)
                            .translated (-(float) area.getX() * (float) scale, -(float) area.getY() * (float) scale));
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, false);
    }
}
BENCHMARK (displayFrame)
    ->ArgNames ({ "scale", "whole" })
    ->Args ({ 1, 0 })
    ->Args ({ 2, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 2, 1 })
    ->Unit (benchmark::kMicrosecond);

// Construction to the first painted frame at 100 percent. The first run in the process is cold
// (fonts, shadows and look not yet made); the later ones are warm.
void openEditor (benchmark::State& state)
{
    kestro::KestroProcessor processor;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto image = paintAt (*editor, editor->getLocalBounds(), 1);
        benchmark::DoNotOptimize (image);
    }
}
BENCHMARK (openEditor)->Name ("openEditor/cold")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (openEditor)->Name ("openEditor/warm")->Unit (benchmark::kMillisecond);

// The open editor in a real window (needs a display: run under xvfb-run) for ten seconds of wall
// time, audio fed in real time from a thread of its own (or stopped after two seconds and
// settled). Reports the CPU of the whole process except that audio thread (the message thread
// and JUCE's timer thread) as a percentage of one core, while the audio plays and after it stops.
void openEditorCpu (benchmark::State& state)
{
    const auto playing = state.range (0) != 0;
    for (auto _ : state)
    {
        Playing audio;
        std::unique_ptr<juce::AudioProcessorEditor> editor (audio.processor.createEditor());
        editor->addToDesktop (0);
        editor->setVisible (true);
        std::atomic<bool> run { true };
        std::atomic<double> feederCpu { 0.0 };
        std::thread feeder (
            [&]
            {
                auto next = std::chrono::steady_clock::now();
                while (run.load())
                {
                    audio.playBlock();
                    feederCpu = vornic::bench::threadCpuSeconds();
                    next += std::chrono::microseconds ((long long) (1.0e6 * block / sampleRate));
                    std::this_thread::sleep_until (next);
                }
            });

        // Two seconds with audio; then, for the silent case, the host stops sending blocks and the
        // measurement begins once the trace has stopped and the meter has fallen to its floor
        // (at 15 dB a second from the tone's level, with the hold markers dropping after 1.5 s).
        vornic::bench::runHostMessageLoop (2000);
        if (! playing)
        {
            run = false;
            feeder.join();
            vornic::bench::runHostMessageLoop (5000);
        }

        const auto feederStart = feederCpu.load();
        const auto start = vornic::bench::processCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        vornic::bench::runHostMessageLoop (10000);
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
        const auto cpu = vornic::bench::processCpuSeconds() - start - (feederCpu.load() - feederStart);

        run = false;
        if (feeder.joinable())
            feeder.join();
        editor->removeFromDesktop();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.SetIterationTime (wall);
    }
}
BENCHMARK (openEditorCpu)->Arg (1)->Arg (0)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

// The peer: an empty opaque JUCE window of the editor's size over the same ten seconds, beside a
// processor as above (its own timer runs with or without an editor): what JUCE's per-window
// display-frame timer and the processor cost without the editor.
void emptyWindowCpu (benchmark::State& state)
{
    for (auto _ : state)
    {
        Playing idleProcessor;
        juce::Component window;
        window.setOpaque (true);
        window.setSize (820, 620);
        window.addToDesktop (0);
        window.setVisible (true);
        vornic::bench::runHostMessageLoop (1000);

        const auto start = vornic::bench::processCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        vornic::bench::runHostMessageLoop (10000);
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
        const auto cpu = vornic::bench::processCpuSeconds() - start;
        window.removeFromDesktop();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.SetIterationTime (wall);
    }
}
BENCHMARK (emptyWindowCpu)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
