#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace vexel
{

/** The three looks of the framework. Onyx has no menu text: only a product can force it. */
enum class Skin
{
    instrument = 0,
    studio = 1,
    onyx = 2
};

/** A product's accent colours. A fully transparent onLight means "derive it from primary". */
struct Accent
{
    juce::Colour primary, secondary, onLight, soft;
};

/** The named palette colours (pc::text, pc::well ...), numbered as other code refers to them. */
namespace pc
{
enum Id : int
{
    well = 0,
    background,
    raised,
    widget,
    surface,
    control,
    controlHover,
    line,
    lineStrong,
    lineFaint,
    lineMedium,
    text,
    textDim,
    textFaint,
    textMuted,
    danger,
    warning,
    signal,
    deep,
    bright,
    count
};
} // namespace pc

/** The colours every drawing routine reads. One per process, shared by all editors. */
struct Palette
{
    std::array<juce::Colour, pc::count> colours;
    bool isDark = true;
    Accent accent;
    Skin skin = Skin::studio;

    juce::Colour operator[] (pc::Id c) const noexcept { return colours[(size_t) c]; }
};

/** The process-wide palette; created with the studio colours on first use. Message thread only. */
Palette& currentPalette();

/** Palette colour shorthand for drawing code. */
inline juce::Colour paletteColour (pc::Id c)
{
    return currentPalette()[c];
}

/** A skin the product imposes over the user's choice (empty: the user's choice holds). Message thread only. */
std::optional<Skin>& forcedSkin();

/** The settings menu's name of a skin; empty for onyx, which has no menu entry. */
juce::String skinMenuText (Skin skin);

/** Rewrites the current palette for a skin. For onyx the caller's accent is replaced by the onyx accent. */
void applySkin (Skin skin, Accent& accent);

/** The accent colour that reads well on the current palette's surfaces. */
juce::Colour readableAccent();

/** The fill of a highlighted popup-menu row. */
juce::Colour menuHighlight();

/** Linear gradient from the accent's primary at from to its secondary at to, alphas scaled. */
juce::ColourGradient accentGradient (juce::Point<float> from, juce::Point<float> to, float alphaScale);

} // namespace vexel
