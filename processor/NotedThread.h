#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// Which thread JUCE runs its messages on, asked without a lock. JUCE 7.0.5's own question
// (MessageManager::existsAndIsCurrentThread) locks a mutex, and JUCE's VST3 client calls the
// parameter callbacks that ask it from inside process() on the audio thread.
//
// The id is noted where the answer is known: by the owner's constructor (JUCE's query, off the
// audio thread) and by every tick of the owner's timer, which runs on the message thread. On Linux
// JUCE's message thread changes once, when the host attaches its run loop; until the next tick the
// new thread reads as another thread, which only defers work to that tick.
class MessageThreadId
{
public:
    // Notes the calling thread as the message thread when JUCE says it is one. [any thread but
    // the audio thread: takes JUCE's lock]
    void noteIfMessageThread()
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            noteCurrentThread();
    }

    // [message thread only]
    void noteCurrentThread() noexcept
    {
        id.store(juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    }

    // [any thread] Lock-free: a thread only ever finds its own id where it or the message
    // thread's notes put it.
    bool isCurrentThread() const noexcept
    {
        return juce::Thread::getCurrentThreadId() == id.load(std::memory_order_relaxed);
    }

private:
    std::atomic<juce::Thread::ThreadID> id{nullptr};
    static_assert(std::atomic<juce::Thread::ThreadID>::is_always_lock_free);
};
