#include "tools/render/RenderOptions.h"

#include "tools/host/HostedPlugin.h"

namespace vornic::render
{

juce::String renderUsage()
{
    return "usage: vornic-render [options] [id=value ...]\n"
           "  --out FILE        output WAV file (required); replaced only when the render succeeds\n"
           "  --in FILE         input WAV, AIFF or FLAC file (default: a built-in demo signal)\n"
           "  --plugin PATH     VST3 bundle (default: the installed one)\n"
           "  --rate HZ         sample rate of the demo signal (default 48000)\n"
           "  --block N         block size (default 512)\n"
           "  --tail SECONDS    extra time rendered after the input (default: the plug-in's tail)\n"
           "  --seconds S       length of the demo signal (default 8)\n"
           "  --preset NAME     load a factory or user preset first; settings then change it\n"
           "  --list-presets    list the factory and user presets and exit\n"
           "  --row LABEL       print a table row: label, latency, peak, RMS, realtime factor\n"
           "  --quiet           print nothing but errors (and the row)\n"
           "  id=value          a parameter in its own units, as typed in the plug-in: mode=Flanger rate=2.5\n"
           "                    centre=1.2k delay=8ms feedback=-40 sync=on note=1/8D\n";
}

namespace
{
bool readNumber (const juce::String& text, double minimum, double maximum, double& out)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;

    out = trimmed.getDoubleValue();
    return std::isfinite (out) && out >= minimum && out <= maximum;
}
} // namespace

juce::String parseRenderOptions (const juce::StringArray& args, RenderOptions& o)
{
    o.plugin = vornic::host::installedBundle();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto needValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        juce::String value;
        double number = 0.0;

        if (arg == "--help" || arg == "-h")
            o.help = true;
        else if (arg == "--quiet")
            o.quiet = true;
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--preset")
        {
            if (! needValue (value) || value.trim().isEmpty())
                return "--preset needs a preset name";
            o.preset = value;
        }
        else if (arg == "--out" || arg == "--in" || arg == "--plugin")
        {
            if (! needValue (value) || value.isEmpty())
                return arg + " needs a path";
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            (arg == "--out" ? o.output : arg == "--in" ? o.input : o.plugin) = file;
        }
        else if (arg == "--rate")
        {
            if (! needValue (value) || ! readNumber (value, 8000.0, 384000.0, number))
                return "--rate needs a sample rate from 8000 to 384000";
            o.sampleRate = number;
            o.sampleRateGiven = true;
        }
        else if (arg == "--block")
        {
            if (! needValue (value) || ! readNumber (value, 1.0, 65536.0, number) || number != std::floor (number))
                return "--block needs a whole number from 1 to 65536";
            o.blockSize = static_cast<int> (number);
        }
        else if (arg == "--tail")
        {
            if (! needValue (value) || ! readNumber (value, 0.0, 600.0, number))
                return "--tail needs seconds from 0 to 600";
            o.tailSeconds = number;
        }
        else if (arg == "--seconds")
        {
            if (! needValue (value) || ! readNumber (value, 0.01, 600.0, number))
                return "--seconds needs seconds from 0.01 to 600";
            o.demoSeconds = number;
        }
        else if (arg == "--row")
        {
            if (! needValue (value))
                return "--row needs a label";
            o.rowLabel = value;
        }
        else if (arg.startsWith ("-"))
            return "unknown option " + arg;
        else if (arg.containsChar ('='))
        {
            const auto id = arg.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto text = arg.fromFirstOccurrenceOf ("=", false, false).trim();
            if (id.isEmpty())
                return "a setting needs an id before '=': " + arg;
            if (! o.settingOrder.contains (id))
                o.settingOrder.add (id);
            o.settings.set (id, text);
        }
        else
            return "unexpected argument " + arg + " (settings are written id=value)";
    }

    if (! o.help && ! o.listPresets && o.output == juce::File())
        return "--out is required";

    return {};
}

} // namespace vornic::render
