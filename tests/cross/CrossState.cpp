// The built VST3 through JUCE's VST3 hosting, as a DAW keeps it in a project: writes the state of
// an instance set to vornic::cross::settings, or checks that a state written by the other
// platform's build restores every parameter exactly.
// Also compares two renders, and two pictures.
//   vornic_cross_state BUNDLE write STATE | check STATE | compare A.wav B.wav | compare-images A.png B.png
#include "tests/cross/CrossValues.h"
#include "tools/host/HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle)
{
    juce::String error;
    auto plugin = vornic::host::loadVst3 (bundle, 48000.0, 512, error);
    if (plugin == nullptr)
        std::cerr << "vornic_cross_state: " << error << "\n";
    return plugin;
}

bool applySettings (juce::AudioPluginInstance& plugin)
{
    for (const auto& s : vornic::cross::settings)
    {
        auto* p = vornic::host::findParameter (plugin, s.id);
        if (p == nullptr)
        {
            std::cerr << "vornic_cross_state: no parameter " << s.id << "\n";
            return false;
        }
        p->setValueNotifyingHost (p->getValueForText (s.text));
    }
    return true;
}

int write (const juce::File& bundle, const juce::File& target)
{
    auto plugin = load (bundle);
    if (plugin == nullptr || ! applySettings (*plugin))
        return 1;
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return target.replaceWithData (state.getData(), state.getSize()) ? 0 : 1;
}

int check (const juce::File& bundle, const juce::File& source)
{
    juce::MemoryBlock state;
    if (! source.loadFileAsData (state) || state.isEmpty())
    {
        std::cerr << "vornic_cross_state: cannot read " << source.getFullPathName() << "\n";
        return 1;
    }

    // What the settings mean in this build, against what the other build's state restores.
    auto expected = load (bundle);
    auto restored = load (bundle);
    if (expected == nullptr || restored == nullptr || ! applySettings (*expected))
        return 1;
    restored->setStateInformation (state.getData(), (int) state.getSize());

    int wrong = 0;
    for (const auto& s : vornic::cross::settings)
    {
        const auto want = vornic::host::findParameter (*expected, s.id)->getValue();
        auto* p = vornic::host::findParameter (*restored, s.id);
        const auto got = p->getValue();
        if (got != want)
        {
            std::cerr << s.id << ": restored " << p->getText (got, 64) << " (" << got << "), saved " << s.text << " ("
                      << want << ")\n";
            ++wrong;
        }
    }
    std::cout << (vornic::cross::settings.size() - (size_t) wrong) << " of " << vornic::cross::settings.size()
              << " parameters restored exactly\n";
    return wrong == 0 ? 0 : 1;
}

/** Prints the RMS of the difference over both files' length in dB relative to full scale, its
    peak, and the first file's RMS level (refused below -60 dB). */
int compare (const juce::File& a, const juce::File& b)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> ra (formats.createReaderFor (a)), rb (formats.createReaderFor (b));
    if (ra == nullptr || rb == nullptr)
    {
        std::cerr << "vornic_cross_state: cannot read " << (ra == nullptr ? a : b).getFullPathName() << "\n";
        return 1;
    }
    if (ra->lengthInSamples != rb->lengthInSamples || ra->numChannels != rb->numChannels ||
        ra->sampleRate != rb->sampleRate)
    {
        std::cerr << "vornic_cross_state: the files differ in length, channels or rate\n";
        return 1;
    }

    const auto length = (int) ra->lengthInSamples;
    const auto channels = (int) ra->numChannels;
    juce::AudioBuffer<float> ba (channels, length), bb (channels, length);
    ra->read (&ba, 0, length, 0, true, true);
    rb->read (&bb, 0, length, 0, true, true);

    double sum = 0.0, peak = 0.0, signal = 0.0;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double d = (double) ba.getSample (c, i) - (double) bb.getSample (c, i);
            sum += d * d;
            peak = std::max (peak, std::abs (d));
            signal += (double) ba.getSample (c, i) * (double) ba.getSample (c, i);
        }
    // Two silent files would match for nothing.
    const auto level = 10.0 * std::log10 (std::max (1.0e-30, signal / std::max (1.0, (double) length * channels)));
    if (level < -60.0)
    {
        std::cerr << "vornic_cross_state: " << a.getFullPathName() << " is nearly silent\n";
        return 1;
    }
    const auto rms = std::sqrt (sum / std::max (1.0, (double) length * channels));
    const auto db = rms > 0.0 ? 20.0 * std::log10 (rms) : -std::numeric_limits<double>::infinity();
    std::cout << "rms-difference-db " << (rms > 0.0 ? juce::String (db, 2) : juce::String ("-inf")) << " peak "
              << juce::String (peak, 12) << " signal-rms-db " << juce::String (level, 1) << "\n";
    return 0;
}
/** Prints, for two pictures of one size, the largest difference of any colour channel of any
    pixel (0 to 255), the mean over all channels and the share of pixels where some channel
    differs by more than 32. */
int compareImages (const juce::File& a, const juce::File& b)
{
    const auto ia = juce::ImageFileFormat::loadFrom (a), ib = juce::ImageFileFormat::loadFrom (b);
    if (! ia.isValid() || ! ib.isValid() || ia.getBounds() != ib.getBounds())
    {
        std::cerr << "vornic_cross_state: missing pictures or pictures of different sizes\n";
        return 1;
    }

    int largest = 0;
    double total = 0.0;
    long over = 0;
    for (int y = 0; y < ia.getHeight(); ++y)
        for (int x = 0; x < ia.getWidth(); ++x)
        {
            const auto pa = ia.getPixelAt (x, y), pb = ib.getPixelAt (x, y);
            const int d[] = { std::abs ((int) pa.getRed() - (int) pb.getRed()),
                              std::abs ((int) pa.getGreen() - (int) pb.getGreen()),
                              std::abs ((int) pa.getBlue() - (int) pb.getBlue()) };
            const auto m = std::max ({ d[0], d[1], d[2] });
            largest = std::max (largest, m);
            total += d[0] + d[1] + d[2];
            over += m > 32 ? 1 : 0;
        }
    const auto pixels = (double) ia.getWidth() * ia.getHeight();
    std::cout << "largest " << largest << " mean " << juce::String (total / (3.0 * pixels), 3) << " over32 "
              << juce::String (100.0 * (double) over / pixels, 3) << "%\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (args.size() == 3 && args[0] == "compare")
        return compare (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));
    if (args.size() == 3 && args[0] == "compare-images")
        return compareImages (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));
    if (args.size() == 3 && args[1] == "write")
        return write (cwd.getChildFile (args[0]), cwd.getChildFile (args[2]));
    if (args.size() == 3 && args[1] == "check")
        return check (cwd.getChildFile (args[0]), cwd.getChildFile (args[2]));

    std::cerr << "usage: vornic_cross_state BUNDLE write|check STATE\n"
                 "       vornic_cross_state compare A.wav B.wav\n"
                 "       vornic_cross_state compare-images A.png B.png\n";
    return 2;
}
