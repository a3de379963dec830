#pragma once

#include "engine/DoublePair.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Lane-wise arithmetic for the engine's batch loops. Every function takes a double or, where the
// compiler has them, a DoublePair, and does in each lane exactly what its scalar form does to one
// double: the same operations in the same order, the same rounding, the same answer for NaN and
// for signed zeros. A loop body written once over T = Lane gives the scalar code's bits for two
// samples at a time, and over T = double for one (the tail of an odd count, or a compiler
// without vector extensions).
namespace lanes
{
#ifdef QUILL_HAS_DOUBLE_PAIR
using Lane = DoublePair;
#else
using Lane = double;
#endif

inline constexpr int width = static_cast<int>(sizeof(Lane) / sizeof(double));

template <typename T> inline T splat(double x) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return x;
    else
        return T{} + x;
}

template <typename T> inline T load(const double* p) noexcept
{
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

template <typename T> inline void store(double* p, T x) noexcept
{
    std::memcpy(p, &x, sizeof x);
}

// std::min and std::max: the first argument unless the second is strictly smaller (larger).
template <typename T> inline T min(T a, T b) noexcept
{
    return b < a ? b : a;
}

template <typename T> inline T max(T a, T b) noexcept
{
    return a < b ? b : a;
}

// std::clamp.
template <typename T> inline T clamp(T v, T lo, T hi) noexcept
{
    return v < lo ? lo : (hi < v ? hi : v);
}

// std::sqrt, correctly rounded in every lane.
inline double sqrt(double x) noexcept
{
    return std::sqrt(x);
}

#ifdef QUILL_HAS_DOUBLE_PAIR
inline DoublePair sqrt(DoublePair x) noexcept
{
#if defined(__SSE2__)
    return _mm_sqrt_pd(x);
#else
    return DoublePair{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}
#endif

// A value rounded to float precision and widened again, as a float sample stored and read back.
inline double roundedToFloat(double x) noexcept
{
    return static_cast<double>(static_cast<float>(x));
}

#ifdef QUILL_HAS_DOUBLE_PAIR
inline DoublePair roundedToFloat(DoublePair x) noexcept
{
    return ::roundedToFloat(x);
}
#endif

// std::isfinite, as a mask: x - x is 0 for every finite x, and NaN for an infinity or NaN.
template <typename T> inline auto isFinite(T x) noexcept
{
    return x - x == splat<T>(0.0);
}

// finiteOrZero.
template <typename T> inline T finiteOrZero(T x) noexcept
{
    return isFinite(x) ? x : splat<T>(0.0);
}

// Lane i of x (x itself for a double).
inline double laneOf(double x, int) noexcept
{
    return x;
}

#ifdef QUILL_HAS_DOUBLE_PAIR
inline double laneOf(DoublePair x, int i) noexcept
{
    return x[i];
}
#endif

// Masks: what a comparison of two T gives (bool for a double). Joined lane by lane; all() says
// whether every lane is set.
template <typename T> using Mask = decltype(T{} < T{});

template <typename M> inline M both(M a, M b) noexcept
{
    if constexpr (std::is_same_v<M, bool>)
        return a && b;
    else
        return a & b;
}

inline bool all(bool mask) noexcept
{
    return mask;
}

#ifdef QUILL_HAS_DOUBLE_PAIR
inline bool all(Mask<DoublePair> mask) noexcept
{
    return (mask[0] & mask[1]) != 0;
}
#endif
} // namespace lanes
