// PaintCanvas: painting. paint works out what the canvas shows as it stands (a PaintFrame: the
// still scene, the drawing scene, the pointer's layers and the texts) and hands it to its
// CanvasPainter, which draws it; paint reads the canvas, the processor and the engine's records
// and changes nothing of them.

#include "canvas/PaintCanvas.h"

#include "engine/WarpEngine.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// In pixels, for width and height alike. Below it preparePaintFrame stops after the area and the
// mapping.
constexpr float smallestPaintedPlot = 8.0f;

// The cycle meter, the grid, the ratio lines and the BPM axis, under the analysis's tempo and
// limits.
void fillStillScene(quill::StillScene& s, const AnalysisSnapshot& snapshot, int gridSteps,
                    double cycleBars, const MagnetLevels& magnets, const WarpEngine& engine)
{
    // A read that brings fewer than the full number of bins counts as not read.
    s.meterRead = readCycleMeter(engine, s.meter.data()) == cycleMeterBinCount;
    const auto& plot = s.map.plot;
    s.gridEvery = quill::gridStepThinning(gridSteps, plot.getWidth(), s.map.visibleFraction);
    // The margin keeps a one-bar cycle with a little rounding error from counting as longer than a
    // bar.
    s.multiBar = cycleBars > 1.000000001;
    const int numerator = snapshot.numerator;
    // Pixels per beat in the zoomed view. A plot of 800 pixels with 4 beats and one bar gives 800
    // / 4 = 200; with half of the cycle visible, 800 / (4 * 0.5) = 400. The floor of 1 counts a
    // cycle shorter than a beat as one beat and keeps a zero numerator from dividing by zero.
    s.beatWidth = static_cast<float>(
        plot.getWidth() / (std::max(1.0, numerator * cycleBars) * s.map.visibleFraction));
    s.gridMarks = PaintCanvas::gridMarks(gridSteps, cycleBars, numerator);
    s.magnets = magnets;
    s.fastLimitBpm = snapshot.fastLimitBpm;
    s.slowLimitBpm = snapshot.slowLimitBpm;
    s.tempoBpm = snapshot.tempoBpm;
}

// The drawing's steps against the grid.
void fillDrawnSteps(quill::DrawingScene& d, const MotionDrawing& drawing, int gridSteps)
{
    d.drawnSteps = countDrawnSteps(drawing, gridSteps);
    downsampleCells(drawing, d.drawnSteps, d.values.data());
    // Looks at the first drawnSteps values alone, so what lies behind them in the array cannot
    // make the drawing count as drawn.
    d.anyDrawn = std::any_of(d.values.begin(), d.values.begin() + d.drawnSteps,
                             [](double v) { return std::abs(v) > drawnAbove; });
}
} // namespace

//==================================================================================================
// The grid marks

std::vector<GridMark> PaintCanvas::gridMarks(int stepCount, double cycleLengthBars, int beatsPerBar)
{
    // Both counts are raised to at least 1, as they are divided by below.
    const int steps = std::max(1, stepCount);
    const int beats = std::max(1, beatsPerBar);
    const double beatsInCycle = std::max(0.0, cycleLengthBars) * beats;
    constexpr double tolerance = 1.0e-9;

    std::vector<GridMark> marks;
    // The cycle's start is a bar line, step 0 and beat 1 of bar 1 at once. The second field is the
    // rank: 2 for a bar, 1 for a beat, 0 for a plain grid step.
    marks.push_back({0.0, 2, 0, 1, 1});
    // With 4 beats and 2 bars there are 8 beats: e = 4 lands at 0.5 as a bar line, bar 2 beat 1,
    // and e = 5 at 0.625 as bar 2 beat 2. The tolerance keeps a mark off the cycle's end, which is
    // its start again. The step stays -1 until a grid step falls on the mark.
    for (int e = 1; e < beatsInCycle - tolerance; ++e)
        marks.push_back(
            {e / beatsInCycle, e % beats == 0 ? 2 : 1, -1, e / beats + 1, e % beats + 1});

    // Taken before the steps are added, so the search below covers beats and bars only. The end is
    // worked out anew in each pass because push_back can move the vector's storage.
    const auto beatAndBarMarks = marks.size();
    for (int i = 1; i < steps; ++i)
    {
        const double position = static_cast<double>(i) / steps;
        const auto end = marks.begin() + static_cast<std::ptrdiff_t>(beatAndBarMarks);
        const auto same = std::find_if(marks.begin(), end,
                                       [position](const GridMark& m)
                                       { return std::abs(m.position - position) <= tolerance; });
        // A step on a beat joins that mark instead of doubling it. With 16 steps over one bar of 4
        // beats, i = 4 gives 0.25 and joins beat 2; i = 5 gives 0.3125 and gets its own mark, with
        // bar and beat 0.
        if (same != end)
            same->step = i;
        else
            marks.push_back({position, 0, i, 0, 0});
    }

    // The steps were appended behind the beats, so the list is in order of position only after
    // this.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const GridMark& a, const GridMark& b) { return a.position < b.position; });
    return marks;
}

//==================================================================================================
// What paint shows

void PaintCanvas::paint(juce::Graphics& g)
{
    // A paint of part of the canvas (the playhead's columns, a child's hover) paints it as the rest
    // shows, from the frame last painted whole (the tick moves its playhead); a paint of the whole
    // reads what the canvas shows now.
    const bool whole = g.getClipBounds().contains(getLocalBounds());
    // A font bank shows that a frame has been kept, since preparePaintFrame sets it first. The
    // area must match too, or a resized canvas would be painted from a frame of the old size.
    if (!whole && paintedFrame.fontBank != nullptr && paintedFrame.area() == panelArea())
    {
        canvasPainter.paint(g, paintedFrame);
        return;
    }
    quill::PaintFrame frame;
    preparePaintFrame(frame);
    canvasPainter.paint(g, frame);
    // A frame prepared for a partial paint serves that paint alone and is not kept.
    if (whole)
        paintedFrame = std::move(frame);
}

void PaintCanvas::preparePaintFrame(quill::PaintFrame& f) const
{
    // Set before the early return below, so a frame of a plot too small to show also counts as
    // kept.
    f.fontBank = quill::fonts::sharedBank();
    const auto plot = plotBounds();
    f.still.area = panelArea();
    f.still.map = quill::PlotMapping::of(plot, view.start(), view.fraction());
    f.plotShown = plot.getWidth() >= smallestPaintedPlot && plot.getHeight() >= smallestPaintedPlot;
    if (!f.plotShown)
        return;

    // One snapshot serves the still scene, the drawing and the texts, so that they agree within
    // the frame.
    const auto snapshot = analysisPart.getAnalysisSnapshot();
    // At least 1, because the steps are divided by later and the play step is clamped to gridSteps
    // - 1.
    f.gridSteps = std::max(gridStepCount(), 1);
    fillStillScene(f.still, snapshot, f.gridSteps,
                   quill::cycleLengthBars(analysisPart.parameterValue(paramIds::cycle)),
                   buildMagnetLevels(), processor.engine);
    // The drawing goes first: prepareTexts reads its anyDrawn, audible, live and playStep.
    prepareDrawingScene(f, snapshot);
    preparePointerLayers(f);
    prepareTexts(f, snapshot);
}

void PaintCanvas::prepareDrawingScene(quill::PaintFrame& f, const AnalysisSnapshot& snapshot) const
{
    auto& d = f.drawing;
    fillDrawnSteps(d, processor.getDrawing(), f.gridSteps);
    // Live means that the analysis and the engine both hold as many steps as the drawing has now.
    // After a change of grid the counts can differ, and the readings would belong to other steps.
    // copyWarpSteps is called without buffers, for its count.
    f.live = snapshot.drawnBalance && snapshot.stepCount == d.drawnSteps &&
             processor.copyWarpSteps(nullptr, nullptr, drawingCellCount) == d.drawnSteps;
    // The drawing can be heard with some mix, the bypass off and the analysis not holding.
    d.audible = analysisPart.parameterValue(paramIds::mix) > 1.0e-4f &&
                analysisPart.parameterValue(paramIds::bypass) <= 0.5f && !snapshot.holding;
    f.playPhase = std::clamp(static_cast<float>(snapshot.cyclePhase), 0.0f, 1.0f);
    // With 16 steps a phase of 0.53 gives 8.48, so step 8. A phase of 1.0 would give 16, one past
    // the end, and is clamped to 15.
    f.playStep = std::clamp(static_cast<int>(static_cast<float>(f.gridSteps) * f.playPhase), 0,
                            f.gridSteps - 1);
    f.amount = analysisPart.effectiveAmount();

    const double* rates = nullptr;
    // Without a live drawing rates stays null; rateHeights is then not filled and the reach status
    // below is asked with 0 bins. A trace that does come must hold maxEnvelopeBins values.
    if (d.anyDrawn && f.live)
        rates = analysisPart.previewSimulation().trace();
    if (rates != nullptr)
    {
        d.rateHeights.resize(static_cast<std::size_t>(maxEnvelopeBins));
        for (int j = 0; j < maxEnvelopeBins; ++j)
            d.rateHeights[static_cast<std::size_t>(j)] =
                quill::CanvasAnalysis::rateToHeight(rates[j], snapshot);
    }
    d.playedHeights = analysisPart.playedStepHeights();

    if (d.anyDrawn)
    {
        f.hoveredRun = analysisPart.runUnderPointer();
        // A negative first step means that no run lies under the pointer.
        if (f.hoveredRun.firstStep >= 0)
            f.hoveredReach =
                analysisPart.reachStatusAt(lastMouse, f.hoveredRun, d.values.data(), d.drawnSteps,
                                           rates, rates != nullptr ? maxEnvelopeBins : 0);
    }
}

void PaintCanvas::preparePointerLayers(quill::PaintFrame& f) const
{
    f.drawMode = getDrawMode();
    if (f.drawMode == rampsMode)
    {
        const int s = f.gridSteps;
        // Whole-number division: the grid must not have more steps than there are cells, or this
        // is 0 and each point reads cell 0. The points are appended, which relies on the fresh
        // frame that paint passes in.
        const int cellsPerStep = drawingCellCount / s;
        for (int i = 0; i <= s; ++i) // both ends: point S shows cell 0 again
            f.rampHeights.push_back(processor.getPaintCell(cellsPerStep * (i % s)));
    }

    auto& b = f.block;
    b.shown = hasValidBlock();
    if (b.shown)
    {
        b.box = blockBounds();
        b.grip = moveGripBounds();
        b.selection = blocks.selection();
        // The mode stored with the selection decides here, not the current draw mode: a ramps
        // block shows the cells as stored, another one its stepped cells.
        if (b.selection.mode == rampsMode)
            quill::loadDrawingCells(processor.drawingStore, b.cells.data());
        else
            blocks.steppedCells(b.cells.data());
        b.timeEdges = hasTimeEdges();
        b.dragKind = blocks.dragKind();
        b.hoveredHandle = blocks.hoveredHandle();
        b.pullSide = blocks.pullSide();
    }
    // Outside the block's condition, because a rectangle can be drawn while there is no valid
    // block.
    f.selecting = blocks.isSelecting();
    f.selectionAnchor = blocks.selectionAnchor();
    f.selectionCurrent = blocks.selectionCurrent();
}

void PaintCanvas::prepareTexts(quill::PaintFrame& f, const AnalysisSnapshot& snapshot) const
{
    f.texts = texts.plotTexts();
    f.headerArea = headerArea();
    f.limitStatus = texts.limitStatus();
    f.interaction = interactionState();
    f.morphBarActive = isMorphBarActive();

    f.lowerStrip = lowerStripBounds();
    if (lowerStripShown)
    {
        f.positions = analysisPart.cyclePositions();
        f.flashLevel = analysisPart.cycleFlashLevel();
    }

    if (f.drawing.anyDrawn && f.live)
    {
        // The processor's rate can still be 0 before playback is prepared, and it is divided by
        // below.
        const double sampleRate =
            processor.getSampleRate() > 0.0 ? processor.getSampleRate() : fallbackSampleRate;
        const auto held = getCycleSimulation(processor.engine);
        auto& in = f.rushRoom;
        // Samples to milliseconds: 480 samples at 48000 Hz are 10 ms.
        in.needMs = snapshot.peakAheadSamples * 1000.0 / sampleRate;
        in.bufferMs = snapshot.peakBehindSamples * 1000.0 / sampleRate;
        in.roomMs = analysisPart.parameterValue(paramIds::rushRoom);
        // The two shares are fractions: 0.02 and 0.03 make 5 percent.
        in.clipPercent = (held.rushLimitedShare + held.dragLimitedShare) * 100.0;
        in.autoOn = analysisPart.isAutoOn();
        in.editRunning = isEditRunning();
        in.editOrRefitRunning = in.editRunning || analysisPart.isRefitPending();
        f.setRushRoomMs = analysisPart.rushRoomClickValue();
        if (f.setRushRoomMs > 0)
        {
            f.setChip = rushRoomReadoutBounds();
            // lastMouse keeps its place after the pointer has left, so the canvas or one of its
            // children must be under the mouse as well.
            f.setChipHovered = isMouseOver(true) && f.setChip.contains(lastMouse);
        }
    }

    // The pointer's step wins over the playing one. With neither, legendStep keeps the frame's
    // default.
    if (hoverInPlot)
        f.legendStep = stepAtX(lastMouse.x);
    else if (f.drawing.audible && f.live)
        f.legendStep = f.playStep;

    f.balanceCard = texts.balanceCardBounds();
    if (!f.balanceCard.isEmpty())
    {
        f.balanceEven = scaleBand(conserveMeter.getBalance(), conserveMeter.isShowingDrawing()) ==
                        BalanceBand::even;
        f.balanceText = texts.layoutBalanceText(f.balanceCard.getWidth() - 16.0f);
    }
}

bool PaintCanvas::isMorphBarActive() const
{
    return morphBar.isHighlighted();
}

quill::InteractionState PaintCanvas::interactionState() const
{
    // Gathers the state of the stroke, the block and the view by value, so the frame holds it as
    // it was at this moment.
    quill::InteractionState s;
    s.selecting = blocks.isSelecting();
    s.blockDragKind = blocks.dragKind();
    s.blockPullSide = blocks.pullSide();
    s.validBlock = hasValidBlock();
    s.allSelected = isAllSelected();
    s.strokeActive = strokes.isActive();
    s.pen = getPenShape();
    s.penStrokeRemembered = strokes.lastPenStroke().valid;
    s.drawMode = getDrawMode();
    s.visibleFraction = view.fraction();
    return s;
}
