// Cost of the whole processBlock per mode at 48 kHz stereo, next to juce::dsp::Chorus and
// juce::dsp::Phaser, with a ratio summary at the end.
//
//   vornic_bench                                  wall-clock table and ratios
//   valgrind --tool=callgrind --instr-atstart=no vornic_bench --instructions=<case>/<block>
//                                                 instructions for one second of audio (48000 frames)
//   vornic_bench --list                           the case names
//   vornic_bench --summarise=FILE                 the ratio summary for counted instructions, from
//                                                 lines "case<TAB>block<TAB>instructions per frame"

#include "product/dsp/KestroProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int inputLength = 1 << 16;

/** Two channels of band-limited noise at about -10 dBFS, with some low-frequency movement. */
const std::vector<std::vector<float>>& testInput()
{
    static const auto input = []
    {
        std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) inputLength));
        juce::Random random (42);
        for (auto& channel : channels)
        {
            auto lowpass = 0.0f;
            for (size_t i = 0; i < channel.size(); ++i)
            {
                lowpass += (random.nextFloat() * 2.0f - 1.0f - lowpass) * 0.3f;
                channel[i] = 0.5f * lowpass + 0.1f * std::sin (0.01f * (float) i);
            }
        }
        return channels;
    }();
    return input;
}

/** One thing to measure: prepared once, then fed block after block. */
class Subject
{
public:
    virtual ~Subject() = default;
    virtual void prepare (int blockSize) = 0;
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;

    /** Under callgrind a second of audio takes about a minute: the plug-in would take that stall
        for a gap in the host's calls and restart, so counted runs are marked as offline. */
    virtual void runOffline() {}
};

struct PluginSettings
{
    kestro::Mode mode = kestro::Mode::chorus;
    int voices = 1;
    float drift = 0.0f;
    float feedback = 0.0f;
    int stagesIndex = 1;
    bool match = false;
};

class PluginSubject : public Subject
{
public:
    explicit PluginSubject (PluginSettings s) : settings (s) {}

    void prepare (int blockSize) override
    {
        processor = std::make_unique<kestro::KestroProcessor>();
        auto& p = *processor;
        set (p.mode, (float) settings.mode);
        set (p.voices, (float) settings.voices);
        set (p.drift, settings.drift);
        set (p.feedback, settings.feedback);
        set (p.stages, (float) settings.stagesIndex);
        set (p.depth, 70.0f);
        set (p.rate, 0.8f);
        p.setMatchEnabled (settings.match);
        p.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
    }

    void process (juce::AudioBuffer<float>& buffer) override { processor->processBlock (buffer, midi); }

    void runOffline() override { processor->setNonRealtime (true); }

private:
    template <typename Param>
    static void set (Param* param, float value)
    {
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    PluginSettings settings;
    std::unique_ptr<kestro::KestroProcessor> processor;
    juce::MidiBuffer midi;
};

template <typename Effect>
class JuceSubject : public Subject
{
public:
    void prepare (int blockSize) override
    {
        effect = std::make_unique<Effect>();
        effect->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        effect->setRate (0.8f);
        effect->setDepth (0.7f);
        effect->setMix (0.5f);
        if constexpr (std::is_same_v<Effect, juce::dsp::Chorus<float>>)
        {
            effect->setCentreDelay (7.0f);
            effect->setFeedback (0.0f);
        }
        else
        {
            effect->setCentreFrequency (800.0f);
            effect->setFeedback (0.6f);
        }
    }

    void process (juce::AudioBuffer<float>& buffer) override
    {
        // The plug-in's block runs with denormals flushed; so does the peer.
        juce::ScopedNoDenormals noDenormals;
        juce::dsp::AudioBlock<float> block (buffer);
        effect->process (juce::dsp::ProcessContextReplacing<float> (block));
    }

private:
    std::unique_ptr<Effect> effect;
};

enum class Input
{
    music,
    silenceAfterLoud // half a second of loud noise, then silence: the decay must not turn denormal
};

struct Case
{
    std::string name;
    std::function<std::unique_ptr<Subject>()> make;
    Input input = Input::music;
};

std::vector<Case> allCases()
{
    using kestro::Mode;
    const auto plugin = [] (PluginSettings s) { return [s] { return std::make_unique<PluginSubject> (s); }; };

    std::vector<Case> cases {
        { "juce Chorus", [] { return std::make_unique<JuceSubject<juce::dsp::Chorus<float>>>(); } },
        { "juce Phaser", [] { return std::make_unique<JuceSubject<juce::dsp::Phaser<float>>>(); } },
    };

    for (const auto match : { false, true })
    {
        const std::string suffix = match ? " match" : "";
        for (int v = 1; v <= 4; ++v)
            cases.push_back ({ "Chorus " + std::to_string (v) + "v drift" + suffix,
                               plugin ({ Mode::chorus, v, 40.0f, 0.0f, 1, match }) });
        cases.push_back ({ "Flanger fb" + suffix, plugin ({ Mode::flanger, 1, 0.0f, 70.0f, 1, match }) });
        cases.push_back ({ "Phaser 12 fb" + suffix, plugin ({ Mode::phaser, 1, 0.0f, 60.0f, 4, match }) });
        cases.push_back ({ "Vibrato" + suffix, plugin ({ Mode::vibrato, 1, 0.0f, 0.0f, 1, match }) });
        cases.push_back ({ "Through-Zero fb" + suffix, plugin ({ Mode::throughZero, 1, 0.0f, 60.0f, 1, match }) });
    }

    cases.push_back (
        { "Flanger fb95 silence", plugin ({ Mode::flanger, 1, 0.0f, 95.0f, 1, false }), Input::silenceAfterLoud });
    cases.push_back ({ "Flanger fb95 loud", plugin ({ Mode::flanger, 1, 0.0f, 95.0f, 1, false }) });
    cases.push_back (
        { "Phaser fb95 silence", plugin ({ Mode::phaser, 1, 0.0f, 95.0f, 4, false }), Input::silenceAfterLoud });
    cases.push_back ({ "Phaser fb95 loud", plugin ({ Mode::phaser, 1, 0.0f, 95.0f, 4, false }) });
    return cases;
}

/** Feeds blocks of the test input; keeps the read position across calls. */
class Feeder
{
public:
    Feeder (int blockSize, Input kind) : buffer (2, blockSize), input (kind) {}

    juce::AudioBuffer<float>& next()
    {
        const auto& source = testInput();
        const auto n = buffer.getNumSamples();
        if (position + n > inputLength)
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            if (input == Input::music || ! pastLoudPart)
                buffer.copyFrom (ch, 0, source[(size_t) ch].data() + position, n);
            else
                buffer.clear (ch, 0, n);
            // Full-scale for the loud part.
            if (input == Input::silenceAfterLoud && ! pastLoudPart)
                buffer.applyGain (ch, 0, n, 2.0f);
        }
        position += n;
        return buffer;
    }

    /** Runs the loud part (half a second) of a silence case, untimed. */
    void excite (Subject& subject)
    {
        for (int done = 0; done < (int) sampleRate / 2; done += buffer.getNumSamples())
            subject.process (next());
        pastLoudPart = true;
    }

private:
    juce::AudioBuffer<float> buffer;
    Input input;
    int position = 0;
    bool pastLoudPart = false;
};

/** Brings a subject to the state that is measured: past the start-up fades, or rung out after
    loud feedback for the silence cases. */
void warmUp (Subject& subject, Feeder& feeder, Input input)
{
    if (input == Input::silenceAfterLoud)
        feeder.excite (subject);
    else
        for (int i = 0; i < 50; ++i)
            subject.process (feeder.next());
}

void runCase (benchmark::State& state, const Case& c)
{
    const auto blockSize = (int) state.range (0);
    auto subject = c.make();
    subject->prepare (blockSize);
    Feeder feeder (blockSize, c.input);
    warmUp (*subject, feeder, c.input);

    for (auto _ : state)
    {
        auto& buffer = feeder.next();
        subject->process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns/frame"] =
        benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

using CostTable = std::map<std::string, std::map<std::string, double>>; // case -> block -> cost per frame

/** Console output plus a copy of each result for the ratio summary. */
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
            {
                const auto frames = (double) run.iterations * std::stod (run.run_name.args);
                nsPerFrame[run.run_name.function_name][run.run_name.args] =
                    run.GetAdjustedCPUTime() * (double) run.iterations / frames;
            }
    }

    CostTable nsPerFrame;
};

/** The table and the target ratios, for wall-clock costs (ns per frame, with the realtime factor)
    or for counted instructions per frame. */
void printSummary (const CostTable& t, bool wallClock)
{
    const auto get = [&] (const std::string& name, const std::string& block)
    {
        const auto c = t.find (name);
        return c == t.end() || c->second.count (block) == 0 ? 0.0 : c->second.at (block);
    };

    std::printf ("\n%-26s %6s %12s %10s %14s %14s\n", "case", "block", wallClock ? "ns/frame" : "instr/frame",
                 wallClock ? "realtime" : "", "x juce Chorus", "x juce Phaser");
    for (const auto& [name, blocks] : t)
        for (const auto& [block, cost] : blocks)
        {
            const auto realtime = wallClock ? std::to_string ((int) (1.0e9 / (cost * sampleRate))) : std::string();
            std::printf ("%-26s %6s %12.1f %10s %14.2f %14.2f\n", name.c_str(), block.c_str(), cost, realtime.c_str(),
                         cost / get ("juce Chorus", block), cost / get ("juce Phaser", block));
        }

    std::printf ("\nTargets (512-sample blocks unless noted):\n");
    const auto chorus1 = get ("Chorus 1v drift", "512");
    std::printf ("  Chorus 1 voice / juce Chorus            %.2f (target <= 1)\n",
                 chorus1 / get ("juce Chorus", "512"));
    for (int v = 2; v <= 4; ++v)
        std::printf ("  Chorus each voice beyond one, %dv         %.2f of one voice (target <= 0.25)\n", v,
                     (get ("Chorus " + std::to_string (v) + "v drift", "512") - chorus1) / (v - 1) / chorus1);
    std::printf ("  Phaser 12 stages / juce Phaser (6)      %.2f (target <= 1)\n",
                 get ("Phaser 12 fb", "512") / get ("juce Phaser", "512"));

    auto worst = 0.0;
    std::string worstName;
    for (const auto* name : { "Chorus 4v drift", "Flanger fb", "Phaser 12 fb", "Vibrato", "Through-Zero fb" })
        if (get (name, "512") > worst)
        {
            worst = get (name, "512");
            worstName = name;
        }
    std::printf ("  most expensive mode (%s) / juce Chorus   %.2f (target <= 2.5)\n", worstName.c_str(),
                 worst / get ("juce Chorus", "512"));
    std::printf ("  Match on adds, %-26s %.0f %% (target <= 15 %%)\n", worstName.c_str(),
                 100.0 * (get (worstName + " match", "512") / worst - 1.0));
    for (const auto* name : { "Chorus 1v drift", "Chorus 4v drift", "Flanger fb", "Vibrato", "Through-Zero fb" })
        std::printf ("  Match on adds, %-26s %.0f %%\n", name,
                     100.0 * (get (std::string (name) + " match", "512") / get (name, "512") - 1.0));
    for (const auto& [name, blocks] : t)
        if (blocks.count ("64") && blocks.count ("512"))
            std::printf ("  64 / 512 per frame, %-22s %.2f (target <= 1.15)\n", name.c_str(),
                         blocks.at ("64") / blocks.at ("512"));
    for (const auto* mode : { "Flanger", "Phaser" })
        std::printf ("  %s fb95: silence after loud / loud     %.2f (target about 1)\n", mode,
                     get (std::string (mode) + " fb95 silence", "512") /
                         get (std::string (mode) + " fb95 loud", "512"));
}

/** The ratio summary of instruction counts gathered by scripts/count-instructions.sh. */
int summariseCounts (const std::string& path)
{
    std::ifstream file (path);
    if (! file)
    {
        std::fprintf (stderr, "cannot read %s\n", path.c_str());
        return 1;
    }

    CostTable counts;
    std::string name, block, count;
    while (std::getline (file, name, '\t') && std::getline (file, block, '\t') && std::getline (file, count))
        counts[name][block] = std::stod (count);

    printSummary (counts, false);
    return 0;
}

/** One second of audio of one case between callgrind's start and stop marks. */
int countInstructions (const std::string& selection)
{
    const auto slash = selection.rfind ('/');
    const auto name = selection.substr (0, slash);
    const auto blockSize = slash == std::string::npos ? 512 : std::stoi (selection.substr (slash + 1));

    for (const auto& c : allCases())
        if (c.name == name)
        {
            auto subject = c.make();
            subject->prepare (blockSize);
            subject->runOffline();
            Feeder feeder (blockSize, c.input);
            warmUp (*subject, feeder, c.input);

            CALLGRIND_ZERO_STATS;
            CALLGRIND_START_INSTRUMENTATION;
            for (int done = 0; done < (int) sampleRate; done += blockSize)
                subject->process (feeder.next());
            CALLGRIND_STOP_INSTRUMENTATION;
            return 0;
        }

    std::fprintf (stderr, "unknown case %s\n", name.c_str());
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--list")
        {
            for (const auto& c : allCases())
                std::printf ("%s\n", c.name.c_str());
            return 0;
        }
        if (arg.rfind ("--instructions=", 0) == 0)
            return countInstructions (arg.substr (15));
        if (arg.rfind ("--summarise=", 0) == 0)
            return summariseCounts (arg.substr (12));
    }

    const auto cases = allCases();
    for (const auto& c : cases)
        benchmark::RegisterBenchmark (c.name.c_str(), [&c] (benchmark::State& s) { runCase (s, c); })
            ->Arg (64)
            ->Arg (512);

    benchmark::Initialize (&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    printSummary (reporter.nsPerFrame, true);
    benchmark::Shutdown();
    return 0;
}
