#include "tests/support/WindowEvents.h"

#include "tests/support/MessageLoop.h"

#include <memory>

namespace vornic::test
{

void deliverWindowEvents()
{
    // Windows sends a child window's size changes synchronously and posts JUCE's callbacks to one
    // queue, first in, first out: once a callback posted now has run, every earlier one has.
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    runMessagesUntil ([&ran] { return *ran; });
}

} // namespace vornic::test
