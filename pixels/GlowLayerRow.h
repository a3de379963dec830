#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// One texture of the glow's layer as a row of the layer reads it: its coverage (single channel,
// `size` a side), its colour, its opacity as JUCE scales a span by it (0..256), and the places of
// the row's pixel centres on it (on the 1/256-pixel grid, see samplingGridRow).
struct GlowTextureRow
{
    const juce::Image::BitmapData* pixels = nullptr;
    int size = 0;
    juce::uint32 red = 0, green = 0, blue = 0, extra = 0;
    const int* hx = nullptr;
    const int* hy = nullptr;
};

// A row of `count` pixels of the glow's layer: each texture's coverage sampled bilinearly at its
// place (its edge pixels held beyond its edges), its colour premultiplied by that coverage laid
// over the textures before at its opacity, the sum times the mask's `weight` / 256 (a weight of
// 255 leaves it). Within 3 levels of JUCE filling the textures in their colours and then scaling
// by the mask (JUCE resamples the coloured pixels' every byte, not the coverage). Four pixels at
// a time where SSE2 is there, with the same integers as one at a time.
void glowLayerRow(const GlowTextureRow* textures, int textureCount, const juce::uint8* weight,
                  juce::uint32* out, int count) noexcept;
} // namespace quill
