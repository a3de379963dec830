#pragma once

#include <cstdint>

// Counts the calls of the global operator new (every form, every thread) from its construction
// on. The replacement operators live in AllocationCounter.cpp, and a test executable may hold
// only one replacement: tests that need the count include this header and never define their
// own operator new.
//
//     const AllocationCounter allocations;
//     stretcher.process(...);
//     EXPECT_EQ(allocations.count(), 0);
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    std::int64_t count() const noexcept;

private:
    std::int64_t start;
};
