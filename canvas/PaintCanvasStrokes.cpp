// PaintCanvas: the pointer and its hover, strokes with the pencil and the three pens, the snapping
// of heights, pulling beyond the plot's edge, the click restore and the double click that
// flattens a step. The block branches of the handlers are in PaintCanvasBlocks.cpp.
//
// A stroke writes the processor's cells in place at every event, so the audio plays it while it
// is drawn; its release stores the drawing in the state, one undo step.

#include "canvas/PaintCanvas.h"

#include "canvas/StrokeCells.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float smallestDrawablePlot = 4.0f; // px; a smaller plot draws nothing
constexpr float clickRadius = 3.0f;          // px a click may move and still be a click

using Cursor = juce::MouseCursor::StandardCursorType;

Cursor hoverCursor(int handle, bool pulling, bool onRushRoomReadout, bool inPlot)
{
    if (handle == moveHandle)
        return juce::MouseCursor::DraggingHandCursor;
    if (handle == topEdge || handle == bottomEdge || (handle == noHandle && pulling))
        return juce::MouseCursor::UpDownResizeCursor;
    if (handle == leftEdge || handle == rightEdge)
        return juce::MouseCursor::LeftRightResizeCursor;
    if (onRushRoomReadout)
        return juce::MouseCursor::PointingHandCursor;
    return inPlot ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor;
}

bool isDrawable(juce::Rectangle<float> plot)
{
    return plot.getWidth() >= smallestDrawablePlot && plot.getHeight() >= smallestDrawablePlot;
}
} // namespace

//==================================================================================================
// Cells

void PaintCanvas::loadCells(float* cells) const
{
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = processor.getPaintCell(i);
}

void PaintCanvas::storeCells(const float* cells)
{
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, cells[i]);
}

void PaintCanvas::restoreDrawing(const MotionDrawing& drawing)
{
    for (int i = 0; i < drawingCellCount; ++i)
        processor.paintCells[static_cast<size_t>(i)].store(drawing.cells[i],
                                                           std::memory_order_relaxed);
    processor.paintNotEmpty.store(drawing.notEmpty, std::memory_order_relaxed);
    processor.paintGridPending.store(drawing.gridPending, std::memory_order_relaxed);
}

//==================================================================================================
// Heights

MagnetLevels PaintCanvas::buildMagnetLevels() const
{
    const auto snapshot = getAnalysisSnapshot();
    return quill::buildMagnetLevels(snapshot.tempoBpm, snapshot.slowLimitBpm,
                                    snapshot.fastLimitBpm);
}

float PaintCanvas::valueAtY(float y, int mode) const
{
    if (mode == freeMode)
        return quill::heightAtY(y, plotBounds(), nullptr);
    const auto magnets = buildMagnetLevels();
    return quill::heightAtY(y, plotBounds(), &magnets);
}

//==================================================================================================
// Hover

void PaintCanvas::updateHover(juce::Point<float> position)
{
    lastMouse = position;
    const auto plot = plotBounds();
    const bool inPlot = plot.contains(position);

    // A wheel scaling is committed once the pointer leaves its run.
    if (wheelScaler.isPendingCommit())
    {
        const double at = positionFromX(position.x);
        const int side = position.y < plot.getCentreY() ? 1 : -1;
        if (!inPlot || !wheelScaler.covers(at, side))
            commitRunScale();
    }

    hoverInPlot = isPointerBusy() || inPlot;
    setHoveredStep(hoverInPlot ? drawnStepAtX(position.x) : -1);

    if (blockDragKind != 0)
        hoveredHandle = blockDragKind;
    else
        hoveredHandle = strokeActive || selecting ? noHandle : hitTestBlock(position);

    const bool onReadout = rushRoomReadoutBounds().contains(position) && rushRoomClickValue() > 0;
    setMouseCursor(hoverCursor(hoveredHandle, pulling, onReadout, hoverInPlot));
    repaint();
}

void PaintCanvas::mouseMove(const juce::MouseEvent& e)
{
    updateHover(e.position);
}

void PaintCanvas::mouseExit(const juce::MouseEvent&)
{
    commitRunScale();
    if (isPointerBusy())
        return;
    hoverInPlot = false;
    setHoveredStep(-1);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

//==================================================================================================
// The handlers

void PaintCanvas::mouseDown(const juce::MouseEvent& e)
{
    commitRunScale();

    const auto position = e.position;
    const bool inPlot = plotBounds().contains(position);
    const int handle = hitTestBlock(position);

    if (e.mods.isRightButtonDown())
    {
        if (inPlot || handle != noHandle)
            showEditMenu(true, e.getScreenPosition());
        return;
    }
    if (e.mods.isLeftButtonDown() && rushRoomReadoutBounds().contains(position))
    {
        setRushRoomFromReadout();
        return;
    }

    const bool command = e.mods.isCommandDown();
    if (!e.mods.isLeftButtonDown() || !(inPlot || (!command && handle != noHandle)))
        return;

    grabKeyboardFocus();
    if (e.getNumberOfClicks() == 1)
        suppressDoubleClick = false;

    if (command)
    {
        // A new selection rectangle; the old block goes.
        clearSelection();
        selecting = true;
        selectionAnchor = selectionCurrent = position;
        updateHover(position);
        return;
    }

    if (selection.startStep >= 0)
    {
        if (!isBlockValid())
        {
            clearSelection();
        }
        else
        {
            // With a block a press never draws: it grabs a handle or lets the block go, and the
            // double click that may follow does nothing.
            if (handle != noHandle)
            {
                beginBlockDrag(handle, position);
            }
            else
            {
                clearSelection();
                clickRestoreArmed = false;
                suppressDoubleClick = true;
            }
            updateHover(position);
            return;
        }
    }

    if (e.getNumberOfClicks() > 1)
    {
        // The second press of a double click takes back the dot of the first; the double click
        // then flattens the step.
        if (clickRestoreArmed && stepAtX(position.x) == clickRestoreStep)
            storeCells(clickRestoreCells);
        updateHover(position);
        return;
    }

    beginStroke(position, e.mods.isShiftDown());
}

void PaintCanvas::mouseDrag(const juce::MouseEvent& e)
{
    const auto position = e.position;
    if (selecting)
    {
        selectionCurrent = position;
        updateHover(position);
        return;
    }
    if (blockDragKind != 0)
    {
        dragBlock(position);
        return;
    }
    if (strokeActive)
    {
        // A pen line follows the pointer like a rubber band from the press.
        if (getPenShape() != freehandPencil)
            drawPenLine(position);
        else
            continueFreehandStroke(position);
    }
    updateHover(position);
}

void PaintCanvas::mouseUp(const juce::MouseEvent& e)
{
    const auto position = e.position;
    if (selecting)
    {
        selecting = false;
        selectRange(juce::Rectangle<float>(selectionAnchor, position));
        updateHover(position);
        return;
    }
    if (blockDragKind != 0)
    {
        dropBlock(position);
        return;
    }
    if (strokeActive)
        endStroke(position);
}

void PaintCanvas::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !plotBounds().contains(e.position) || blockDragKind != 0 ||
        selecting || suppressDoubleClick)
        return;
    flattenStepAt(e.position);
}

//==================================================================================================
// Strokes

bool PaintCanvas::strokeSegment(float* cells, juce::Point<float> from, juce::Point<float> to,
                                int mode) const
{
    if (!isDrawable(plotBounds()))
        return false;
    const int steps = gridStepCount();
    quill::drawStrokeLine(cells, mode, steps, getPenShape(),
                          quill::strokeUnitAt(positionFromX(from.x), mode, steps),
                          quill::strokeUnitAt(positionFromX(to.x), mode, steps),
                          valueAtY(from.y, mode), valueAtY(to.y, mode));
    return true;
}

void PaintCanvas::beginStroke(juce::Point<float> position, bool flipMode)
{
    strokeUndo = processor.getDrawing();
    processor.applyPendingGrid();
    loadCells(strokeStartCells);
    clickRestoreArmed = false;
    pulling = false;
    strokeStart = lastStrokePoint = position;
    strokeActive = true;
    // Shift lets a snapped mode draw free for one stroke, and FREE draw steps.
    const int mode = getDrawMode();
    strokeMode = flipMode ? (mode == freeMode ? stepsMode : freeMode) : mode;
    updateHover(position);

    if (getPenShape() == freehandPencil)
    {
        continueFreehandStroke(position);
        return;
    }

    // A click with a pen stamps the last pen stroke again from here.
    if (lastPenStroke.valid)
        drawPenLine({xFromPosition(positionFromX(position.x) + lastPenStroke.deltaPosition),
                     position.y + lastPenStroke.deltaHeight * plotBounds().getHeight()});
    else
        drawPenLine(position);
}

void PaintCanvas::drawPenLine(juce::Point<float> target)
{
    float cells[drawingCellCount];
    std::copy(std::begin(strokeStartCells), std::end(strokeStartCells), cells);
    if (strokeSegment(cells, strokeStart, target, strokeMode))
        storeCells(cells);
}

void PaintCanvas::continueFreehandStroke(juce::Point<float> position)
{
    const auto plot = plotBounds();
    if (!isDrawable(plot))
        return;

    // How far beyond the top (RUSH) or bottom (DRAG) edge the pencil is.
    const auto [side, overshoot] = quill::overshootOf(position.y, plot);

    float cells[drawingCellCount];
    loadCells(cells);
    if (pulling && side != pullSide)
        endPull(cells);

    // Where the pencil crossed the edge: the FREE pull marks the cells from there.
    float crossingX = lastStrokePoint.x;
    if (side != 0 && !pulling)
    {
        strokeSegment(cells, lastStrokePoint, position, strokeMode); // to the edge, full height
        std::copy(cells, cells + drawingCellCount, std::begin(pullBaseCells));
        std::fill(std::begin(pullTouched), std::end(pullTouched), juce::uint8{0});
        pulling = true;
        pullSide = side;
        pullSteps = strokeMode == freeMode ? drawingCellCount : std::max(gridStepCount(), 1);

        const float edge = side > 0 ? plot.getY() : plot.getBottom();
        const float rise = position.y - lastStrokePoint.y;
        if (lastStrokePoint.y >= plot.getY() && lastStrokePoint.y <= plot.getBottom() &&
            std::abs(rise) > 0.001f)
            crossingX =
                lastStrokePoint.x + (position.x - lastStrokePoint.x) *
                                        std::clamp((edge - lastStrokePoint.y) / rise, 0.0f, 1.0f);
    }

    if (pulling)
    {
        // The rest of the pulled side flattens with the distance, gone at one plot height; the
        // unit under the pointer stays at full height.
        const float keep = std::clamp(1.0f - overshoot / plot.getHeight(), 0.0f, 1.0f);
        for (int i = 0; i < drawingCellCount; ++i)
        {
            const float base = pullBaseCells[i];
            quill::writeCell(cells, i,
                             static_cast<float>(pullSide) * base > 0.0f ? base * keep : base);
        }

        const double q = std::clamp(positionFromX(position.x), 0.0, 1.0);
        const auto full = static_cast<float>(pullSide);
        const int unit = quill::strokeUnitAt(q, strokeMode, pullSteps);
        if (strokeMode == stepsMode)
        {
            quill::setStepHeight(cells, unit, pullSteps, full);
        }
        else if (strokeMode == rampsMode)
        {
            quill::writeCell(cells, quill::rampPointCell(unit, pullSteps), full);
            quill::rebuildRampSegments(cells, pullSteps, unit - 1, unit);
        }
        else
        {
            const double from = std::clamp(positionFromX(crossingX), 0.0, 1.0);
            const int a = quill::strokeUnitAt(std::min(q, from), freeMode, pullSteps);
            const int b = quill::strokeUnitAt(std::max(q, from), freeMode, pullSteps);
            std::fill(pullTouched + a, pullTouched + b + 1, juce::uint8{1});
            for (int i = 0; i < drawingCellCount; ++i)
                if (pullTouched[i] != 0)
                    cells[i] = full;
        }
    }
    else
    {
        strokeSegment(cells, lastStrokePoint, position, strokeMode);
    }

    storeCells(cells);
    lastStrokePoint = position;
    repaint();
}

void PaintCanvas::endPull(float* cells)
{
    // Back to the cells at the edge; a FREE pull leaves the cells it swept at full height.
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = strokeMode == freeMode && pullTouched[i] != 0 ? static_cast<float>(pullSide)
                                                                 : pullBaseCells[i];
    pulling = false;
}

void PaintCanvas::endStroke(juce::Point<float> position)
{
    strokeActive = false;
    pulling = false;
    updateHover(position);
    requestRushRoomRefit();

    if (getPenShape() != freehandPencil && std::abs(position.x - strokeStart.x) > clickRadius)
        lastPenStroke = {
            true, static_cast<float>(positionFromX(position.x) - positionFromX(strokeStart.x)),
            (position.y - strokeStart.y) / std::max(plotBounds().getHeight(), 1.0f)};

    if (position.getDistanceFrom(strokeStart) <= clickRadius)
    {
        std::copy(std::begin(strokeStartCells), std::end(strokeStartCells),
                  std::begin(clickRestoreCells));
        clickRestoreStep = stepAtX(strokeStart.x);
        clickRestoreArmed = true;
    }

    processor.writeDrawingToState();
}

void PaintCanvas::cancelStroke()
{
    if (!strokeActive)
        return;
    // The drawing before the press comes back whole, a pending grid included: reading the state
    // back would lose it on a state that was never written (a fresh instance has no "paint").
    restoreDrawing(strokeUndo);
    pulling = false;
    strokeActive = false;
    clickRestoreArmed = false;
    updateHover(lastMouse);
    repaint();
}

void PaintCanvas::flattenStepAt(juce::Point<float> position)
{
    if (strokeActive)
        storeCells(strokeStartCells);
    strokeActive = false;
    pulling = false;
    clickRestoreArmed = false;

    processor.applyPendingGrid();
    float cells[drawingCellCount];
    loadCells(cells);
    quill::setStepHeight(cells, stepAtX(position.x), gridStepCount(), 0.0f);
    storeCells(cells);
    processor.writeDrawingToState();
    requestRushRoomRefit();
    updateHover(position);
    repaint();
}

void PaintCanvas::setRushRoomFromReadout()
{
    auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    const int ms = rushRoomClickValue();
    if (ms > 0 && rushRoom != nullptr)
    {
        rushRoom->beginChangeGesture();
        rushRoom->setValueNotifyingHost(rushRoom->convertTo0to1(static_cast<float>(ms)));
        rushRoom->endChangeGesture();
    }
    repaint();
}
