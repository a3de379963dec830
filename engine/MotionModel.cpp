#include "engine/MotionModel.h"

int gcd(int a, int b) noexcept
{
    while (b != 0)
    {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

std::int64_t nextPowerOfTwo(std::int64_t n) noexcept
{
    std::int64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
