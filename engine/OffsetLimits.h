#pragma once

#include "engine/CatchUpLimits.h"
#include "engine/NumberRules.h"

#include <algorithm>
#include <cmath>

// How much of the offset that the motion asks for is granted. Offsets are in samples: positive is
// behind the beat-locked read position (DRAG), negative ahead of it (RUSH). The render loop runs
// these per sample and the offline cycle simulation per time step, so they are pure and cheap,
// and defined here so that both callers inline them into their loops.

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

namespace offsetlimits
{
// The offset chain feeds the read head every sample: a NaN or an infinity that got in would stay
// in the last bounded offset for good, so every output is held finite.
using ::finiteOrZero;
} // namespace offsetlimits

// Samples the offset may run ahead of the beat for a rush room in ms. The room never goes below
// the 8-sample latency floor, and those 8 samples are kept back from the window.
double rushWindowSamples(double rushRoomMs, double sampleRate, double windowFraction) noexcept;

// Scales a whole excursion beyond one sample on one side so that its deepest point so far fits
// the rush window (ahead) or the drag window (behind). peak is the caller's running extreme of the
// excursion: 0 at every cycle start, reset here whenever the offset comes back within one sample.
inline ExcursionResult limitExcursion(double& peak, double offset, double rushWindow,
                                      double dragWindow) noexcept
{
    ExcursionResult result;
    if (!std::isfinite(offset))
    {
        // Nothing sensible to limit: restart the excursion at the beat.
        peak = 0.0;
        result.value = 0.0;
        return result;
    }

    result.value = offset;
    if (offset <= -1.0)
    {
        peak = std::min(peak < 0.0 ? peak : 0.0, offset);
    }
    else if (offset >= 1.0)
    {
        peak = std::max(peak > 0.0 ? peak : 0.0, offset);
    }
    else
    {
        peak = 0.0;
        return result;
    }

    // A negative (or NaN) window closes that side.
    const double window = offset < 0.0 ? rushWindow : dragWindow;
    const double limit = window > 0.0 ? window : 0.0;
    const double depth = std::abs(peak);
    if (depth > limit)
    {
        // One factor for the whole excursion keeps its shape: it falls while the excursion
        // deepens and holds once the peak has passed.
        result.scale = limit / depth;
        result.value = offset * result.scale;
        result.atPeak = offset == peak;
        result.scaled = !result.atPeak;
    }
    return result;
}

// The offsets from which the head can still return to the beat by the cycle's end at the rates
// the limits allow.
inline OffsetBounds catchUpBounds(const CatchUpLimits& limits, double samplesLeft) noexcept
{
    const double m = std::isfinite(samplesLeft) ? std::max(0.0, samplesLeft - 1.0) : 0.0;
    OffsetBounds bounds;
    bounds.upper = offsetlimits::finiteOrZero(
        std::min(limits.dragWindow, limits.recovery * m * limits.maxSpeedup));
    bounds.lower = offsetlimits::finiteOrZero(
        -std::min(limits.rushWindow, limits.recovery * m * limits.maxSlowdown));
    return bounds;
}

// Per-step rate-change limits. deepestDrag (at least 0) is the map's largest rate deviation below
// 1 times the amount: the head may always slow down at least that far, plus 0.01.
inline RateLimits rateChangeLimits(const CatchUpLimits& limits, double deepestDrag) noexcept
{
    const double deepest = deepestDrag > 0.0 ? deepestDrag : 0.0;
    const double slowdownFloor = (1.0 - 1.0 / limits.highestRate) * limits.recovery;
    RateLimits rates;
    rates.up = offsetlimits::finiteOrZero(limits.recovery * limits.maxSpeedup);
    rates.down = offsetlimits::finiteOrZero(
        std::min(std::max(deepest + 0.01, slowdownFloor), limits.maxSlowdown));
    return rates;
}

// Limits the change from lastBounded, then bounds the result. When the bounds cross (lower above
// upper) the lower bound wins.
inline CatchUpResult applyCatchUp(double limited, double lastBounded, const RateLimits& rates,
                                  const OffsetBounds& bounds) noexcept
{
    const double last = offsetlimits::finiteOrZero(lastBounded);
    const double wanted = std::isfinite(limited) ? limited : last;

    double e = wanted;
    if (wanted < last - rates.up)
        e = last - rates.up;
    else if (wanted > last + rates.down)
        e = last + rates.down;

    // Written out rather than std::clamp, which must not see lower above upper: when the bounds
    // cross, the lower one wins.
    const double bounded = std::max(bounds.lower, std::min(e, bounds.upper));
    return {offsetlimits::finiteOrZero(e), offsetlimits::finiteOrZero(bounded)};
}
