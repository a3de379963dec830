#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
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
    // The "Regular" and "SemiBold" instances of the embedded "Inter-Variable.ttf".
    Bank();
    // The two instances of `base`; without a base every font is JUCE's default one.
    explicit Bank(juce::Typeface::Ptr base);

    // [message thread] The font of that weight and height, made once and then found in the cache.
    juce::Font fontFor(bool semiBold, float height);

    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr semiBoldTypeface;
    std::vector<CachedFont> cache; // in the order first asked for; never evicted
};

// Keeps the process's bank while someone holds it, without keeping it alive itself.
struct BankHolder
{
    // The live bank, or a new one when nobody holds one. Any thread: two threads asking at once
    // get the same bank.
    std::shared_ptr<Bank> obtainBank();

    juce::SpinLock lock;
    std::weak_ptr<Bank> bank;
};

// The process's holder, made on first use.
BankHolder& bankHolder();

// The live bank, or a new one when nobody holds one (bankHolder().obtainBank()). Any thread.
std::shared_ptr<Bank> sharedBank();

// The shared bank's regular or semibold font of that height.
juce::Font regular(float height);
juce::Font semiBold(float height);

// A font of the typeface at that height with tabular figures; the default font without one.
// Never restyle a font made here (setBold, withStyle, boldened): JUCE then drops the typeface and
// looks one up by its family name, which no system font has.
juce::Font makeFont(juce::Typeface::Ptr typeface, float height);

// The named instance of a variable typeface ("SemiBold" also finds "Semi Bold"); the typeface
// itself when it has no instance of that name or the instance cannot be made; null for null.
juce::Typeface::Ptr variationInstance(juce::Typeface::Ptr typeface,
                                      const juce::String& instanceName);

// The embedded "Inter-Variable.ttf" at its default instance; null when it is not embedded.
juce::Typeface::Ptr loadEmbeddedTypeface();

// Whether the font draws with a typeface of the embedded font: true for the bank's fonts, false
// for JUCE's default font and for a bank font that was restyled and so lost its typeface.
bool isEmbeddedFont(const juce::Font& font);
} // namespace fonts

// Tracked text, step by step: the width of each code point laid out alone in the font, the
// run's width with the tracking between glyphs, and where the run starts in an area.
std::vector<float> measureGlyphWidths(const juce::String& text, const juce::Font& font);
float trackedWidth(const std::vector<float>& glyphWidths, float tracking);
// The run's left edge: centred when the justification says so (tested first), else against the
// right edge when it says right, else at the area's left. Vertical flags play no part.
float trackedTextStart(float totalWidth, juce::Rectangle<float> area,
                       juce::Justification justification);

// Draws the text glyph by glyph with `tracking` extra pixels between glyphs, placed in the area
// by the horizontal part of the justification (centred wins over right), in the current colour.
// Nothing is clipped or shortened.
void drawTrackedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     TextStyle style, juce::Justification justification);
void drawTrackedText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     const juce::Font& font, float tracking, juce::Justification justification);
} // namespace quill
