#include "tests/engine/AllocationCounter.h"

#include <gtest/gtest.h>

#include <new>

namespace
{
// Every allocation is stored here, so that the optimiser must keep it: a new-expression whose
// result goes nowhere may be elided, and the count with it.
void* volatile escaped = nullptr;

struct alignas(64) Wide
{
    float lanes[16];
};
} // namespace

// The guard that the render tests rely on must see every form of allocation, or a render that
// allocates would pass unnoticed.
TEST(AllocationCounter, CountsEveryFormOfOperatorNew)
{
    const AllocationCounter allocations;

    int* single = new int(1);
    escaped = single;
    delete single;

    int* array = new int[8];
    escaped = array;
    delete[] array;

    int* quiet = new (std::nothrow) int(3);
    escaped = quiet;
    delete quiet;

    Wide* wide = new Wide;
    escaped = wide;
    delete wide;

    Wide* wideArray = new Wide[2];
    escaped = wideArray;
    delete[] wideArray;

    EXPECT_EQ(allocations.count(), 5);
}
