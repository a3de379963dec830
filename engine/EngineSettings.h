#pragma once

#include "engine/MotionParams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// How the engine reads the numbers it is given. Every setting is clamped where it is read,
// through its range in MotionParams.

// Below this pitch follow the STRETCH renderer plays and its grain and search join the latency.
// One rule for the renderer and the latency, so the reported delay is the rendered one.
inline bool stretchPlaysAt(double pitchFollow) noexcept
{
    return MotionParams::pitchFollowRange.read(pitchFollow) < 0.999999;
}

// The slow and fast limits, as ratios to the tempo, make a motion only while the slow one is below
// the tempo and the fast one above it; otherwise the motion reads as none and the display says
// the limits are not valid.
inline bool tempoLimitsValid(double slowRatio, double fastRatio) noexcept
{
    return slowRatio < 0.999999 && fastRatio > 1.000001;
}

// The latency never goes below 8 samples, so neither does the rush room; the rush window is the
// room beyond them.
inline constexpr double latencyFloorSamples = 8.0;

// The rush room in samples, never below the latency floor. Evaluated as (ms x 0.001) x rate so
// that every caller gets the same rounding.
inline double rushRoomSamplesFor(double rushRoomMs, double sampleRate) noexcept
{
    return std::max(latencyFloorSamples,
                    (MotionParams::rushRoomMsRange.read(rushRoomMs) * 0.001) * sampleRate);
}

// The delay that the render loop really applies: the rush room, never below 8 samples, plus the
// grain renderer's grain and search while it plays. (The floor belongs to the rush room alone: a
// floor on the sum would report 8 samples too few for a rush room of 0 with the renderer on.)
inline std::int64_t latencySamplesFor(double rushRoomMs, double pitchFollow, double sampleRate,
                                      int stretchLength) noexcept
{
    double samples = rushRoomSamplesFor(rushRoomMs, sampleRate);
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
