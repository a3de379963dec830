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
    const auto bounds = component.getLocalBounds();
    // As a component buffered to an image sizes its picture.
    const auto pictureBounds = bounds * scale;
    const bool opaque = component.isOpaque() || static_cast<bool>(ground);
    if (image.isNull() || image.getBounds() != pictureBounds)
    {
        image = juce::Image(opaque ? juce::Image::RGB : juce::Image::ARGB,
                            juce::jmax(1, pictureBounds.getWidth()),
                            juce::jmax(1, pictureBounds.getHeight()), !opaque);
        allStale = true;
        stale = {};
    }

    if (allStale || !stale.isEmpty())
    {
        {
            // As a buffered component draws its picture anew, held to the stale bounds.
            juce::Graphics into(image);
            auto& context = into.getInternalContext();
            context.addTransform(juce::AffineTransform::scale(scale));
            if (!allStale)
                context.clipToRectangle(stale);
            if (ground)
            {
                const juce::Graphics::ScopedSaveState underneath(into);
                ground(into);
            }
            else if (!opaque)
            {
                context.setFill(juce::Colours::transparentBlack);
                context.fillRect(bounds, true);
                context.setFill(juce::Colours::black);
            }
            component.paintEntireComponent(into, true);
        }
        if (opaque)
            tiles.markAll(image);
        else if (allStale)
            tiles.measure(image);
        else
            tiles.measure(image,
                          (stale.toFloat() * scale).getSmallestIntegerContainer().expanded(1));
        stale = {};
        allStale = false;
    }

    g.setColour(juce::Colours::black.withAlpha(component.getAlpha()));
    // One picture pixel a device pixel: copied in tiles. Otherwise resampled whole, as a
    // buffered component's picture is.
    const bool exact = static_cast<float>(bounds.getWidth()) * scale ==
                           static_cast<float>(pictureBounds.getWidth()) &&
                       static_cast<float>(bounds.getHeight()) * scale ==
                           static_cast<float>(pictureBounds.getHeight()) &&
                       bounds.getWidth() > 0 && bounds.getHeight() > 0;
    if (exact)
        tiles.draw(g, image, {}, scale);
    else
        g.drawImageTransformed(
            image,
            juce::AffineTransform::scale(
                static_cast<float>(bounds.getWidth()) / static_cast<float>(image.getWidth()),
                static_cast<float>(bounds.getHeight()) / static_cast<float>(image.getHeight())),
            false);
}
} // namespace quill
