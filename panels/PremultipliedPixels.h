#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace quill::pixels
{
// Premultiplied ARGB pixels as JUCE's software images keep them in memory (0xAARRGGBB), blended
// with the arithmetic of JUCE's PixelARGB, so that a picture composed here comes out as JUCE would
// draw it layer by layer.

// Each of the two components in the even or odd bytes held to 255.
inline juce::uint32 clampComponents(juce::uint32 x) noexcept
{
    return (x | (0x01000100u - ((x >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
}

// `src` over `dst` (PixelARGB::blend).
inline juce::uint32 over(juce::uint32 dst, juce::uint32 src) noexcept
{
    const juce::uint32 alpha = 0x100u - (src >> 24);
    const juce::uint32 rb =
        (src & 0x00ff00ffu) + ((((dst & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    const juce::uint32 ag =
        ((src >> 8) & 0x00ff00ffu) + (((((dst >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    return clampComponents(rb) | (clampComponents(ag) << 8);
}

// `src` times extra / 256 over `dst` (PixelARGB::blend with an extra alpha).
inline juce::uint32 over(juce::uint32 dst, juce::uint32 src, juce::uint32 extra) noexcept
{
    const juce::uint32 rb0 = ((extra * (src & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    const juce::uint32 ag0 = ((extra * ((src >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    const juce::uint32 alpha = 0x100u - (ag0 >> 16);
    const juce::uint32 rb = rb0 + ((((dst & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    const juce::uint32 ag = ag0 + (((((dst >> 8) & 0x00ff00ffu) * alpha) >> 8) & 0x00ff00ffu);
    return clampComponents(rb) | (clampComponents(ag) << 8);
}

// `src` over `dst` at an edge table's coverage level 0..255, as JUCE fills a shape.
inline juce::uint32 overCovered(juce::uint32 dst, juce::uint32 src, int level) noexcept
{
    if (level <= 0)
        return dst;
    return level >= 255 ? over(dst, src) : over(dst, src, static_cast<juce::uint32>(level));
}

// Each byte times `weight` / 256 (a mask's weight 0..255; 255 leaves the pixel).
inline juce::uint32 scaled(juce::uint32 pixel, juce::uint32 weight) noexcept
{
    if (weight == 255)
        return pixel;
    const juce::uint32 rb = ((pixel & 0x00ff00ffu) * weight >> 8) & 0x00ff00ffu;
    const juce::uint32 ag = (((pixel >> 8) & 0x00ff00ffu) * weight >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

// A colour premultiplied as JUCE fills with it.
inline juce::uint32 premultiplied(juce::Colour colour) noexcept
{
    return colour.getPixelARGB().getNativeARGB();
}
} // namespace quill::pixels
