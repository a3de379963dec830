#include "canvas/WheelNotch.h"

namespace quill
{
namespace
{
// What JUCE 7's X11 peer reports for one step of the wheel buttons (4 and 5).
constexpr float x11NotchDelta = 50.0f / 256.0f;

float normaliseDelta(float delta) noexcept
{
    if (delta == x11NotchDelta)
        return wheelNotchDelta;
    if (delta == -x11NotchDelta)
        return -wheelNotchDelta;
    return delta;
}
} // namespace

juce::MouseWheelDetails normaliseWheel(const juce::MouseWheelDetails& wheel) noexcept
{
    if (wheel.isSmooth)
        return wheel;

    auto normalised = wheel;
    normalised.deltaX = normaliseDelta(wheel.deltaX);
    normalised.deltaY = normaliseDelta(wheel.deltaY);
    return normalised;
}
} // namespace quill
