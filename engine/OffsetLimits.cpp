#include "engine/OffsetLimits.h"

#include <algorithm>
#include <cmath>

namespace
{
// The offset chain feeds the read head every sample: a NaN or an infinity that got in would stay
// in the last bounded offset for good, so every output is held finite.
double finiteOrZero(double x) noexcept
{
    return std::isfinite(x) ? x : 0.0;
}

// The latency never goes below 8 samples, so neither does the rush room; the window is the room
// beyond them.
constexpr double latencyFloorSamples = 8.0;
constexpr double maxRushRoomMs = 3000.0;
} // namespace

double rushWindowSamples(double rushRoomMs, double sampleRate, double windowFraction) noexcept
{
    const double ms = std::isnan(rushRoomMs) ? 0.0 : std::clamp(rushRoomMs, 0.0, maxRushRoomMs);
    const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    const double fraction =
        std::isnan(windowFraction) ? 1.0 : std::clamp(windowFraction, 0.05, 1.0);
    const double roomSamples = std::max(latencyFloorSamples, ms * 0.001 * rate);
    return std::max(0.0, roomSamples - latencyFloorSamples) * fraction;
}

ExcursionResult limitExcursion(double& peak, double offset, double rushWindow,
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

OffsetBounds catchUpBounds(const CatchUpLimits& limits, double samplesLeft) noexcept
{
    const double m = std::isfinite(samplesLeft) ? std::max(0.0, samplesLeft - 1.0) : 0.0;
    OffsetBounds bounds;
    bounds.upper =
        finiteOrZero(std::min(limits.dragWindow, limits.recovery * m * limits.maxSpeedup));
    bounds.lower =
        finiteOrZero(-std::min(limits.rushWindow, limits.recovery * m * limits.maxSlowdown));
    return bounds;
}

RateLimits rateChangeLimits(const CatchUpLimits& limits, double deepestDrag) noexcept
{
    const double deepest = deepestDrag > 0.0 ? deepestDrag : 0.0;
    const double slowdownFloor = (1.0 - 1.0 / limits.highestRate) * limits.recovery;
    RateLimits rates;
    rates.up = finiteOrZero(limits.recovery * limits.maxSpeedup);
    rates.down =
        finiteOrZero(std::min(std::max(deepest + 0.01, slowdownFloor), limits.maxSlowdown));
    return rates;
}

CatchUpResult applyCatchUp(double limited, double lastBounded, const RateLimits& rates,
                           const OffsetBounds& bounds) noexcept
{
    const double last = finiteOrZero(lastBounded);
    const double wanted = std::isfinite(limited) ? limited : last;

    double e = wanted;
    if (wanted < last - rates.up)
        e = last - rates.up;
    else if (wanted > last + rates.down)
        e = last + rates.down;

    // Written out rather than std::clamp, which must not see lower above upper: when the bounds
    // cross, the lower one wins.
    const double bounded = std::max(bounds.lower, std::min(e, bounds.upper));
    return {finiteOrZero(e), finiteOrZero(bounded)};
}
