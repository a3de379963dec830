#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace quill
{
// Equal within the relative tolerance of one epsilon of the larger magnitude, or within the
// smallest normal value; values that are not finite must be exactly equal (so two equal
// infinities are equal, and NaN equals nothing). JUCE 7's own version takes a signed maximum
// and fails on equal infinities, so the editor compares through this one.
template <typename T> bool approximatelyEqual(T a, T b) noexcept
{
    static_assert(std::is_floating_point_v<T>);
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    const T difference = std::abs(a - b);
    return difference <= std::numeric_limits<T>::min() ||
           difference <= std::numeric_limits<T>::epsilon() * std::max(std::abs(a), std::abs(b));
}

// Height, extra spacing between glyphs and weight of a caption.
struct TextStyle
{
    float height = 12.0f;
    float tracking = 0.0f;
    bool semiBold = false;
};

namespace fonts
{
struct CachedFont
{
    bool semiBold = false;
    float height = 0.0f;
    juce::Font font;
};

// The editor's two weights of its embedded font, with the fonts handed out so far. Shared by all
// editors of the process through sharedBank; fonts are looked up on every repaint.
struct Bank
{
    Bank();

    // [message thread] The font of that weight and height, made once and then found in the cache.
    juce::Font fontFor(bool semiBold, float height);

    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr semiBoldTypeface;
    std::vector<CachedFont> cache;
};

// The live bank, or a new one when nobody holds one. Any thread.
std::shared_ptr<Bank> sharedBank();

// The shared bank's regular or semibold font of that height.
juce::Font regular(float height);
juce::Font semiBold(float height);

// A font of the typeface at that height with tabular figures; the default font without one.
juce::Font makeFont(juce::Typeface::Ptr typeface, float height);
} // namespace fonts

// Draws the text glyph by glyph with `tracking` extra pixels between glyphs, placed in the area
// by the horizontal part of the justification (centred wins over right), in the current colour.
// Nothing is clipped or shortened.
void drawTrackedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     TextStyle style, juce::Justification justification);
void drawTrackedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     const juce::Font& font, float tracking, juce::Justification justification);
} // namespace quill
