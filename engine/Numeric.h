#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// Number rules that the engine's per-sample code and its offline simulation share, each written
// once.

// x, or 0 when x is not finite: a NaN or an infinity that got into a running sum or the offset
// chain would stay there for good.
inline double finiteOrZero(double x) noexcept
{
    return std::isfinite(x) ? x : 0.0;
}

// floor(x) as an index, without a library call, for a finite x well inside the 64-bit range (a
// ring position, a cycle index): truncation toward zero is one too high for a negative value with
// a fraction, and exact otherwise.
inline std::int64_t floorIndex(double x) noexcept
{
    const auto truncated = static_cast<std::int64_t>(x);
    return static_cast<double>(truncated) > x ? truncated - 1 : truncated;
}

// floorIndex for any value: held inside the 64-bit range, and 0 for NaN.
inline std::int64_t floorToIndex(double x) noexcept
{
    constexpr double limit = 4.0e18;
    if (std::isnan(x))
        return 0;
    return floorIndex(std::clamp(x, -limit, limit));
}
