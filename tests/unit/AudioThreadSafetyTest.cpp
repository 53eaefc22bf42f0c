#include "product/dsp/KestroProcessor.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/CallSites.h"
#include "tests/support/KnownJuceSites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The real-time rules checked where they matter: on a separate audio thread, with the host's
// automation delivered there before each block (as JUCE's VST3 wrapper does), while the message
// thread switches Match and Delta and a host thread saves the state.

using vornic::test::AudioThreadGuard;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** The host's hand-over of one automated value on the audio thread, as JUCE's VST3 wrapper does it
    before each block. JUCE's parameter then locks its listener list (and the parameter tree's
    adapter its own): those locks are JUCE's, known by this caller; anything else is ours. */
__attribute__ ((noinline)) void deliverAutomation (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (value);
    asm volatile("");
}

/** Every parameter on its own slow sine, so that each choice and switch takes every value and
    the modes (and with them the latency) change every few blocks. */
void automate (juce::AudioProcessor& p, int block)
{
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        const auto period = 40.0 + 13.0 * i;
        const auto value = 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * block / period);
        deliverAutomation (*params[i], (float) value);
    }
}

/** The calls recorded on the armed thread that are not JUCE's known ones, described; empty when none. */
std::string ourCallsOnTheAudioThread()
{
    const auto verdicts = vornic::test::judgeCallSites (vornic::test::recordedCallSites(), "deliverAutomation");
    std::string text;
    for (const auto& site : verdicts.ours)
        text += vornic::test::describe (site) + "\n";
    if (vornic::test::unrecordedCalls() > 0)
        text += std::to_string (vornic::test::unrecordedCalls()) + " calls at sites beyond the guard's table\n";
    return text;
}
} // namespace

TEST (AudioThreadSafety, noHeapCallOrWaitThroughEveryModeSwitchAutomationMatchDeltaAndStateSave)
{
    if (! AudioThreadGuard::isLive())
        GTEST_SKIP() << "the real-time guard is not in this process (sanitizer build)";

    kestro::KestroProcessor p;
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    vornic::test::clearCallSites();

    constexpr int blocks = 2000;
    constexpr int oversizedBlock = 1000; // longer than prepared: the one allowed allocation
    std::atomic<bool> done { false };
    std::atomic<int> messageRounds { 0 };
    long heapCalls = 0, waits = 0;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> storage (2, 2 * blockSize);
            juce::MidiBuffer midi;
            juce::Random random (5);

            for (int block = 0; block < blocks; ++block)
            {
                // Keep the message thread's switching interleaved with the blocks.
                while (messageRounds.load() < block / 4)
                    std::this_thread::yield();

                const auto n = block == oversizedBlock ? 2 * blockSize : blockSize;
                juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), 2, n);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);

                if (block == oversizedBlock)
                {
                    automate (p, block);
                    p.processBlock (buffer, midi);
                    continue;
                }

                AudioThreadGuard guard;
                automate (p, block);
                p.processBlock (buffer, midi);
                heapCalls += guard.heapCalls();
                waits += guard.blockingWaits();
            }
            done = true;
        });

    std::thread stateSaver (
        [&]
        {
            while (! done.load())
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);
            }
        });

    for (int round = 0; ! done.load(); ++round)
    {
        p.setMatchEnabled (round % 3 == 0);
        p.setDeltaEnabled (round % 5 == 1);
        if (round % 7 == 3)
            p.toggleMatchedBypass();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        ++messageRounds;
    }

    audio.join();
    stateSaver.join();
    p.releaseResources();

    EXPECT_EQ (heapCalls, 0) << ourCallsOnTheAudioThread();
    EXPECT_GT (waits, 0) << "JUCE's own listener locks went unseen: is the guard blind?";
    const auto ours = ourCallsOnTheAudioThread();
    EXPECT_TRUE (ours.empty()) << ours;
    vornic::test::clearCallSites();
}

// JUCE's MessageManager::existsAndIsCurrentThread() locks a mutex the message thread holds too.
// The processor's own listener used to ask it for every automated change and every latency change.
TEST (AudioThreadSafety, automationOnTheAudioThreadTakesNoLockAndTheMessageThreadStillDoesItsPart)
{
    if (! AudioThreadGuard::isLive())
        GTEST_SKIP() << "the real-time guard is not in this process (sanitizer build)";

    kestro::KestroProcessor p;
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    auto* mode = p.getParameterTree().getParameter ("mode");
    auto* depth = p.getParameterTree().getParameter ("depth");

    // A user holds the depth knob while the host automates it and switches to a mode with latency.
    depth->beginChangeGesture();

    const float latencyModes[] = { mode->getValueForText ("Vibrato"), mode->getValueForText ("Through-Zero") };

    long heapCalls = -1;
    vornic::test::clearCallSites();
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;

            AudioThreadGuard guard;
            for (int block = 0; block < 8; ++block)
            {
                deliverAutomation (*depth, (float) block / 8.0f);
                deliverAutomation (*mode, latencyModes[block / 4]);
                p.processBlock (buffer, midi);
            }
            heapCalls = guard.heapCalls();
        });
    audio.join();
    depth->endChangeGesture();

    EXPECT_EQ (heapCalls, 0);
    const auto ours = ourCallsOnTheAudioThread();
    EXPECT_TRUE (ours.empty()) << ours;
    vornic::test::clearCallSites();
    EXPECT_FALSE (p.getUndoManager().canUndo()) << "the host's changes are not the user's undo steps";

    // The message thread reports the latency the audio thread declared...
    for (int i = 0; i < 400 && p.getLatencySamples() != 384; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (p.getLatencySamples(), 384);

    // ...and still turns a gesture into an undo step and a mode change into a latency report at once.
    depth->beginChangeGesture();
    depth->setValueNotifyingHost (0.9f);
    depth->endChangeGesture();
    EXPECT_TRUE (p.getUndoManager().canUndo());

    mode->beginChangeGesture();
    mode->setValueNotifyingHost (mode->getValueForText ("Chorus"));
    mode->endChangeGesture();
    EXPECT_EQ (p.getLatencySamples(), 0);
    p.releaseResources();
}
