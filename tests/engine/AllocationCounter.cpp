/*
 * Replaces the global operator new and delete of the executable it is linked into, so that
 * allocations can be counted. The new forms go through allocate or allocateAligned, which add one
 * to a shared total and return null on failure; the throwing forms then pass the result through
 * orThrow. An AllocationCounter remembers the total at its construction and reports the
 * difference. Releases are not counted.
 */
#include "tests/engine/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Relaxed: only the total matters, and a test reads it on the thread that allocated.
std::atomic<std::int64_t> allocationTotal{0};

// Counts the attempt even if malloc then fails. A size of zero asks for one byte, because
// malloc(0) may return null, which orThrow would take for a failure.
void* allocate(std::size_t size) noexcept
{
    allocationTotal.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept
{
    allocationTotal.fetch_add(1, std::memory_order_relaxed);
    // posix_memalign rejects alignments smaller than a pointer: with 8-byte pointers, 4 is raised
    // to 8 and 64 stays.
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* memory = nullptr;
    // Failure is reported by the return value, so the pointer is not relied on then.
    if (posix_memalign(&memory, align, size == 0 ? 1 : size) != 0)
        return nullptr;
    return memory;
}

void* orThrow(void* memory)
{
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}
} // namespace

// The total is never reset, so counters with overlapping lifetimes do not disturb one another.
AllocationCounter::AllocationCounter() noexcept
    : start(allocationTotal.load(std::memory_order_relaxed))
{
}

std::int64_t AllocationCounter::count() const noexcept
{
    return allocationTotal.load(std::memory_order_relaxed) - start;
}

// Every allocating form goes through malloc or posix_memalign and every releasing form through
// free, so memory from one form may be released by any other as the library may do.
void* operator new(std::size_t size)
{
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size)
{
    return orThrow(allocate(size));
}
// The nothrow forms skip orThrow: the caller gets the null, and an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
// A new-expression with std::nothrow calls this form when the constructor throws; an ordinary
// delete does not use it.
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
