#pragma once

namespace vornic::test
{

/** Delivers everything the window system and the message queues hold, and returns once nothing
    more is on its way: every event the window system will send for what this process has asked so
    far has been read, and every callback posted before (also in a hosted plug-in's copy of JUCE)
    has run. Call it before taking a window down that still has reports in flight, and before
    reading a size that must have settled. */
void deliverWindowEvents();

} // namespace vornic::test
