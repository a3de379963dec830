#include "engine/OffsetLimits.h"

#include "engine/EngineSettings.h"

#include <algorithm>
#include <cmath>

// The same window as the render loop's, for the same settings.
double rushWindowSamples(double rushRoomMs, double sampleRate, double windowFraction) noexcept
{
    const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    const double roomSamples = rushRoomSamplesFor(rushRoomMs, rate);
    return std::max(0.0, roomSamples - latencyFloorSamples) *
           MotionParams::windowFractionRange.read(windowFraction);
}
