#include "look/KeptComponentPicture.h"

#include <cmath>

namespace quill
{
bool KeptComponentPicture::invalidateAll()
{
    allStale = true;
    stale = {};
    return true;
}

bool KeptComponentPicture::invalidate(const juce::Rectangle<int>& area)
{
    if (!allStale)
    {
        const auto inside = area.getIntersection(component.getLocalBounds());
        if (!inside.isEmpty())
            stale = stale.isEmpty() ? inside : stale.getUnion(inside);
    }
    return true;
}

void KeptComponentPicture::releaseResources()
{
    image = {};
    invalidateAll();
}

void KeptComponentPicture::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (inexact == Inexact::drawDirectly && scale != std::round(scale))
    {
        // Nothing kept at this scale: a whole scale draws the picture anew.
        image = {};
        invalidateAll();
        component.paintEntireComponent(g, false);
        return;
    }
    // Every device pixel the component touches, one picture pixel each, drawn where the
    // component's origin falls within its first pixel.
    const DeviceGrid grid(g);
    const auto bounds = component.getLocalBounds();
    const auto pixels = grid.pixelsTouched(bounds.toFloat());
    if (image.isNull() || image.getWidth() != std::max(1, pixels.getWidth()) ||
        image.getHeight() != std::max(1, pixels.getHeight()) || pixels.getPosition() != at ||
        !drawnFor || !grid.placesAlike(*drawnFor))
    {
        // Over a ground the picture is opaque: the ground covers the pixels that the
        // component's edges cut, as it does on the screen.
        image =
            juce::Image(ground ? juce::Image::RGB : juce::Image::ARGB,
                        std::max(1, pixels.getWidth()), std::max(1, pixels.getHeight()), !ground);
        drawnFor = grid;
        at = pixels.getPosition();
        allStale = true;
        stale = {};
    }

    if (allStale || !stale.isEmpty())
    {
        {
            // As the component paints straight onto the screen, held to the stale bounds.
            juce::Graphics into(image);
            auto& context = into.getInternalContext();
            context.addTransform(drawnFor->toPicture(at));
            if (!allStale)
                context.clipToRectangle(stale);
            if (ground)
            {
                const juce::Graphics::ScopedSaveState underneath(into);
                ground(into);
            }
            else
            {
                context.setFill(juce::Colours::transparentBlack);
                context.fillRect(bounds, true);
                context.setFill(juce::Colours::black);
            }
            component.paintEntireComponent(into, true);
        }
        if (ground)
            tiles.markAll(image);
        else if (allStale)
            tiles.measure(image);
        else
            tiles.measure(image, (drawnFor->pixelsTouched(stale.toFloat()) - at).expanded(1));
        stale = {};
        allStale = false;
    }

    g.setColour(juce::Colours::black.withAlpha(component.getAlpha()));
    tiles.draw(g, grid, image, at);
}
} // namespace quill
