#include "panels/ModulePanel.h"

#include "look/PanelDrawing.h"

#include <cmath>

namespace quill
{
ModulePanel::ModulePanel(juce::String titleText, juce::String subtitleText)
    : title(std::move(titleText)), subtitle(std::move(subtitleText))
{
    setName(title);
    setTitle(title);
    setDescription(subtitle);
    setInterceptsMouseClicks(false, true);
}

std::array<juce::Rectangle<int>, 2> ModulePanel::opaqueCore(juce::Rectangle<int> bounds)
{
    // The body is a rounded rectangle of corner 7 inset by half a pixel: from 1 px in it covers
    // every pixel, and from 8 px in it covers them up to 1 px from the other edge as well.
    constexpr int rim = 1;
    constexpr int corner = 8;
    return {bounds.reduced(rim, corner), bounds.reduced(corner, rim)};
}

void ModulePanel::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != plateScale || !plate.isValid()) // any other scale: a fresh picture
        renderPlate(scale);
    if (!plate.isValid())
        return;

    // One picture pixel per device pixel: the renderer copies it straight across, rounding the
    // panel's position to whole device pixels rather than resampling it.
    const juce::Graphics::ScopedSaveState saved(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(plate, juce::AffineTransform::scale(1.0f / scale));
}

void ModulePanel::resized()
{
    plate = {};
}

void ModulePanel::renderPlate(float scale)
{
    plateScale = scale;
    const int width = juce::roundToInt(std::ceil(static_cast<float>(getWidth()) * scale));
    const int height = juce::roundToInt(std::ceil(static_cast<float>(getHeight()) * scale));
    if (width <= 0 || height <= 0 || !(scale > 0.0f))
    {
        plate = {};
        return;
    }

    plate = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(plate);
    g.addTransform(juce::AffineTransform::scale(scale));
    drawModulePanel(g, getLocalBounds(), title, subtitle);
}
} // namespace quill
