#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The embedded fonts and the rules that pick one for each kind of text. Heights are pixels of the
    design canvas. Message thread only. */
namespace vexel
{

enum class EmbeddedFont
{
    geistRegular,
    geistMedium,
    geistSemiBold,
    geistBold,
    geistExtraBold,
    interRegular,
    interMedium,
    interSemiBold,
    interBold,
    condensedMedium,
    condensedBold,
    sedgwick,
    sedgwickDisplay,
    count
};

/** Process-wide typefaces, each loaded from the embedded data the first time it is asked for.
    Lives until JUCE's shutdown deletes it; a later use (another plug-in instance in the same loaded
    library) creates it again. */
class FontCache : private juce::DeletedAtShutdown
{
public:
    ~FontCache() override;

    /** The typeface; with tabular, one whose digits advance by equal cells. */
    juce::Typeface::Ptr get (EmbeddedFont font, bool tabular = false);

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (FontCache, false)

private:
    FontCache() = default;

    std::array<juce::Typeface::Ptr, (size_t) EmbeddedFont::count> plain, tabularFaces;
};

/** JUCE 7 has no font options object: this is the one place that turns a typeface and a height
    into a juce::Font. */
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height);

/** Geist, weight 0 to 4 (Regular, Medium, SemiBold, Bold, ExtraBold). */
juce::Font geistFont (float height, int weight, bool tabular = false);

/** Inter, weight 0 to 3 (Regular, Medium, SemiBold, Bold); never smaller than 12.5. */
juce::Font interFont (float height, int weight);

/** Roboto Condensed: Bold above weight 3, Medium otherwise; drawn 1.355 times taller, slightly tracked. */
juce::Font condensedFont (float height, int weight, bool tabular = false);

/** Sedgwick Ave, or its Display cut. */
juce::Font graffitiFont (float height, bool display);

/** Running text: menus, alerts, buttons, the footer. */
juce::Font textFont (float height, int weight);

/** Small labels of the display. */
juce::Font labelFont (float height, int weight);

/** Numbers of readouts and value entry, with tabular figures. */
juce::Font readoutFont (float height, int weight);

/** A weight given as a CSS weight (400 regular ... 800 extra bold). */
juce::Font weightedFont (float height, float cssWeight);

} // namespace vexel
