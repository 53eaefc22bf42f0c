#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace vornic::test
{

/** Delivers messages until done() holds. The bound only keeps a broken build from hanging for
    ever: nothing is measured against it, so it is far longer than any loaded machine needs. */
inline bool runMessagesUntil (const std::function<bool()>& done, int boundMs = 60000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

/** Delivers messages for a while: only for checking that something does NOT happen, or to keep a
    message thread at work beside another thread for as long as that one runs. */
inline void runMessagesFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

} // namespace vornic::test
