// The finished editor in a real window (under Xvfb): how often the window paints while audio plays,
// and that it stops painting once the audio has stopped and the display and meter have settled.

#include "product/editor/KestroEditor.h"
#include "tests/support/HostWindow.h"
#include "tests/support/KestroHarness.h"

#include <gtest/gtest.h>

namespace
{
using vornic::test::HostWindow;
using vornic::test::KestroHarness;

/** A transparent layer over the whole editor that lets the mouse through: JUCE paints it whenever
    it paints any part of the window, so it counts the window's paints. */
struct PaintProbe final : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

struct EditorWindowRig
{
    EditorWindowRig() : harness (48000.0, 256, 2)
    {
        harness.prepare();
        editor.reset (harness->createEditor());
        window = std::make_unique<HostWindow> (*editor);
        probe.setBounds (editor->getLocalBounds());
        editor->addAndMakeVisible (probe);
    }

    ~EditorWindowRig()
    {
        editor->removeChildComponent (&probe);
        window = nullptr;
    }

    /** Delivers messages for a while; with audio, feeds it in real time between them. */
    void run (int milliseconds, bool withAudio)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (auto now = start; now - start < milliseconds; now = juce::Time::getMillisecondCounterHiRes())
        {
            vornic::test::runMessagesFor (4);
            if (! withAudio)
                continue;
            const auto due = (long long) ((juce::Time::getMillisecondCounterHiRes() - audioStart) * 48.0);
            if (due > played)
            {
                harness.run (due - played, quiet);
                played = due;
            }
        }
    }

    KestroHarness harness;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    PaintProbe probe;
    // About -50 dBFS: the meter shows it and falls below its floor soon after the audio stops.
    KestroHarness::Signal quiet = KestroHarness::sine (220.0, 48000.0, 0.003f);
    double audioStart = juce::Time::getMillisecondCounterHiRes();
    long long played = 0;
};

TEST (KestroEditorWindowTest, PaintsAtMostSixtyTimesASecondWhilePlayingAndNotAtAllOnceSettled)
{
    EditorWindowRig rig;
    rig.audioStart = juce::Time::getMillisecondCounterHiRes();
    rig.run (1000, true);

    rig.probe.paints = 0;
    rig.run (500, true);
    const auto whilePlaying = rig.probe.paints;
    EXPECT_GT (whilePlaying, 0) << "the display scrolls and the meter moves";
    // Frames at least 13.3 ms apart (see FramePacer), whatever the display's own rate.
    EXPECT_LE (whilePlaying, 40);

    // The host stops: the trace stops within 0.4 s, the meter falls below its floor and its hold
    // markers drop within 1.5 s.
    rig.run (2500, false);
    rig.probe.paints = 0;
    rig.run (1000, false);
    EXPECT_EQ (rig.probe.paints, 0) << "an idle editor paints nothing";
}

} // namespace
