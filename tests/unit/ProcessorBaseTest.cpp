/*
 * Drives a processor from outside, as a host would, to pin down its bus layouts, its identity
 * values and when a changed latency becomes visible. Mode changes go through the parameter, so the
 * calling thread decides the route: on the message thread a prepared processor reports at once,
 * while a change from elsewhere needs an audio block to pick it up and a message loop to publish
 * it. A small counting processor shows a similar hand-over for reset, which is only noted until a
 * block runs.
 */
#include "product/dsp/KestroProcessor.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// One bus each way. A disabled set still adds its bus, but with no channels.
Layout makeLayout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    Layout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

// Goes through the notifying setter, so parameter listeners run on the calling thread.
// getValueForText turns the display text into the 0 to 1 value that setValueNotifyingHost takes.
void setMode (kestro::KestroProcessor& p, const char* name)
{
    auto* mode = p.getParameterTree().getParameter ("mode");
    mode->beginChangeGesture();
    mode->setValueNotifyingHost (mode->getValueForText (name));
    mode->endChangeGesture();
}
} // namespace

TEST (ProcessorBase, busLayouts)
{
    kestro::KestroProcessor p;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    // Mono may widen to stereo but stereo is not folded down. Surround is refused even with equal
    // sides, so matching channel counts alone are not the rule.
    const Case cases[] = {
        { mono, mono, true },
        { stereo, stereo, true },
        { mono, stereo, true },
        { stereo, mono, false },
        { surround, surround, false },
        { stereo, surround, false },
        { juce::AudioChannelSet::disabled(), stereo, false },
    };

    for (auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (ProcessorBase, identityAndPrograms)
{
    kestro::KestroProcessor p;
    EXPECT_EQ (p.getName(), "Vornic Modulator");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getProductCodeWord(), "Kestro");
    // A ValueTree's type becomes its XML tag, so renaming it changes the root of any XML made from
    // this tree.
    EXPECT_EQ (p.getParameterTree().state.getType().toString(), "VEXEL_STATE");
}

TEST (ProcessorBase, modeChangeOnTheMessageThreadReportsLatencyAtOnceOnlyWhilePrepared)
{
    kestro::KestroProcessor p;

    setMode (p, "Vibrato");
    EXPECT_EQ (p.getLatencySamples(), 0) << "not prepared: nothing is reported";

    // Starting from a mode without latency means the 384 below can only come from the later
    // change.
    setMode (p, "Chorus");
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // No audio block runs between the change and the check.
    setMode (p, "Through-Zero");
    // 8 ms at 48000 Hz is 48000 * 0.008 = 384 samples.
    EXPECT_EQ (p.getLatencySamples(), 384);
    setMode (p, "Phaser");
    EXPECT_EQ (p.getLatencySamples(), 0);
    setMode (p, "Vibrato");
    EXPECT_EQ (p.getLatencySamples(), 384);

    p.releaseResources();
    setMode (p, "Flanger");
    EXPECT_EQ (p.getLatencySamples(), 384) << "released: the host is not told";
}

TEST (ProcessorBase, latencyIsEightMillisecondsRoundedAtThePreparedRate)
{
    kestro::KestroProcessor p;
    setMode (p, "Vibrato");
    EXPECT_EQ (p.getEffectLatencySamples(), 353); // 44100 before any prepare

    // 44100 * 0.008 is 352.8, so truncating would give 352 and fail; 22050 gives 176.4 and rounds
    // down. Prepare is repeated without a release, so each call must work the latency out again.
    for (auto [rate, samples] : { std::pair { 22050.0, 176 }, { 44100.0, 353 }, { 96000.0, 768 }, { 192000.0, 1536 } })
    {
        p.prepareToPlay (rate, 256);
        EXPECT_EQ (p.getLatencySamples(), samples) << rate;
    }
}

TEST (ProcessorBase, latencyChangeOnAnotherThreadIsNotReportedFromThatThread)
{
    kestro::KestroProcessor p;
    p.prepareToPlay (48000.0, 64);

    // Joined at once, so the change is complete before the check and the 0 is not a matter of
    // timing.
    std::thread other ([&p] { setMode (p, "Vibrato"); });
    other.join();
    EXPECT_EQ (p.getLatencySamples(), 0);

    // The audio thread declares it; the message thread reports it.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    std::thread audio ([&] { p.processBlock (buffer, midi); });
    audio.join();

    vornic::test::runMessagesUntil ([&p] { return p.getLatencySamples() == 384; });
    EXPECT_EQ (p.getLatencySamples(), 384);
}

namespace
{
// A product that records where its hooks run.
class CountingProduct : public vexel::VexelProcessor
{
public:
    // Inside the class, makeLayout means the static member, not the bus helper of the same name.
    // It must be static because it runs before the base is constructed.
    CountingProduct() : vexel::VexelProcessor (makeLayout(), "Test", {}, {}) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                            juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));
        return l;
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void prepareEffect (double, int) override {}
    void processEffect (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*) override {}
    void resetEffect() override
    {
        ++resets;
        resetThread = std::this_thread::get_id();
    }

    std::atomic<int> resets { 0 };
    // Not atomic, so read it only after joining the thread that wrote it.
    std::thread::id resetThread;
};
} // namespace

TEST (ProcessorBase, resetOnlyFlagsAndTheNextAudioBlockServesIt)
{
    CountingProduct p;
    p.prepareToPlay (48000.0, 128);
    // Prepare may reset too, so later counts are compared with this one and not with zero.
    const auto afterPrepare = p.resets.load();

    p.reset();
    p.reset();
    EXPECT_EQ (p.resets.load(), afterPrepare) << "reset() must not run DSP work on the calling thread";

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    // The second block shows that the first cleared the request; a flag left set would give two
    // resets.
    std::thread audio (
        [&]
        {
            p.processBlock (buffer, midi);
            p.processBlock (buffer, midi);
        });
    // Taken before the join, because a joined std::thread reports an empty id.
    const auto audioId = audio.get_id();
    audio.join();

    EXPECT_EQ (p.resets.load(), afterPrepare + 1) << "two requests before a block are served once";
    EXPECT_EQ (p.resetThread, audioId);
}
