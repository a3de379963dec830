#pragma once

#include "engine/MotionParams.h"
#include "engine/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// How the engine reads the numbers it is given. Every setting is clamped where it is read, and a
// NaN reads as the field's default (std::clamp would pass it through into the offset chain).

inline double settingOr(double value, double lowest, double highest, double fallback) noexcept
{
    return std::isnan(value) ? fallback : std::clamp(value, lowest, highest);
}

// Below this pitch follow the STRETCH renderer plays and its grain and search join the latency.
// One rule for the renderer and the latency, so the reported delay is the rendered one.
inline bool stretchPlaysAt(double pitchFollow) noexcept
{
    return settingOr(pitchFollow, 0.0, 1.0, 1.0) < 0.999999;
}

// The tempo limits bound the motion only with the slow limit below the tempo and the fast limit
// above it, each by more than a millionth (the ratios are limit / tempo). One rule for the
// normalised motion and the analysis's limitsValid.
inline bool limitsAreValid(double slowRatio, double fastRatio) noexcept
{
    return slowRatio < 0.999999 && fastRatio > 1.000001;
}

// The rush room in samples, before the 8-sample floor. Evaluated as (ms x 0.001) x rate so that
// every caller gets the same rounding.
inline double rushRoomSamplesFor(double rushRoomMs, double sampleRate) noexcept
{
    return (settingOr(rushRoomMs, 0.0, 3000.0, 120.0) * 0.001) * sampleRate;
}

// The delay that the render loop really applies: the rush room, never below 8 samples, plus the
// grain renderer's grain and search while it plays. (The floor belongs to the rush room alone: a
// floor on the sum would report 8 samples too few for a rush room of 0 with the renderer on.)
inline std::int64_t latencySamplesFor(double rushRoomMs, double pitchFollow, double sampleRate,
                                      int stretchLength) noexcept
{
    double samples = std::max(8.0, rushRoomSamplesFor(rushRoomMs, sampleRate));
    if (stretchPlaysAt(pitchFollow))
        samples += stretchLength;
    return std::llround(samples);
}

// A time-signature part below 1 is missing and reads as 4; so does one above 1024, which no host
// means and which would shrink a cycle below a sample.
inline int timeSignaturePart(int value) noexcept
{
    return value < 1 || value > 1024 ? 4 : value;
}

// floor(x) as a cycle index, held inside the 64-bit range (NaN gives 0).
inline std::int64_t floorToIndex(double x) noexcept
{
    constexpr double limit = 4.0e18;
    if (std::isnan(x))
        return 0;
    return floorInRange(std::clamp(x, -limit, limit));
}

// The host position as the engine reads it. A tempo or position that is not finite, or beyond
// these bounds, is garbage rather than music: it is read as missing, so that no integer
// conversion or division sees it. A tempo of 0 is not above 1 BPM, so the free tempo plays; a
// position that is missing makes the whole transport invalid. The processor applies the same
// rule before it picks the tempo, so that its tempo and the engine's never differ.
inline constexpr double absurdBpm = 1.0e6;
inline constexpr double absurdPpq = 1.0e12;

inline TransportInfo sanitisedTransport(TransportInfo info) noexcept
{
    if (!std::isfinite(info.ppq) || std::abs(info.ppq) > absurdPpq)
    {
        info.valid = false;
        info.ppq = 0.0;
    }
    if (!std::isfinite(info.bpm) || info.bpm > absurdBpm)
        info.bpm = 0.0;
    return info;
}
