#include "tests/support/DelayEffect.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// The audio thread runs while a host automation thread flips "bypass", another thread asks for
// resets and moves the product's latency, a meter thread drains the output meter and this (the
// message) thread works the editor's switches. Run under ThreadSanitizer it proves the
// cross-thread traffic is race-free; on its own it proves the output stays finite throughout.
TEST (AudioPathConcurrency, audioThreadRunsCleanWhileOtherThreadsWorkTheSwitches)
{
    vornic::test::DelayEffect fx;
    vornic::test::TestPlayHead head;
    fx.setPlayHead (&head);
    fx.latency = 384;
    fx.wetGain = 0.5f;
    fx.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<bool> allFinite { true };
    std::atomic<long> blocks { 0 };
    std::atomic<long> meterSamples { 0 };
    std::atomic<long> flips { 0 }, restarts { 0 }, meterReads { 0 }, switches { 0 };

    // Paced by the audio thread's progress rather than by the clock: each other thread acts once
    // every few blocks, however fast or slow the machine runs them.
    const auto waitForBlocks = [&] (long& seen, long stride)
    {
        while (running.load() && blocks.load() < seen + stride)
            std::this_thread::yield();
        seen = blocks.load();
        return running.load();
    };

    // The audio thread runs a fixed number of blocks, and then on until every other thread has
    // had its turns; the second bound only stops a hang.
    constexpr long audioBlocks = 3000;
    constexpr long turns = 50;
    const auto othersDone = [&] {
        return flips.load() >= turns && restarts.load() >= turns && meterReads.load() >= turns &&
               switches.load() >= turns;
    };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::int64 n = 0;
            while (blocks.load() < audioBlocks || (! othersDone() && blocks.load() < 1000 * audioBlocks))
            {
                for (int i = 0; i < 256; ++i, ++n)
                {
                    const auto x = (float) std::sin ((double) n * 0.05);
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, -x);
                }

                if (blocks.load() % 97 == 0)
                    buffer.setSample (0, 11, std::nanf (""));

                fx.processBlock (buffer, midi);
                head.position = n;
                fx.clockMs = fx.clockMs.load() + 256.0 / 48.0;

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            allFinite = false;

                blocks.fetch_add (1);
            }
            running = false;
        });

    std::thread automation (
        [&]
        {
            auto on = false;
            for (long seen = 0; waitForBlocks (seen, 1);)
            {
                on = ! on;
                fx.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
                flips.fetch_add (1);
            }
        });

    std::thread control (
        [&]
        {
            auto i = 0;
            for (long seen = 0; waitForBlocks (seen, 2);)
            {
                fx.reset();
                fx.latency = (++i % 3 == 0) ? 0 : 384;
                restarts.fetch_add (1);
            }
        });

    std::thread meter (
        [&]
        {
            auto& source = fx.getOutputMeter();
            while (running.load())
            {
                for (int ch = 0; ch < source.getChannelCount(); ++ch)
                {
                    const auto reading = source.read (ch);
                    meterSamples.fetch_add (reading.sampleCount);
                }
                meterReads.fetch_add (1);
                std::this_thread::yield();
            }
        });

    auto step = 0;
    for (long seen = 0; waitForBlocks (seen, 1);)
    {
        ++step;
        fx.setDeltaEnabled (step % 2 == 0);
        fx.setMatchEnabled (step % 3 == 0);
        if (step % 5 == 0)
            fx.toggleMatchedBypass();
        (void) fx.getMatchGainDb();
        switches.fetch_add (1);
    }

    for (auto* thread : { &audio, &automation, &control, &meter })
        thread->join();

    EXPECT_TRUE (allFinite.load());
    EXPECT_TRUE (othersDone()) << flips.load() << " " << restarts.load() << " " << meterReads.load() << " "
                               << switches.load();
    EXPECT_GT (meterSamples.load(), 0);
    EXPECT_TRUE (std::isfinite (fx.getMatchGainDb()));
}
