#pragma once

#include <cstdint>

// Counts the mutexes the calling thread locks (pthread_mutex_lock and pthread_mutex_trylock, which
// JUCE's CriticalSection and std::mutex both come down to) from its construction on. The
// replacement functions live in LockCounter.cpp and forward to the C library's own; they are
// left out under ThreadSanitizer, whose runtime replaces the same functions (available() then
// says false and the tests that need the count skip).
//
//     const LockCounter locks;
//     parameter.setValueNotifyingHost(0.5f);
//     EXPECT_EQ(locks.count(), 1);
class LockCounter
{
public:
    LockCounter() noexcept;
    std::int64_t count() const noexcept;

    static bool available() noexcept;

private:
    std::int64_t start;
};
