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
// A vector of four doubles passed to or from a function compiled for another instruction set
// travels by another convention. So lane vectors are passed by value only to and from the
// functions here and the few like them elsewhere (catmullRom, ExactDivisor::divideLanes), all
// always inlined (QUILL_LANES_INLINE; the compiler stops where one cannot be), and the lambdas of
// a loop body take their lane type as a tag (lanes::Of<T>) and hand vectors on by reference only.
#if defined(__GNUC__)
#define QUILL_LANES_INLINE [[gnu::always_inline]] inline
#else
#define QUILL_LANES_INLINE inline
#endif

namespace lanes
{
// The lane type T of a loop body, as a tag that carries no vector.
template <typename T> struct Of
{
    using Type = T;
};
#ifdef QUILL_HAS_DOUBLE_PAIR
using Lane = DoublePair;
#else
using Lane = double;
#endif

inline constexpr int width = static_cast<int>(sizeof(Lane) / sizeof(double));

template <typename T> QUILL_LANES_INLINE T splat(double x) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return x;
    else
        return T{} + x;
}

// A T whose lane i is at(i): samples gathered from places that are not neighbours.
template <typename T, typename At> QUILL_LANES_INLINE T fromLanes(At&& at) noexcept
{
    if constexpr (sizeof(T) == sizeof(double))
        return at(0);
    else if constexpr (sizeof(T) == 2 * sizeof(double))
        return T{at(0), at(1)};
    else
        return T{at(0), at(1), at(2), at(3)};
}

template <typename T> QUILL_LANES_INLINE T load(const double* p) noexcept
{
    T x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

template <typename T> QUILL_LANES_INLINE void store(double* p, T x) noexcept
{
    std::memcpy(p, &x, sizeof x);
}

// std::min and std::max: the first argument unless the second is strictly smaller (larger).
template <typename T> QUILL_LANES_INLINE T min(T a, T b) noexcept
{
    return b < a ? b : a;
}

template <typename T> QUILL_LANES_INLINE T max(T a, T b) noexcept
{
    return a < b ? b : a;
}

// std::clamp.
template <typename T> QUILL_LANES_INLINE T clamp(T v, T lo, T hi) noexcept
{
    return v < lo ? lo : (hi < v ? hi : v);
}

// std::sqrt, correctly rounded in every lane.
QUILL_LANES_INLINE double sqrt(double x) noexcept
{
    return std::sqrt(x);
}

#ifdef QUILL_HAS_DOUBLE_PAIR
QUILL_LANES_INLINE DoublePair sqrt(DoublePair x) noexcept
{
#if defined(__SSE2__)
    return _mm_sqrt_pd(x);
#else
    return DoublePair{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}
#endif

// A value rounded to float precision and widened again, as a float sample stored and read back.
QUILL_LANES_INLINE double roundedToFloat(double x) noexcept
{
    return static_cast<double>(static_cast<float>(x));
}

#ifdef QUILL_HAS_DOUBLE_PAIR
QUILL_LANES_INLINE DoublePair roundedToFloat(DoublePair x) noexcept
{
    return ::roundedToFloat(x);
}
#endif

// std::isfinite, as a mask: x - x is 0 for every finite x, and NaN for an infinity or NaN.
template <typename T> QUILL_LANES_INLINE auto isFinite(T x) noexcept
{
    return x - x == splat<T>(0.0);
}

// finiteOrZero.
template <typename T> QUILL_LANES_INLINE T finiteOrZero(T x) noexcept
{
    return isFinite(x) ? x : splat<T>(0.0);
}

// Lane i of x (x itself for a double).
QUILL_LANES_INLINE double laneOf(double x, int) noexcept
{
    return x;
}

#ifdef QUILL_HAS_DOUBLE_PAIR
QUILL_LANES_INLINE double laneOf(DoublePair x, int i) noexcept
{
    return x[i];
}
#endif

#if defined(QUILL_HAS_DOUBLE_PAIR) && (defined(__x86_64__) || defined(__i386__))
// Four doubles, for loops that the processor may run in AVX2 registers: a function marked
// QUILL_WIDE_LANES runs them so, and must only be called where wideLanesAvailable() said yes
// (asked once, off the audio thread). Elsewhere the compiler splits them into pairs of SSE2
// registers. Each lane still gets exactly the scalar operations (no fused multiply-add).
#define QUILL_HAS_WIDE_LANES 1
#define QUILL_WIDE_LANES [[gnu::target("avx2")]]
// They only pass between inline functions of one file, so the calling convention that GCC warns
// about for such vectors outside AVX2 code never applies (the engine builds with -Wno-psabi).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using WideLane = double __attribute__((vector_size(32)));
using WideFloats = float __attribute__((vector_size(16)));

inline bool wideLanesAvailable() noexcept
{
    return __builtin_cpu_supports("avx2") != 0;
}

QUILL_LANES_INLINE WideLane roundedToFloat(WideLane x) noexcept
{
    return __builtin_convertvector(__builtin_convertvector(x, WideFloats), WideLane);
}

QUILL_LANES_INLINE double laneOf(WideLane x, int i) noexcept
{
    return x[i];
}

// Each half as a pair (the SSE2 square root, correctly rounded as std::sqrt).
QUILL_LANES_INLINE WideLane sqrt(WideLane x) noexcept
{
    const DoublePair low = sqrt(DoublePair{x[0], x[1]});
    const DoublePair high = sqrt(DoublePair{x[2], x[3]});
    return WideLane{low[0], low[1], high[0], high[1]};
}
#pragma GCC diagnostic pop
#endif

// Masks: what a comparison of two T gives (bool for a double). Joined lane by lane; all() says
// whether every lane is set.
template <typename T> using Mask = decltype(T{} < T{});

template <typename M> QUILL_LANES_INLINE M both(M a, M b) noexcept
{
    if constexpr (std::is_same_v<M, bool>)
        return a && b;
    else
        return a & b;
}

QUILL_LANES_INLINE bool all(bool mask) noexcept
{
    return mask;
}

#ifdef QUILL_HAS_DOUBLE_PAIR
QUILL_LANES_INLINE bool all(Mask<DoublePair> mask) noexcept
{
    return (mask[0] & mask[1]) != 0;
}
#endif

#ifdef QUILL_HAS_WIDE_LANES
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
QUILL_LANES_INLINE bool all(Mask<WideLane> mask) noexcept
{
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
}
#pragma GCC diagnostic pop
#endif

// Lanes in a T.
template <typename T> inline constexpr int widthOf = static_cast<int>(sizeof(T) / sizeof(double));

// A loop body over samples first .. count - 1: body(Of<T>{}, k) for the groups of samples k ..
// k + widthOf<T> - 1, in groups of L's width, then one double at a time for the rest. Every group
// runs; a body that answers a bool gives whether every group answered true.
template <typename L = Lane, typename Body>
QUILL_LANES_INLINE auto forEachGroup(int first, int count, Body&& body) noexcept
{
    constexpr int w = widthOf<L>;
    int k = first;
    if constexpr (std::is_void_v<decltype(body(Of<double>{}, 0))>)
    {
        for (; k + w <= count; k += w)
            body(Of<L>{}, k);
        for (; k < count; ++k)
            body(Of<double>{}, k);
    }
    else
    {
        bool every = true;
        for (; k + w <= count; k += w)
            every = body(Of<L>{}, k) && every;
        for (; k < count; ++k)
            every = body(Of<double>{}, k) && every;
        return every;
    }
}
} // namespace lanes
