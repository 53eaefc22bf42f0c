#pragma once

#include "product/editor/ScreenAxis.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro
{

/** What the backdrop shows: the plot, the snapshot, the time axis's width, the handle's state
    and place (display-area coordinates) and the note names for a synced rate caption. */
struct BackdropView
{
    ScreenPlot plot;
    const ScreenParams& snapshot;
    double windowSeconds;
    bool hot, dragging;
    juce::Point<float> handle;
    const juce::StringArray& noteNames;
};

/** Everything of the display that does not scroll, in one opaque image in device pixels, the frame
    margin included: the bezel and glass, the sweep range band, the value and time grids with their
    labels, the mode's reference line, and the depth handle with the bracket of one sweep cycle.
    Rebuilt only when what it shows changes (the handle's place while dragging follows the
    snapshot's depth). */
class ScreenBackdrop
{
public:
    /** Brings the image up to date with view at scale; true when it was drawn again. */
    bool update (const BackdropView& view, float scale);

    const juce::Image& getImage() const noexcept { return backdropImage; }

private:
    const juce::Image& frameImageFor (juce::Rectangle<int> area, float scale);
    static void paintBackground (juce::Graphics& g, const BackdropView& view);

    // The bezel around the plot, and what it was drawn for.
    juce::Image frameImage;
    juce::Point<int> frameSize;
    float frameScale = 0.0f;

    juce::Image backdropImage;
    struct Key
    {
        juce::Rectangle<int> area;
        float scale = 0.0f;
        bool hot = false, dragging = false;
        double windowSeconds = 0.0;
        ScreenAxis axis;
        ScreenParams snapshot;
        bool operator== (const Key& o) const noexcept;
    } drawnFor;
};

} // namespace kestro
