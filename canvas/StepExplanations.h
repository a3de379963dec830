#pragma once

// The words in which a canvas explains the drawn step under the pointer (the tempo it was drawn
// at, how far it may reach, the tempo it plays at, and every reason why that differs), and the
// hint that the MORPH bar limits the reach, with where that hint goes. Pure functions of their
// inputs, so that tables can feed crafted records; the canvas feeds them its live ones.

#include "canvas/CanvasRecords.h"
#include "engine/CycleSimulation.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace quill
{
// Everything an explanation is built from. The arrays hold one entry per drawn step.
struct StepExplanationInputs
{
    juce::Rectangle<float> plot;
    juce::Point<float> pointer;
    double pointerPosition = 0.0; // cycle position under the pointer

    const double* stepValues = nullptr;         // the drawing's drawn steps, -1..1
    const double* rates = nullptr;              // the warp table's rates, amount included
    const StepSimulation* simulation = nullptr; // the cycle simulation's step records
    int stepCount = 0;

    double tempoBpm = 120.0;
    double slowLimitBpm = 90.0;
    double fastLimitBpm = 150.0;
    double rushScale = 1.0; // auto-balance's factor on each side, 1 = as drawn
    double dragScale = 1.0;
    double imbalance = 0.0; // of the drawing, -1..1, positive when RUSH is over

    float amount = 1.0f; // MORPH, 0..1
    float jump = 0.5f;   // 0..1
    float slewMs = 0.0f;
    int rushRoomMs = 0; // the rush room the Rush room reason names

    int reachStatus = 0; // 2 when the point under the pointer does not play
    DrawnRun run;        // the run under the pointer

    // The last wheel scaling that could go no deeper, and the clock (ms) to age it by.
    juce::uint32 wheelHintTime = 0; // 0 none
    double wheelHintPosition = -1.0;
    int wheelHintSide = 0;
    juce::uint32 nowMs = 0;
};

// The explanation of the step under the pointer; invalid without steps, simulation or rates, or
// when nothing is drawn.
StepExplanation buildStepExplanation(const StepExplanationInputs& in);

// The card's last line: the not-reached sentence, else the edge note (may be empty).
juce::String explanationFooter(const StepExplanation& explanation);

// "scroll the MORPH bar to extend your effective range (80 %)" while MORPH (0..1) is below
// 0.999, the pointer rests on the plot and the one-sided hint does not have the place.
juce::String morphRangeHintText(float amount, bool pointerOnPlot, bool oneSidedHintShown);

struct MorphHintPlacement
{
    juce::Rectangle<float> bounds; // 16 px high, inside the plot; empty without a hint
    juce::String text;             // the hint, or its short form when the full one is too wide

    bool operator==(const MorphHintPlacement&) const = default;
};

// Where the hint goes: at the edge of MORPH's reach on the pointer's side of the zero line,
// centred on the pointer, clear of the explained step's anchor dot. textWidth measures a text in
// the regular 11 px font.
MorphHintPlacement placeMorphHint(const juce::String& hint, float amount,
                                  juce::Rectangle<float> plot, juce::Point<float> pointer,
                                  const StepExplanation& explanation,
                                  const std::function<float(const juce::String&)>& textWidth);
} // namespace quill
