// Costs of the product editor: one display frame while audio plays (the display's refresh and its
// repaint at 100 and 200 percent), opening the editor up to its first painted frame, and the CPU
// the whole open editor takes in a real window while audio plays and after it stops.

#include "framework/controls/Palette.h"
#include "product/editor/KestroEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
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

// One 60 Hz frame of the display while audio plays: drain, pace, snapshot, and the repaint of the
// display area through the whole editor (frame and background from their caches, the traces).
void displayFrame (benchmark::State& state)
{
    const auto scale = (int) state.range (0);
    Playing audio;
    std::unique_ptr<juce::AudioProcessorEditor> base (audio.processor.createEditor());
    auto& editor = dynamic_cast<kestro::KestroEditor&> (*base);
    auto& screen = editor.getScreen();
    const auto area = screen.getDisplayArea() + screen.getPosition();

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
BENCHMARK (displayFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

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

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// The open editor in a real window (needs a display: run under xvfb-run) for ten seconds of wall
// time, audio fed in real time from its own thread (or stopped after two seconds); reports the message thread's CPU as
// a percentage of one core while the audio plays and after it stops.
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
        std::thread feeder (
            [&]
            {
                auto next = std::chrono::steady_clock::now();
                while (run.load())
                {
                    audio.playBlock();
                    next += std::chrono::microseconds ((long long) (1.0e6 * block / sampleRate));
                    std::this_thread::sleep_until (next);
                }
            });

        // Two seconds with audio; then, for the silent case, the host stops sending blocks.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);
        if (! playing)
        {
            run = false;
            feeder.join();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        }

        const auto start = threadCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10000);
        const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) * 0.001;
        const auto cpu = threadCpuSeconds() - start;

        run = false;
        if (feeder.joinable())
            feeder.join();
        editor->removeFromDesktop();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.SetIterationTime (wall);
    }
}
BENCHMARK (openEditorCpu)->Arg (1)->Arg (0)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
