#pragma once

// What one paint of a drawing canvas shows, worked out by the canvas before anything is drawn and
// handed to its CanvasPainter: plain values, no canvas, processor or engine behind them. Built
// afresh on every paint. The still scene and the drawing scene are exactly what the kept layers
// are drawn from, so comparing them with the last paint's tells whether those layers changed; the
// whole frame compared with the last paint's tells whether the canvas needs painting at all.

#include "canvas/BalanceTexts.h"
#include "canvas/CanvasPaintTexts.h"
#include "canvas/CanvasRecords.h"
#include "canvas/StepCard.h"
#include "canvas/StepExplanations.h"
#include "canvas/TextComparison.h"
#include "engine/EngineSnapshots.h"
#include "look/Fonts.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <vector>

namespace quill
{
// The texts that the plot and its header show as the canvas stands, with their boxes: the header
// line, the step card, the MORPH hint and the one-sided hint. A hint that the card has to cover
// yields while the card shows; paint draws exactly these.
struct PlotTexts
{
    juce::String header;
    juce::Rectangle<float> headerBox; // as wide as the header's text, in the header area
    StepExplanation explanation;
    StepCardLayout card;
    MorphHintPlacement morphHint;
    bool morphHintShown = false;
    OneSidedHintLayout oneSidedHint;
    bool oneSidedHintShown = false;

    bool operator==(const PlotTexts&) const = default;
};

// Where cycle positions and heights fall on the plot, through the zoomed view.
struct PlotMapping
{
    juce::Rectangle<float> plot;
    float y0 = 0.0f;   // the zero line: tempo, height 0
    int y0i = 0;       // y0 rounded
    float half = 0.0f; // half the plot's height: the pixels of height 1
    double visibleStart = 0.0;
    double visibleFraction = 1.0;

    static PlotMapping of(juce::Rectangle<float> plot, double visibleStart,
                          double visibleFraction) noexcept
    {
        PlotMapping m;
        m.plot = plot;
        m.y0 = plot.getCentreY();
        m.y0i = juce::roundToInt(m.y0);
        m.half = plot.getHeight() / 2.0f;
        m.visibleStart = visibleStart;
        m.visibleFraction = visibleFraction;
        return m;
    }

    float x(double position) const
    {
        return static_cast<float>((position - visibleStart) / visibleFraction * plot.getWidth() +
                                  plot.getX());
    }
    float y(double height) const { return y0 - static_cast<float>(height) * half; }

    bool operator==(const PlotMapping&) const = default;
};

// The still layer: the panel, the plot's tints, the AUDIO envelope, the grid with its labels, the
// frame and zero line, the tempo-ratio lines and the BPM axis.
struct StillScene
{
    juce::Rectangle<float> area; // the local bounds less 2 px on every side
    PlotMapping map;
    // The cycle meter's peaks, when the engine gave them.
    std::array<float, cycleMeterBinCount> meter{};
    bool meterRead = false;
    std::vector<GridMark> gridMarks;
    int gridEvery = 1; // every how many step lines are drawn
    bool multiBar = false;
    float beatWidth = 0.0f; // px
    MagnetLevels magnets;
    double fastLimitBpm = 0.0;
    double slowLimitBpm = 0.0;
    double tempoBpm = 0.0;

    bool operator==(const StillScene&) const = default;
};

// The drawing and what plays of it, or the prompt to draw.
struct DrawingScene
{
    int drawnSteps = 0;                            // N
    std::array<double, drawingCellCount> values{}; // the drawn steps, N of them
    bool anyDrawn = false;
    bool audible = false; // mix up, not bypassed, not holding
    // The heights of the simulated playback rates across the cycle, while anything drawn is live;
    // else none.
    std::vector<double> rateHeights;
    // The heights auto-balance plays each drawn step at, or empty.
    std::vector<float> playedHeights;

    bool operator==(const DrawingScene&) const = default;
};

// The selected block as paint shows it.
struct BlockScene
{
    bool shown = false;
    juce::Rectangle<float> box;
    juce::Rectangle<float> grip;
    BlockSelection selection;
    // The cells the contour follows: the drawing in RAMPS, else the drawing reduced to its steps.
    std::array<float, drawingCellCount> cells{};
    bool timeEdges = false;
    int dragKind = 0; // the BlockHandle dragged, 0 none
    int hoveredHandle = 0;
    int pullSide = 0;

    bool operator==(const BlockScene&) const = default;
};

struct PaintFrame
{
    // Held for the paint, so that every font it asks for comes from one live bank.
    std::shared_ptr<fonts::Bank> fontBank;
    juce::Font regular(float height) const { return fontBank->fontFor(false, height); }
    juce::Font semiBold(float height) const { return fontBank->fontFor(true, height); }

    StillScene still;
    DrawingScene drawing;
    bool plotShown = false; // a plot of at least 8 x 8 px: else the panel alone

    const juce::Rectangle<float>& area() const { return still.area; }
    const juce::Rectangle<float>& plot() const { return still.map.plot; }
    float x(double position) const { return still.map.x(position); }
    float y(double height) const { return still.map.y(height); }

    int gridSteps = 1;      // S
    bool live = false;      // the engine's analysis and warp table are of this drawing
    float playPhase = 0.0f; // 0..1
    int playStep = 0;       // grid step under the playhead
    float amount = 1.0f;    // MORPH, 0..1
    int drawMode = stepsMode;
    // RAMPS: the drawing's height at each grid point, S + 1 of them (point S is cell 0 again).
    std::vector<float> rampHeights;

    // The RUSH or DRAG run under the pointer and how it plays (0 nothing simulated, 1 the run
    // plays, 2 the pointer lies on drawn height it does not reach).
    DrawnRun hoveredRun;
    int hoveredReach = 0;

    BlockScene block;
    bool selecting = false;
    juce::Point<float> selectionAnchor;
    juce::Point<float> selectionCurrent;

    PlotTexts texts;
    juce::Rectangle<int> headerArea;
    juce::String limitStatus;
    InteractionState interaction;
    bool morphBarActive = false;

    juce::Rectangle<float> lowerStrip; // empty without it
    CyclePositions positions;
    float flashLevel = 0.0f; // the cycle-start mark, 0..1

    RushRoomReadoutInputs rushRoom;
    int setRushRoomMs = 0; // what the SET chip sets, 0 without the chip
    juce::Rectangle<float> setChip;
    bool setChipHovered = false;
    int legendStep = -1;

    juce::Rectangle<float> balanceCard; // empty without it
    bool balanceEven = false;
    juce::TextLayout balanceText;

    // Whether two frames show the same: the canvas asks before it repaints.
    bool operator==(const PaintFrame&) const = default;
};
} // namespace quill
