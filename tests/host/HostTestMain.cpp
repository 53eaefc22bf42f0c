#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // As DAWs do: a plug-in message thread writing to a pipe that is closing must not kill the host.
#ifdef SIGPIPE // Windows has no such signal
    std::signal (SIGPIPE, SIG_IGN);
#endif
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
