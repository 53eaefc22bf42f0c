// Command-line renderer: runs audio through the built VST3 bundle exactly as a DAW would.
#include "tools/render/PresetQuery.h"
#include "tools/render/Renderer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>

namespace
{
// Zero gain is handled apart because the decibel conversion would return its finite floor of -100.
// A gain of 0.5 prints as "-6.0 dBFS".
juce::String levelText (float gain)
{
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : "-inf dBFS";
}
} // namespace

// Exit codes are 2 for bad arguments, 1 for a failed listing or render, and 0 otherwise. Errors go
// to stderr, keeping stdout for results.
int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    vornic::render::RenderOptions options;
    if (const auto error = vornic::render::parseRenderOptions (args, options); error.isNotEmpty())
    {
        std::cerr << "vornic-render: " << error << "\n\n" << vornic::render::renderUsage();
        return 2;
    }

    if (options.help)
    {
        std::cout << vornic::render::renderUsage();
        return 0;
    }

    // Answered before JUCE's message system is started and without calling the renderer.
    if (options.listPresets)
    {
        juce::String list, error;
        if (! vornic::render::PresetQuery::list (list, error))
        {
            std::cerr << "vornic-render: " << error << "\n";
            return 1;
        }
        std::cout << list;
        return 0;
    }

    // As DAWs do: a plug-in message thread writing to a pipe that is closing must not kill the host.
#ifdef SIGPIPE // Windows has no such signal
    std::signal (SIGPIPE, SIG_IGN);
#endif
    // Must outlive the render call, which runs the message loop on this thread to let the
    // plug-in's latency changes arrive.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = vornic::render::render (options);

    if (result.error.isNotEmpty())
    {
        std::cerr << "vornic-render: " << result.error << "\n";
        return 1;
    }

    // The rate is set in every result without an error, so this division relies on the return
    // above. 480 samples at 48 kHz give 10 ms.
    const auto latencyMs = 1000.0 * result.latencySamples / result.sampleRate;

    // A row label takes precedence over the quiet option: the row is printed either way.
    if (options.rowLabel.isNotEmpty())
    {
        // Padding only widens, so a label longer than 22 characters is kept whole and shifts its
        // columns.
        std::cout << options.rowLabel.paddedRight (' ', 22) << " | "
                  << (juce::String (latencyMs, 2) + " ms").paddedLeft (' ', 8) << " | "
                  << levelText (result.peak).paddedLeft (' ', 10) << " | "
                  << levelText (result.rms).paddedLeft (' ', 10) << " | "
                  << (juce::String (juce::roundToInt (result.realtimeFactor)) + "x").paddedLeft (' ', 6) << "\n";
        return 0;
    }

    if (! options.quiet)
    {
        for (auto& s : result.appliedSettings)
            std::cout << "  " << s << "\n";
        std::cout << "wrote " << options.output.getFullPathName() << "\n"
                  << "  latency " << result.latencySamples << " samples (" << juce::String (latencyMs, 2) << " ms)"
                  << ", peak " << levelText (result.peak) << ", RMS " << levelText (result.rms) << ", "
                  << juce::String (juce::roundToInt (result.realtimeFactor)) << "x realtime\n";
    }

    return 0;
}
