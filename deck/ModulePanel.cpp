#include "deck/ModulePanel.h"

#include "look/PanelDrawing.h"

#include <cmath>

namespace quill
{
namespace
{
// The opaque inside of a plate of `pixels` device pixels at `scale` device pixels per unit: what
// the band of its rounded corners (rounded out to whole device pixels) leaves. Empty for a panel
// too small to have one.
juce::Rectangle<int> opaqueInside(juce::Rectangle<int> pixels, float scale)
{
    const auto inside = pixels.reduced(
        static_cast<int>(std::ceil(static_cast<float>(modulePanelCornerReach) * scale)));
    return inside.isEmpty() ? juce::Rectangle<int>() : inside;
}
} // namespace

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
    // The body is inset by half a pixel: from 1 px in it covers every pixel, and past its corners'
    // reach it covers them up to 1 px from the other edge as well.
    constexpr int rim = 1;
    return {bounds.reduced(rim, modulePanelCornerReach),
            bounds.reduced(modulePanelCornerReach, rim)};
}

void ModulePanel::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != plateScale || !plate[0].image.isValid()) // any other scale: a fresh picture
        renderPlate(scale);

    // One picture pixel per device pixel: the renderer copies each part straight across,
    // rounding the panel's position to whole device pixels rather than resampling it. The
    // opaque inside is copied without a blend.
    const juce::Graphics::ScopedSaveState saved(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    for (const auto& part : plate)
        if (part.image.isValid())
            g.drawImageTransformed(
                part.image,
                juce::AffineTransform::translation(part.at.toFloat()).scaled(1.0f / scale));
}

void ModulePanel::resized()
{
    plate = {};
}

void ModulePanel::renderPlate(float scale)
{
    plateScale = scale;
    plate = {};
    const int width = juce::roundToInt(std::ceil(static_cast<float>(getWidth()) * scale));
    const int height = juce::roundToInt(std::ceil(static_cast<float>(getHeight()) * scale));
    if (width <= 0 || height <= 0 || !(scale > 0.0f))
        return;

    juce::Image whole(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(whole);
        g.addTransform(juce::AffineTransform::scale(scale));
        drawModulePanel(g, getLocalBounds(), title, subtitle);
    }

    const auto all = whole.getBounds();
    const auto inside = opaqueInside(all, scale);
    if (inside.isEmpty())
    {
        plate[0] = {whole, {}};
        return;
    }
    // Each part copied into a picture of its own (a clip would keep the whole one alive); the
    // inside is opaque, so its RGB copy holds the same colours.
    const auto cut = [&whole](juce::Rectangle<int> area, juce::Image::PixelFormat format)
    {
        if (area.isEmpty())
            return PlatePart{};
        juce::Image part(format, area.getWidth(), area.getHeight(), true,
                         juce::SoftwareImageType());
        juce::Graphics g(part);
        g.drawImageAt(whole, -area.getX(), -area.getY());
        return PlatePart{part, area.getPosition()};
    };
    plate[0] = cut(inside, juce::Image::RGB);
    plate[1] = cut(all.withBottom(inside.getY()), juce::Image::ARGB);
    plate[2] = cut(all.withTop(inside.getBottom()), juce::Image::ARGB);
    plate[3] = cut({0, inside.getY(), inside.getX(), inside.getHeight()}, juce::Image::ARGB);
    plate[4] =
        cut({inside.getRight(), inside.getY(), width - inside.getRight(), inside.getHeight()},
            juce::Image::ARGB);
}
} // namespace quill
