#include "tests/host/HostFixture.h"
#include "tests/support/AudioThreadGuard.h"
#include "tests/support/CallSites.h"
#include "tests/support/KnownJuceSites.h"

#include <atomic>
#include <cmath>
#include <thread>

// The real-time rules through the VST3 boundary: the guard counts inside the process, so the bundle's
// own copy of JUCE and everything it calls of ours is watched. The test's thread is armed only
// around the host's process calls; the calls the host itself makes there (JUCE's hosting code, in
// this program) are the host's business, everything in the bundle is checked.

using vornic::test::AudioThreadGuard;

namespace
{
std::string describeAll (const std::vector<vornic::test::CallSite>& sites)
{
    std::string text;
    for (const auto& site : sites)
        text += vornic::test::describe (site) + "\n";
    return text;
}

// The first frame outside the runtime libraries tells whose call it was.
bool madeByTheHost (const vornic::test::CallSite& site)
{
    for (const auto& module : site.modules)
        if (! vornic::test::isRuntimeModule (module))
            return module == "vornic_host_tests";
    return false;
}
} // namespace

TEST (HostedRealtime, noHeapCallOrWaitOfOursInTheBundleThroughAutomationModeAndLatencyChanges)
{
    if (! AudioThreadGuard::isLive())
        GTEST_SKIP() << "the real-time guard is not in this process";

    constexpr int blockSize = 256;
    constexpr int blocks = 2000;
    auto plugin = vornic::test::loadBuiltPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, blockSize);
    const auto& params = plugin->getParameters();

    std::atomic<bool> done { false };
    std::atomic<int> hostRounds { 0 };
    vornic::test::clearCallSites();

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (11);

            for (int block = 0; block < blocks; ++block)
            {
                while (hostRounds.load() < block / 8)
                    std::this_thread::yield();

                // Every parameter on its own slow sine: all modes, choices and switches, bypass too. The
                // host hands the values over inside the next process call.
                for (int i = 0; i < params.size(); ++i)
                {
                    const auto period = 40.0 + 13.0 * i;
                    params[i]->setValue (
                        (float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * block / period)));
                }
                for (int ch = 0; ch < 2; ++ch)
                    for (int s = 0; s < blockSize; ++s)
                        buffer.setSample (ch, s, random.nextFloat() - 0.5f);

                const AudioThreadGuard guard;
                plugin->processBlock (buffer, midi);
            }
            done = true;
        });

    // The host's message thread meanwhile saves the state and takes the latency reports that the mode
    // changes cause.
    while (! done.load())
    {
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        vornic::test::runMessagesFor (2);
        ++hostRounds;
    }
    audio.join();
    plugin->releaseResources();

    std::vector<vornic::test::CallSite> inBundle;
    for (const auto& site : vornic::test::recordedCallSites())
        if (! madeByTheHost (site))
            inBundle.push_back (site);

    const auto verdicts = vornic::test::judgeCallSites (inBundle, "juce::JuceVST3Component::process(");
    EXPECT_EQ (verdicts.oursCount, 0u) << describeAll (verdicts.ours);
    EXPECT_EQ (vornic::test::unrecordedCalls(), 0u);

    // JUCE's own calls were seen: the guard is watching the bundle.
    EXPECT_GE (verdicts.knownCount, (unsigned long) blocks) << describeAll (verdicts.known);
    vornic::test::clearCallSites();
}
