#pragma once

#include "engine/DoublePair.h"
#include "engine/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Reads of the engine's input ring: one float array per channel whose length is a power of two,
// given as mask = length - 1, addressed by absolute sample index (the write index counts up
// from 0 at reset and is wrapped with the mask).

// The Catmull-Rom formula for any T with double arithmetic: double itself, or a vector of
// doubles whose lanes then each get exactly the scalar operations.
template <typename T> constexpr T catmullRom(T a, T b, T c, T d, T t) noexcept
{
    const T cubic = -0.5 * a + 1.5 * b - 1.5 * c + 0.5 * d;
    const T square = a - 2.5 * b + 2.0 * c - 0.5 * d;
    const T linear = -0.5 * a + 0.5 * c;
    return ((cubic * t + square) * t + linear) * t + b;
}

// Catmull-Rom value between b and c, at fraction t (0..1) of the way from b to c.
constexpr double cubicInterpolate(double a, double b, double c, double d, double t) noexcept
{
    return catmullRom(a, b, c, d, t);
}

// One sample at an absolute index: silence before the first write (a negative index).
inline float ringSample(const float* ring, std::int64_t mask, std::int64_t index) noexcept
{
    return index < 0 ? 0.0f : ring[index & mask];
}

// Positions beyond this magnitude (and NaN, inf) are not converted to an index at all: the
// conversion would overflow, and no ring is that long.
inline constexpr double ringPositionLimit = 4.0e18;

// The cubic read over any tap rule: tap(i) gives the sample at absolute index i, as a T (a
// double, or a DoublePair holding one channel in each lane).
template <typename T, typename Tap> inline T cubicReadWith(double position, Tap&& tap) noexcept
{
    if (!(std::abs(position) < ringPositionLimit))
        return T{};
    const std::int64_t i = floorInRange(position);
    const double t = position - static_cast<double>(i);
    return catmullRom<T>(tap(i - 1), tap(i), tap(i + 1), tap(i + 2), T{} + t);
}

template <typename Tap> inline float readRingWith(double position, Tap&& tap) noexcept
{
    return static_cast<float>(cubicReadWith<double>(position, [&](std::int64_t i)
                                                    { return static_cast<double>(tap(i)); }));
}

// 4-point cubic read at a position in samples: the taps floor(p) - 1 .. floor(p) + 2, each a
// ringSample. For a caller that keeps the position inside the written part itself (the
// VARISPEED head is clamped to two samples behind the newest one).
inline float readRing(const float* ring, std::int64_t mask, double position) noexcept
{
    return readRingWith(position, [&](std::int64_t i) { return ringSample(ring, mask, i); });
}

// The same read with every tap held inside the written part of the ring, [newestIndex - mask,
// newestIndex]: a tap past the newest sample would wrap to a slot not yet written on this lap
// (audio from the previous lap, or whatever the slot held), and one before the oldest sample to a
// slot already overwritten by newer audio. At the edges the read holds the edge sample.
inline float readRingClamped(const float* ring, std::int64_t mask, double position,
                             std::int64_t newestIndex) noexcept
{
    if (mask < 0)
        return 0.0f;
    const std::int64_t oldestIndex = newestIndex - mask;
    return readRingWith(position,
                        [&](std::int64_t i) {
                            return ringSample(ring, mask, std::clamp(i, oldestIndex, newestIndex));
                        });
}

#ifdef QUILL_HAS_DOUBLE_PAIR
// readRingClamped of two channels at one position, one in each lane, before the rounding to a
// float (roundedToFloat): the grain renderer's stereo read.
inline DoublePair readRingClampedPair(const float* left, const float* right, std::int64_t mask,
                                      double position, std::int64_t newestIndex) noexcept
{
    if (mask < 0)
        return DoublePair{0.0, 0.0};
    const std::int64_t oldestIndex = newestIndex - mask;
    return cubicReadWith<DoublePair>(position,
                                     [&](std::int64_t i)
                                     {
                                         const std::int64_t at =
                                             std::clamp(i, oldestIndex, newestIndex);
                                         if (at < 0)
                                             return DoublePair{0.0, 0.0};
                                         return DoublePair{left[at & mask], right[at & mask]};
                                     });
}
#endif
