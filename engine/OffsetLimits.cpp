#include "engine/OffsetLimits.h"

#include <algorithm>
#include <cmath>

namespace
{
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
