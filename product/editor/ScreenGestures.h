#pragma once

#include "product/dsp/KestroProcessor.h"

namespace kestro
{

/** What the display's depth handle writes: "depth" and, unless Sync is on, "rate", each inside a
    host change gesture. The gestures open with a drag's first movement (so a click leaves no empty
    step) and close when it ends or the display goes. Message thread only. */
class ScreenGestures
{
public:
    explicit ScreenGestures (KestroProcessor& processor);
    ~ScreenGestures();

    /** Opens the gestures of a drag: "depth", and "rate" unless synced; once per drag. */
    void begin();
    void end();

    void setDepth (float percent);

    /** Moves "rate" by octaves within its range, only while its own gesture is open and Sync is
        still off (Sync may flip in the middle of a drag). */
    void shiftRate (float octaves);

    /** A double-click: "depth" and, unless synced, "rate" back to their defaults, each in a gesture of its own. */
    void resetToDefaults();

private:
    static void set (juce::RangedAudioParameter& parameter, float realValue);

    KestroProcessor& processor;
    bool depthOpen = false;
    bool rateOpen = false;

    JUCE_DECLARE_NON_COPYABLE (ScreenGestures)
};

} // namespace kestro
