#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace vexel
{

/** Answers "is this the message thread?" for the processor's callbacks without asking JUCE each
    time. JUCE 7's MessageManager::isThisTheMessageThread() locks a mutex that the message thread
    takes too, and a host's automation reaches the processor's parameter listener on the audio
    thread for every change, before the block runs: asking there would let the audio thread wait.

    The answer compares thread ids, lock-free and allocation-free, from any thread:
    - the thread inside an audio block is never the message thread, even where one thread does both
      (an offline render, a test): nothing reported from inside a block may lock or allocate;
    - otherwise the caller is the message thread when it is the one last noted: JUCE is asked once,
      at construction (never on the audio thread), and noteMessageThread() refreshes the note from a
      message-thread callback; the processor does it on every timer tick, so a host that moves JUCE's
      message thread (a Linux host attaching its run loop to an editor) is followed within a tick. */
class MessageThreadCheck
{
public:
    MessageThreadCheck();

    bool isMessageThread() const noexcept;

    /** Message thread only (a timer callback, for instance). */
    void noteMessageThread() noexcept;

    /** Marks the calling thread as the audio thread while an audio block runs. Audio thread. */
    class AudioBlock
    {
    public:
        explicit AudioBlock (MessageThreadCheck&) noexcept;
        ~AudioBlock();

    private:
        MessageThreadCheck& owner;
        juce::Thread::ThreadID previous;
        JUCE_DECLARE_NON_COPYABLE (AudioBlock)
    };

private:
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    std::atomic<juce::Thread::ThreadID> blockThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadCheck)
};

} // namespace vexel
