#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

namespace quill
{
// A soft round light: the colour at `alpha` in its centre, fading to clear at `radius` (units).
struct SoftLight
{
    float x, y, radius, alpha;
};

// Stacks `lights`, first to last, onto `picture` (premultiplied ARGB, `unitsPerPixel` units a
// pixel from (0, 0)), inside `cells` only. Each light comes out as JUCE fills a circle of its
// radius with a radial gradient from `colour` at the light's alpha to clear: the same colour
// table, each pixel's centre at the same distance, the same blend; the pixels the circle's edge
// crosses are covered by the share of the radius past their centre, where the gradient is all
// but clear. A fill of JUCE's builds an edge table and a colour table for each light; here only
// the table is made.
void stackSoftLights(juce::Image& picture, juce::Rectangle<int> cells,
                     std::span<const SoftLight> lights, juce::Colour colour, float unitsPerPixel);

// The same lights as JUCE draws them onto `g` (in units): a radial gradient fill of each circle,
// first to last. What stackSoftLights comes out as.
void fillSoftLights(juce::Graphics& g, std::span<const SoftLight> lights, juce::Colour colour);
} // namespace quill
