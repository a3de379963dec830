/*
 * Turns widget sizes and states into rectangles, points, glyph arrangements and fill ranges. Calls
 * can come in any order, but some results must agree: popupItemIdealWidth asks for the width that
 * popupItemLayout later divides, using the same column constants, and deckSliderTakesPress tests
 * presses against the layout deckSliderLayout made.
 */
#include "look/LookAndFeelGeometry.h"

#include <algorithm>
#include <cmath>

namespace quill
{
juce::Rectangle<float> outlineRect(int width, int height)
{
    // A whole pixel comes off each size, half for either side: a width of 10 gives a line from 0.5
    // to 9.5, whose stroke covers 0 to 10.
    return {0.5f, 0.5f, static_cast<float>(std::max(0, width - 1)),
            static_cast<float>(std::max(0, height - 1))};
}

SwitchGeometry switchGeometry(float height, bool on)
{
    // Every part scales with the track height m, so a small switch is the big one shrunk.
    const float m = std::min(height - 2.0f, 16.0f);
    const float trackWidth = 1.8125f * m;
    const juce::Rectangle<float> track(1.0f, (height - m) / 2.0f, trackWidth, m);

    const float inset = 0.1875f * m;
    const float thumbWidth = 0.5625f * m;
    // The thumb keeps the same inset at both ends. At height 18, m is 16 and the travel is 29 - 9
    // - 6 = 14, so the thumb spans 4 to 13 when off and 18 to 27 when on, inside a track from 1 to
    // 30.
    const float travel = on ? trackWidth - thumbWidth - 2.0f * inset : 0.0f;
    const juce::Rectangle<float> thumb(1.0f + inset + travel, track.getY() + inset, thumbWidth,
                                       std::max(0.0f, m - 2.0f * inset));

    const juce::Rectangle<float> indicator(1.0f + 0.3125f * m, track.getY() + m / 2.0f - 1.0f,
                                           0.375f * m, 2.0f);
    return {track, thumb, indicator, juce::roundToInt(trackWidth) + 10};
}

namespace
{
// A popup item across: the tick column up to the text, the text column, and the margin after it;
// the sub-menu chevron takes its slot from the text column's right end, drawn 4 px in from the
// slot's left.
constexpr int popupTextLeft = 22;
constexpr int popupRightMargin = 10;
constexpr int popupArrowSlot = 12;
constexpr int popupArrowInset = 4;
constexpr int popupArrowClearance = 6; // between the text's end and the chevron
} // namespace

PopupItemLayout popupItemLayout(juce::Rectangle<int> area, bool hasSubMenu, bool hasShortcut)
{
    const int x = area.getX();
    const int y = area.getY();
    const int innerWidth = std::max(0, area.getWidth() - 4);
    const int innerHeight = std::max(0, area.getHeight() - 2);
    const int rowY = y + 1;

    PopupItemLayout layout;
    layout.highlight = {x + 2, rowY, innerWidth, innerHeight};
    layout.tick = {x + 10, y + innerHeight / 2 - 3, 2, 8};

    // The text column starts after the tick; the chevron and the shortcut are taken from its
    // right end in that order.
    int textWidth = std::max(0, area.getWidth() - popupTextLeft - popupRightMargin);
    if (hasSubMenu)
    {
        const int arrowWidth = std::min(textWidth, popupArrowSlot);
        layout.chevron =
            juce::Point<float>(static_cast<float>(x + popupTextLeft + textWidth - arrowWidth) +
                                   static_cast<float>(arrowWidth) / 2.0f,
                               static_cast<float>(rowY) + static_cast<float>(innerHeight) / 2.0f);
        textWidth -= arrowWidth;
    }
    if (hasShortcut)
    {
        const int shortcutWidth = std::min(textWidth, 60);
        // The shortcut ends where the chevron's slot begins. An area 200 wide at x 0 with both
        // starts with 168 px for text; the chevron leaves 156 and the shortcut 96, so text spans
        // 22 to 118, the shortcut 118 to 178, and the chevron centres on 184.
        textWidth -= shortcutWidth;
        layout.shortcut = {x + popupTextLeft + textWidth, rowY, shortcutWidth, innerHeight};
    }
    layout.text = {x + popupTextLeft, rowY, textWidth, innerHeight};
    return layout;
}

int popupItemIdealWidth(float textWidth)
{
    // Rounding up keeps a fractional width from being cut. A text 49.2 wide counts as 50 and asks
    // for 96; popupItemLayout then starts the chevron slot at 74, so the chevron drawn from 78 is
    // 6 px past the text's end at 72.
    const int text = static_cast<int>(std::ceil(std::max(textWidth, 0.0f)));
    return popupTextLeft + text + popupArrowClearance - popupArrowInset + popupArrowSlot +
           popupRightMargin;
}

juce::Rectangle<int> comboBoxTextBounds(int width, int height, bool deck)
{
    return deck ? juce::Rectangle<int>(9, 0, width - 33, height)
                : juce::Rectangle<int>(22, 0, width - 44, height);
}

juce::Point<float> comboBoxArrowCentre(int width, int height)
{
    return {static_cast<float>(width) - 13.0f, static_cast<float>(height) / 2.0f};
}

juce::GlyphArrangement buttonTextGlyphs(const juce::Font& font, const juce::String& text, int width,
                                        int height)
{
    // The usual insets keep a label well inside the outline; on a button too narrow for them a
    // whole label still beats "DR...", as long as it stays clear of the outline's corners.
    constexpr int usualInset = 8;
    constexpr int narrowestInset = 3;
    const float natural = font.getStringWidthFloat(text);
    const bool fitsOnlyNarrowed = natural > static_cast<float>(width - 2 * usualInset) &&
                                  natural <= static_cast<float>(width - 2 * narrowestInset);
    // At width 40 a text of 30 misses the usual 24 px but fits 34, so it gets the narrow inset.
    // One of 36 fits neither and keeps the usual inset, where it is shortened.
    const int inset = fitsOnlyNarrowed ? narrowestInset : usualInset;
    const juce::Rectangle<float> area(static_cast<float>(inset), 0.0f,
                                      static_cast<float>(std::max(0, width - 2 * inset)),
                                      static_cast<float>(std::max(0, height)));
    juce::GlyphArrangement glyphs;
    if (text.isNotEmpty() && !area.isEmpty())
        glyphs.addFittedText(font, text, area.getX(), area.getY(), area.getWidth(),
                             area.getHeight(), juce::Justification::centred, 1, 1.0f);
    return glyphs;
}

juce::Slider::SliderLayout deckSliderLayout(int width, int height, int valueWidth)
{
    const int boxHeight = std::min(height, 16);
    const int boxWidth = std::min(width, valueWidth);
    juce::Slider::SliderLayout layout;
    // The 5 px inset equals deckThumbHalfWidth, so deckSliderTakesPress, widening the track by
    // that amount, reaches the widget's edges. Change the two together.
    layout.sliderBounds = {5, boxHeight, std::max(0, width - 10), std::max(0, height - boxHeight)};
    layout.textBoxBounds = {width - boxWidth, 0, boxWidth, boxHeight};
    return layout;
}

bool deckSliderTakesPress(const juce::Slider::SliderLayout& layout, juce::Point<int> point)
{
    return layout.sliderBounds.expanded(deckThumbHalfWidth, 0).contains(point) ||
           layout.textBoxBounds.contains(point);
}

DeckFill deckFill(float origin, float thumb, std::optional<float> mark)
{
    if (std::abs(thumb - origin) <= 0.5f)
        return {};
    const bool pastMark = mark.has_value() && *mark < thumb;
    const float accentEnd = pastMark ? *mark : thumb;
    DeckFill fill;
    // The thumb may lie left of the origin, and a range needs its lower end first: origin 50 and
    // thumb 20 give 20 to 50. Origin 10, thumb 60 and mark 40 give accent 10 to 40 and amber 40 to
    // 60.
    fill.accent = juce::Range<float>(std::min(accentEnd, origin), std::max(accentEnd, origin));
    if (pastMark)
        fill.amber = juce::Range<float>(*mark, thumb);
    return fill;
}

KnobFrame knobFrame(int x, int y, int width, int height)
{
    const float w = static_cast<float>(std::max(0, width - 4));
    const float h = static_cast<float>(std::max(0, height - 4));
    // The shorter side sets the radius: 40 by 30 leaves 36 by 26 after the margin, so the radius
    // is 13.
    return {{static_cast<float>(x) + 2.0f + w / 2.0f, static_cast<float>(y) + 2.0f + h / 2.0f},
            std::min(w, h) / 2.0f};
}

juce::Point<float> pointAtAngle(juce::Point<float> centre, float radius, float angle)
{
    // Screen y grows downwards, so the cosine is subtracted: angle 0 lands straight above the
    // centre.
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

float knobArcOrigin(float startAngle, float endAngle, bool bipolar, bool fromEnd)
{
    // A bipolar range takes priority over fromEnd.
    if (bipolar)
        return startAngle + (endAngle - startAngle) / 2.0f;
    return fromEnd ? endAngle : startAngle;
}

bool isBipolar(const juce::Slider& slider)
{
    // Both comparisons are strict, so a range that starts or ends at 0 is not bipolar.
    return slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
}
} // namespace quill
