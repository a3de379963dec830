#pragma once

// The words in which a canvas tells how its drawing plays as a whole: the balance explanation
// under the CONSERVE meter with its styled text and its card, the one-sided hint of the plot, and
// the status line that names the side a limit caps. Pure functions of the balance, the analysis,
// the drawing and the warp table, so that tables can feed them crafted values; the canvas feeds
// them its live ones. Message thread (they use the font bank).

#include "canvas/TextComparison.h"

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// The explanation of a balance (imbalance -1..1, positive when RUSH is over): its plain variant,
// or the auto-balance variant while the AUTO chip is hovered. chipLabel is what the meter's chip
// reads ("AUTO", or "A" on the compact meter). Empty when nothing is drawn.
juce::String balanceSummaryText(double imbalance, bool anythingDrawn, bool autoChipHovered,
                                const juce::String& chipLabel);

// The same text with its first sentence in semibold (green while the drawing evens out or the
// chip is hovered, else amber), the chip label in the plain variant in semibold green, and the
// rest regular in the body colour; regular and semibold 11 px, word-wrapped, top left.
juce::AttributedString balanceStyledText(double imbalance, bool anythingDrawn, bool autoChipHovered,
                                         const juce::String& chipLabel);

// The balance card for a canvas of that width, under a meter with those bounds, holding text
// laid out to balanceTextWidth and textHeight high: 8 px of room around the text.
float balanceCardWidth(int canvasWidth) noexcept;
float balanceTextWidth(int canvasWidth) noexcept;
juce::Rectangle<float> balanceCardRect(int canvasWidth, juce::Rectangle<int> meterBounds,
                                       float textHeight) noexcept;

// What the plot asks for when only one side is drawn; empty otherwise.
juce::String oneSidedHintText(double imbalance, bool anythingDrawn);

// The one-sided hint as the plot draws it: in the half that lacks its side (below the zero line
// when RUSH is over, above it when DRAG is), 16 px in from the plot's sides and 10 px from the
// half's top and bottom, centred, on at most two lines in the font. box is the extent of the
// lines drawn; both are empty without a text or without room.
struct OneSidedHintLayout
{
    juce::GlyphArrangement glyphs;
    juce::Rectangle<float> box;

    bool operator==(const OneSidedHintLayout&) const = default;
};
OneSidedHintLayout layoutOneSidedHint(const juce::String& text, bool rushOver,
                                      juce::Rectangle<float> plot, float zeroLine,
                                      const juce::Font& font);

// What the limit status line is made of. Rates are the warp table's (amount included), one per
// drawn step; the canvas checks first that the analysis is of this drawing.
struct LimitStatusInputs
{
    double imbalance = 0.0;
    double rushScale = 1.0;
    double dragScale = 1.0;
    const double* stepValues = nullptr; // the drawing's drawn steps
    int stepCount = 0;
    const double* rates = nullptr;
    int rateCount = 0;
    double tempoBpm = 120.0;
    double slowLimitBpm = 90.0;
    double fastLimitBpm = 150.0;
};

// "RUSH capped at 151.2 BPM - ..." and its kin, or empty while nothing is capped, the drawing
// evens out, or an input is missing or out of step.
juce::String limitStatusText(const LimitStatusInputs& in);
} // namespace quill
