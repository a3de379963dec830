#pragma once

#include <cmath>
#include <cstdint>

// Two ways the engine reads a number, each written once.

// A value that is not finite reads as 0. Cells and stored points come from the canvas, files and
// presets, and the offset chain feeds the read head every sample: a NaN or an infinity that got
// in would stay for good.
inline double finiteOrZero(double x) noexcept
{
    return std::isfinite(x) ? x : 0.0;
}

// floor(x) for a finite x inside the 64-bit range (|x| below 4e18, as the callers hold it),
// without a library call: the read head and the cycle index ask every sample. Truncation toward
// zero is one too high for a negative value with a fraction, and exact otherwise.
inline std::int64_t floorInRange(double x) noexcept
{
    const auto truncated = static_cast<std::int64_t>(x);
    return static_cast<double>(truncated) > x ? truncated - 1 : truncated;
}
