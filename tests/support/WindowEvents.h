#pragma once

namespace vornic::test
{

/** Delivers everything the window system and the message queues hold, and returns once nothing
    more is on its way: every event the window system will send for what this program's JUCE has
    asked so far has been read, and every callback posted before has run, in a hosted plug-in's
    copy of JUCE too (whose own X connection is served as it stands, not synchronised). Call it
    before taking a window down that still has reports in flight, and before reading a size that
    must have settled. */
void deliverWindowEvents();

} // namespace vornic::test
