#include "look/DeviceGrid.h"

#include <cmath>

namespace quill
{
namespace
{
using SoftwareContext = juce::RenderingHelpers::StackBasedLowLevelGraphicsContext<
    juce::RenderingHelpers::SoftwareRendererSavedState>;

// JUCE 7 tells no one a context's transform; its software renderer keeps it in its state stack,
// which a class derived from the renderer may name.
struct SoftwareTransform : SoftwareContext
{
    static juce::AffineTransform of(SoftwareContext& context)
    {
        return (context.*&SoftwareTransform::stack)->transform.getTransform();
    }
};

juce::AffineTransform deviceTransformOf(juce::Graphics& g)
{
    auto& context = g.getInternalContext();
    if (auto* software = dynamic_cast<SoftwareContext*>(&context))
        return SoftwareTransform::of(*software);
    return juce::AffineTransform::scale(context.getPhysicalPixelScaleFactor());
}

// Phases closer than this are one: far above the float error of the sums that place a component,
// far below the 256th of a pixel the renderer resolves.
constexpr float samePhase = 1.0f / 1024.0f;

// The nearest whole pixel; a half, and what lies within samePhase above it, goes down: a place on
// a half (46 units at 1.25 pixels a unit) lands on the same pixel from paint to paint, whatever
// whole offset the window's repaint adds and whichever way the float sums round.
int nearest(float pixels) noexcept
{
    return static_cast<int>(std::floor(pixels + (0.5f - samePhase)));
}
} // namespace

DeviceGrid::DeviceGrid(juce::Graphics& g)
    : device(deviceTransformOf(g)), fromDevice(device.inverted()),
      anchor(nearest(device.getTranslationX()), nearest(device.getTranslationY())),
      scale(device.mat00, device.mat11), unitsPerPixel(fromDevice.mat00, fromDevice.mat11),
      phase(juce::Point<float>(device.getTranslationX(), device.getTranslationY()) -
            anchor.toFloat())
{
    jassert(device.mat01 == 0.0f && device.mat10 == 0.0f);
}

bool DeviceGrid::placesAlike(const DeviceGrid& other) const noexcept
{
    return scale == other.scale && std::abs(phase.x - other.phase.x) < samePhase &&
           std::abs(phase.y - other.phase.y) < samePhase;
}

juce::Rectangle<float> DeviceGrid::toPixels(juce::Rectangle<float> units) const noexcept
{
    return juce::Rectangle<float>::leftTopRightBottom(
        units.getX() * scale.x + phase.x, units.getY() * scale.y + phase.y,
        units.getRight() * scale.x + phase.x, units.getBottom() * scale.y + phase.y);
}

juce::Rectangle<int> DeviceGrid::pixelsTouched(juce::Rectangle<float> units) const noexcept
{
    return toPixels(units).getSmallestIntegerContainer();
}

juce::Point<int> DeviceGrid::nearestPixel(juce::Point<float> units) const noexcept
{
    return {nearest(units.x * scale.x + phase.x), nearest(units.y * scale.y + phase.y)};
}

juce::Rectangle<int> DeviceGrid::unitsTouched(juce::Rectangle<int> pixels) const noexcept
{
    // Asked for every tile a paint copies: plain sums, not a transform of four corners.
    return juce::Rectangle<float>::leftTopRightBottom(
               (static_cast<float>(pixels.getX()) - phase.x) * unitsPerPixel.x,
               (static_cast<float>(pixels.getY()) - phase.y) * unitsPerPixel.y,
               (static_cast<float>(pixels.getRight()) - phase.x) * unitsPerPixel.x,
               (static_cast<float>(pixels.getBottom()) - phase.y) * unitsPerPixel.y)
        .getSmallestIntegerContainer();
}

juce::AffineTransform DeviceGrid::toPicture(juce::Point<int> at) const noexcept
{
    return device.translated((-(anchor + at)).toFloat());
}

juce::AffineTransform DeviceGrid::placing(juce::Point<int> at) const noexcept
{
    return juce::AffineTransform::translation((anchor + at).toFloat()).followedBy(fromDevice);
}

void DeviceGrid::copy(juce::Graphics& g, const juce::Image& picture, juce::Point<int> at) const
{
    const juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(picture, placing(at));
}
} // namespace quill
