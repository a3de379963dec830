#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// One thread's id, noted where it is known and compared without a lock. JUCE 7.0.5's own question
// (MessageManager::existsAndIsCurrentThread) locks a mutex, and JUCE's VST3 client calls the
// parameter callbacks that ask it from inside process() on the audio thread.
//
// The processor notes three threads this way:
// - JUCE's message thread, by the undo history's constructor (JUCE's query, off the audio thread)
//   and by every tick of the processor's timer, which runs on it. On Linux JUCE's message thread
//   changes once, when the host attaches its run loop; until the next tick the new thread reads as
//   another thread, which only defers work to that tick.
// - The host's own thread: the one that made the processor, as a VST3 host makes a plug-in on its
//   UI thread.
// - The thread that played the last block, noted by every block.
class NotedThread
{
public:
    // Notes the calling thread when JUCE says it is the message thread. [any thread but the audio
    // thread: takes JUCE's lock]
    void noteIfMessageThread()
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            noteCurrentThread();
    }

    // [the noted thread only]
    void noteCurrentThread() noexcept
    {
        id.store(juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    }

    // [any thread] Lock-free: a thread only ever finds its own id where it or the noted thread
    // put it.
    bool isCurrentThread() const noexcept
    {
        return juce::Thread::getCurrentThreadId() == id.load(std::memory_order_relaxed);
    }

private:
    std::atomic<juce::Thread::ThreadID> id{nullptr};
    static_assert(std::atomic<juce::Thread::ThreadID>::is_always_lock_free);
};
