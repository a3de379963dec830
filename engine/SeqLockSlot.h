#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A record that one writer thread publishes and any number of readers copy, without locks and
// without either side waiting for the other: the writer never checks for readers, and a reader
// that keeps overlapping writes gives up after maxReadTries attempts.
//
// The record is stored as an array of 64-bit atomics, not as a T, so that the copies that race
// with the writer are atomic loads and stores. A plain memcpy racing with the writer is a data
// race (undefined behaviour, and the compiler may move it across the counter loads) however the
// counter itself is ordered. Each word is stored with release and loaded with acquire ordering:
//   writer: counter made odd (relaxed), words (release), counter made even (release)
//   reader: counter (acquire), words (acquire), counter again (relaxed)
// A reader that loads any word of a later write synchronises with that store, which follows the
// writer's odd count, so its second counter load cannot give the count it began with; a copy
// that began and ended on the same even count therefore holds one whole record. This is the
// fence-free form of the usual seqlock: on x86 a release store and an acquire load are plain
// moves, so it costs nothing over relaxed copies with fences, and unlike fences ThreadSanitizer
// models it (GCC warns that it does not support atomic_thread_fence).
template <typename T> class SeqLockSlot
{
    static_assert(std::is_trivially_copyable_v<T>, "the record is copied as bytes");
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

public:
    static constexpr int maxReadTries = 8;

    // Holds `initial` from the start, so that a reader that runs before the first publish finds
    // it. Construction happens before any other thread can see the slot.
    explicit SeqLockSlot(const T& initial = T{}) noexcept { storeWords(initial); }

    SeqLockSlot(const SeqLockSlot&) = delete;
    SeqLockSlot& operator=(const SeqLockSlot&) = delete;

    // [writer thread only]
    void publish(const T& value) noexcept
    {
        beginWrite();
        storeWords(value);
        endWrite();
    }

    // The writer's two halves around its copy. Public so that a test can hold a write open and
    // watch the readers give up; publish() is the only other caller.
    void beginWrite() noexcept
    {
        // Single writer: nobody else changes the counter, so a relaxed load sees our last store.
        const std::uint32_t count = sequence.load(std::memory_order_relaxed);
        sequence.store(count + 1, std::memory_order_relaxed);
    }

    void endWrite() noexcept
    {
        const std::uint32_t count = sequence.load(std::memory_order_relaxed);
        sequence.store(count + 1, std::memory_order_release);
    }

    // [any thread] Copies one consistent record into `out` and returns true, or returns false
    // after maxReadTries attempts that each overlapped a write; `out` is then untouched.
    bool tryRead(T& out) const noexcept
    {
        std::array<std::uint64_t, wordCount> copy;
        for (int attempt = 0; attempt < maxReadTries; ++attempt)
        {
            const std::uint32_t before = sequence.load(std::memory_order_acquire);
            if ((before & 1u) != 0)
                continue;
            for (std::size_t i = 0; i < wordCount; ++i)
                copy[i] = words[i].load(std::memory_order_acquire);
            if (sequence.load(std::memory_order_relaxed) != before)
                continue;
            // T is trivially copyable; only its default member values make GCC call it
            // non-trivial, hence the cast.
            std::memcpy(static_cast<void*>(&out), copy.data(), sizeof(T));
            return true;
        }
        return false;
    }

private:
    static constexpr std::size_t wordCount = (sizeof(T) + 7) / 8;

    void storeWords(const T& value) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        // Whole words with a fixed-size copy (a single move each: the engine publishes kilobytes
        // every block), then the last word, which may be partial when sizeof(T) is not a
        // multiple of 8; its spare bytes stay 0 and are never copied out.
        constexpr std::size_t wholeWords = sizeof(T) / 8;
        for (std::size_t i = 0; i < wholeWords; ++i)
        {
            std::uint64_t word;
            std::memcpy(&word, bytes + i * 8, 8);
            words[i].store(word, std::memory_order_release);
        }
        if constexpr (wholeWords < wordCount)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + wholeWords * 8, sizeof(T) - wholeWords * 8);
            words[wholeWords].store(word, std::memory_order_release);
        }
    }

    std::atomic<std::uint32_t> sequence{0}; // even: stable; odd: a write is under way
    std::array<std::atomic<std::uint64_t>, wordCount> words{};
};
