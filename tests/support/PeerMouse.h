#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornic::test
{

/** Mouse events for a window on the desktop, delivered through its peer as the windowing system
    would: they take the path they take in a host (hit testing, global mouse listeners, modal
    checks). */
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& windowToDriveThrough) : window (windowToDriveThrough) {}

    /** A mouse event at a point of a component inside the window. */
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        const auto position = window.getLocalPoint (&target, local).toFloat();
        // Far apart in time, so two clicks never make a double-click.
        eventTime += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                eventTime);
    }

private:
    juce::Component& window;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

} // namespace vornic::test
