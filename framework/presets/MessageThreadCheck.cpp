#include "framework/presets/MessageThreadCheck.h"

#include <juce_events/juce_events.h>

namespace vexel
{

MessageThreadCheck::MessageThreadCheck()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        noteMessageThread();
}

bool MessageThreadCheck::isMessageThread() const noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    return self != blockThread.load (std::memory_order_relaxed) && self == messageThread.load();
}

void MessageThreadCheck::noteMessageThread() noexcept
{
    messageThread.store (juce::Thread::getCurrentThreadId());
}

MessageThreadCheck::AudioBlock::AudioBlock (MessageThreadCheck& check) noexcept
    : owner (check), previous (check.blockThread.exchange (juce::Thread::getCurrentThreadId()))
{
}

MessageThreadCheck::AudioBlock::~AudioBlock()
{
    owner.blockThread.store (previous);
}

} // namespace vexel
