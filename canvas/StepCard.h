#pragma once

// The card that explains the drawn step under the pointer: its three rows (the tempo drawn, the
// furthest tempo MORPH allows, the tempo that plays), an optional footer, and while some reason
// applies the headline with the reasons' sentences; its size, and where it goes beside the
// pointer, clear of the plot's hints where there is room and of its own anchor dot. Pure geometry
// of an explanation, so that tables test it; the canvas's paint draws what it decides. Message
// thread (it measures with the font bank).

#include "canvas/CanvasRecords.h"
#include "canvas/TextComparison.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <initializer_list>

namespace quill
{
inline constexpr float stepCardRowHeight = 14.0f;
inline constexpr float stepCardFontHeight = 11.0f;

struct StepCardRow
{
    juce::String label;
    juce::String value;
    juce::String detail; // may be empty

    bool operator==(const StepCardRow&) const = default;
};

struct StepCardLayout
{
    bool shown = false;              // a valid explanation on a plot with room
    juce::Rectangle<float> bounds;   // the card
    juce::Rectangle<float> dot;      // 9 x 9 on the explained step
    std::array<StepCardRow, 3> rows; // drawn, effective max or min, plays
    float labelWidth = 0.0f;         // the labels' column
    float valueWidth = 0.0f;         // the values' column
    bool showDetail = false;         // the details fit beside the values
    juce::String footer;             // the last line, empty when none fits
    bool explained = false;          // the headline and the reasons follow the rows
    int reasonsShown = 0;            // of the explanation's reasons, the first ones
    float reasonsWidth = 0.0f;       // the width the reasons are laid out to
    juce::TextLayout reasons;        // headline and sentences, when explained

    // Whether the card lies over a box of the plot: a hint it covers yields (is not drawn) while
    // the card shows, so that no text is drawn over another.
    bool covers(juce::Rectangle<float> box) const { return shown && bounds.intersects(box); }

    bool operator==(const StepCardLayout&) const = default;
};

// The headline in semibold amber, then the first reasonCount reasons' sentences (or, without any
// reasons, why the step is not reached) each on a line of its own in regular text.
juce::AttributedString stepCardReasonText(const StepExplanation& explanation, int reasonCount);

// The chips of the "plays" row: each in green when its reason is the auto-balance one, else amber,
// joined by an amber " + "; on one line.
juce::AttributedString stepCardChipText(const StepExplanation& explanation);

// The card for an explanation at the pointer over the plot; hints are the boxes of the hints the
// plot shows (the MORPH hint, the one-sided hint; empty ones are ignored). The card drops trailing
// reasons until it fits the plot's height, keeping the headline; it sits below-right of the
// pointer on the RUSH side and above-right on the DRAG side, to the pointer's left near the
// plot's right edge. When it meets a hint it moves past it, below (RUSH side) or above (DRAG
// side) and else the other way; on a plot with no such place it stays by the pointer and covers
// the hint, which then yields (covers). Last it jumps past its own anchor dot.
StepCardLayout layoutStepCard(const StepExplanation& explanation, juce::Rectangle<float> plot,
                              juce::Point<float> pointer,
                              std::initializer_list<juce::Rectangle<float>> hints);
} // namespace quill
