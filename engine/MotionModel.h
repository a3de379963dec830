#pragma once

#include <cstdint>

int gcd(int a, int b) noexcept;
std::int64_t nextPowerOfTwo(std::int64_t n) noexcept;
