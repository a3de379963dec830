#pragma once

// Small records of the drawing canvas: its vocabulary (draw modes, pens), the marks of its grid,
// the step explanation it builds for its card, and the state records of its pointer, block and
// wheel handling.

#include "engine/MotionModel.h"

#include <juce_core/juce_core.h>

#include <vector>

// A cell further from zero than this counts as drawn.
constexpr double drawnAbove = 1.0e-6;

// The sample rate the canvas reckons with until the host has given one.
constexpr double fallbackSampleRate = 48000.0;

// How the pencil meets the grid; stored as the state key "editorDraw".
enum DrawMode : int
{
    stepsMode = 0, // one flat height per grid step
    rampsMode = 1, // heights on the grid points, linear between
    freeMode = 2,  // every cell follows the pencil
};

// The pen; stored as the state key "editorPen".
enum PenShape : int
{
    freehandPencil = 0,
    straightPen = 1,
    arcPen = 2,
    sPen = 3,
};

// One line of the grid of a cycle: a bar, a beat, or a grid step only.
struct GridMark
{
    double position = 0.0; // 0..1 in the cycle
    int kind = 0;          // 0 a step line only, 1 a beat, 2 a bar
    int step = -1;         // the grid step that starts here, -1 for none
    int bar = 0;           // counted from 1; 0 on a step-only mark
    int beat = 0;          // counted from 1; 0 on a step-only mark

    bool operator==(const GridMark&) const = default;
};

// One reason why a step plays other than drawn: a short chip and a sentence.
struct StepReason
{
    juce::String chip;
    juce::String sentence;
    int kind = 0; // 1 for the auto-balance reason, 0 for all others

    bool operator==(const StepReason&) const = default;
};

// The explanation of the drawn step under the pointer; invalid when there is none to explain.
struct StepExplanation
{
    bool valid = false;
    int step = -1; // drawn step under the pointer
    int side = 0;  // +1 RUSH, -1 DRAG
    double drawnBpm = 0.0;
    double reachBpm = 0.0; // furthest tempo on the step's side at the current MORPH
    double playedBpm = 0.0;
    juce::String reachLabel;
    juce::String reasonChips; // the chips joined with " + "
    std::vector<StepReason> reasons;
    bool notReached = false;
    juce::String notReachedText;
    float anchorX = 0.0f; // pointer x
    float anchorY = 0.0f; // y of the step's drawn level
    bool playsAsDrawn = false;
    juce::String edgeNote;
    // The card carries the headline and the reasons' sentences: some reason applies, or the
    // point under the pointer is not reached.
    bool explained = false;
    juce::String headline; // set while explained

    bool operator==(const StepExplanation&) const = default;
};

// The selected block: a range of grid steps (STEPS), grid points (RAMPS) or cells (FREE).
struct BlockSelection
{
    int startStep = -1; // -1: no block
    int endStep = -1;   // inclusive
    int mode = stepsMode;
    int steps = 1; // grid steps when the block was made

    bool operator==(const BlockSelection&) const = default;
};

// The last stroke of a shaped pen, which a click with that pen stamps again.
struct PenStroke
{
    bool valid = false;
    float deltaPosition = 0.0f; // cycle-position difference from press to release
    float deltaHeight = 0.0f;   // fraction of the plot height, positive downwards
};

// A RUSH or DRAG run of drawn steps; "none" is (-1, -1, 0).
struct DrawnRun
{
    int firstStep = -1;
    int lastStep = -1;
    int side = 0; // +1 RUSH, -1 DRAG

    bool operator==(const DrawnRun&) const = default;
};

// The wheel's depth scaling of one run of the drawing.
struct RunDepthScale
{
    bool active = false;
    bool pendingCommit = false;
    int side = 0;
    double rangeStart = 0.0; // cycle positions of the run
    double rangeEnd = 0.0;
    float baseCells[drawingCellCount] = {};
    float currentCells[drawingCellCount] = {};
    float committedCells[drawingCellCount] = {};
    bool mask[drawingCellCount] = {};
    double startTempo = 0.0;
    double startSlowLimit = 0.0;
    double startFastLimit = 0.0;
    float runPeak = 0.0f;
    double maxScale = 1.0;
    float accumulator = 0.0f; // notches
    double scale = 1.0;
    int blockedSign = 0;
    juce::uint32 lastWheelMs = 0;
};

// A simple tempo ratio that snapped heights stick to: the cell value at which a step plays at that
// ratio of the tempo, given the current limits.
struct MagnetLevel
{
    float value = 0.0f; // cell height, -1..1
    double ratio = 1.0; // of the tempo
    const char* label = "";

    bool operator==(const MagnetLevel&) const = default;
};

// The magnet levels in use, at most one per ratio, in the order of their ratios.
struct MagnetLevels
{
    static constexpr int capacity = 10;
    MagnetLevel levels[capacity];
    int count = 0;

    const MagnetLevel* begin() const noexcept { return levels; }
    const MagnetLevel* end() const noexcept { return levels + count; }

    bool operator==(const MagnetLevels&) const = default;
};

// What part of the selected block lies under a point, and so what a drag from there does.
enum BlockHandle : int
{
    noHandle = 0,
    moveHandle = 1, // inside the block or on its grip: raise or lower; past the edge, pull
    topEdge = 2,    // stretch the height, the lowest value stays
    bottomEdge = 3, // stretch the height, the highest value stays
    leftEdge = 4,   // stretch in time, the end stays
    rightEdge = 5,  // stretch in time, the start stays
};

// The edits of a selected block that work on its cells alone.
enum BlockTransform : int
{
    reverseBlock = 0,
    invertBlock = 1,
    doubleBlockTime = 2,
    tripleBlockTime = 3,
    smoothBlock = 4,
};

// Where the tempo and the heard audio stand in the cycle, from the engine's analysis; all zero
// while the cycle's length is unknown.
struct CyclePositions
{
    bool valid = false;
    double tempoPhase = 0.0; // 0..1
    double audioPhase = 0.0; // 0..1, the tempo phase less the offset
    double offsetMs = 0.0;   // positive behind the beat, negative ahead

    bool operator==(const CyclePositions&) const = default;
};
