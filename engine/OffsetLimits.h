#pragma once

#include "engine/CatchUpLimits.h"

// How much of the offset that the motion asks for is granted. Offsets are in samples: positive is
// behind the beat-locked read position (DRAG), negative ahead of it (RUSH). The render loop runs
// these per sample and the offline cycle simulation per time step, so they are pure and cheap.

struct ExcursionResult
{
    double value = 0.0;  // the excursion-limited offset
    bool atPeak = false; // the offset is the excursion's deepest point so far
    bool scaled = false; // the excursion was scaled and the offset is not at its deepest point
    double scale = 1.0;  // 1 when not limited, 0 when the window on that side is closed
};

struct OffsetBounds
{
    double lower = 0.0;
    double upper = 0.0;
};

// The largest change of the offset over one step.
struct RateLimits
{
    double down = 0.0; // increase: the head slows down
    double up = 0.0;   // decrease: the head speeds up
};

struct CatchUpResult
{
    double rateLimited = 0.0; // the offset after the rate-change limits
    double bounded = 0.0;     // that offset within the catch-up bounds: the next "last bounded"
};

// Samples the offset may run ahead of the beat for a rush room in ms. The room never goes below
// the 8-sample latency floor, and those 8 samples are kept back from the window.
double rushWindowSamples(double rushRoomMs, double sampleRate, double windowFraction) noexcept;

// Scales a whole excursion beyond one sample on one side so that its deepest point so far fits
// the rush window (ahead) or the drag window (behind). peak is the caller's running extreme of the
// excursion: 0 at every cycle start, reset here whenever the offset comes back within one sample.
ExcursionResult limitExcursion(double& peak, double offset, double rushWindow,
                               double dragWindow) noexcept;

// The offsets from which the head can still return to the beat by the cycle's end at the rates
// the limits allow.
OffsetBounds catchUpBounds(const CatchUpLimits& limits, double samplesLeft) noexcept;

// Per-step rate-change limits. deepestDrag (at least 0) is the map's largest rate deviation below
// 1 times the amount: the head may always slow down at least that far, plus 0.01.
RateLimits rateChangeLimits(const CatchUpLimits& limits, double deepestDrag) noexcept;

// Limits the change from lastBounded, then bounds the result. When the bounds cross (lower above
// upper) the lower bound wins.
CatchUpResult applyCatchUp(double limited, double lastBounded, const RateLimits& rates,
                           const OffsetBounds& bounds) noexcept;
