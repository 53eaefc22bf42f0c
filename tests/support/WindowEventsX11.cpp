// JUCE reads its X connection only when poll() says the socket has data; events that a round trip
// has already moved into Xlib's queue wait there for the next unrelated event. So the connection
// is synchronised and its queue handed to JUCE's own reader here, and the message queues are
// served without touching the X connection, so that no event is read behind the marker.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/support/WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>
// JUCE's own door to its run loop's descriptors, as its plug-in wrappers use it.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>
#include <memory>

namespace vornic::test
{
namespace
{
/** Runs every callback posted so far: ours goes to the back of the queue and the queue is served
    first in, first out. A hosted plug-in's descriptors are served too (its own JUCE registers them
    with the host's run loop); the host's X connection is not. */
void runPostedCallbacks (int xConnection)
{
    auto ran = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    // Each pass empties every queue it serves; the bound only stops a hang.
    for (int pass = 0; pass < 100000 && ! *ran; ++pass)
        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (fd != xConnection)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}
} // namespace

void deliverWindowEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto xConnection = display != nullptr ? ConnectionNumber (display) : -1;

    // Callbacks make requests, requests make events, events post callbacks: round after round
    // until a round trip finds no event waiting. The bound only stops a hang.
    for (int round = 0; round < 10000; ++round)
    {
        runPostedCallbacks (xConnection);
        if (display == nullptr)
            return;
        int waiting = 0;
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            XSync (display, False);
            waiting = XEventsQueued (display, QueuedAlready);
        }
        if (waiting == 0)
            return;
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (xConnection);
    }
}

} // namespace vornic::test
