// PaintCanvas: the block. A Ctrl-drag or Select all makes it; its box, grip and edges are the
// handles of its drags (raise with pull, height and time stretch); the edit menu and the keys
// transform, nudge and delete it. Each finished drag that changed something and each edit is one
// undo step. A block lives only while the drawing, the draw mode and the grid it was made on stay.

#include "canvas/PaintCanvas.h"

#include "canvas/BlockCells.h"
#include "canvas/StrokeCells.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float narrowestRange = 3.0f; // px; a narrower Ctrl-drag is widened
constexpr float narrowWidening = 4.0f; // px on each side
constexpr float boxMargin = 6.0f;      // px around the block's cells
constexpr float leastTallBox = 44.0f;  // px: a block with any height gets at least this box
constexpr float gripSize = 20.0f;
constexpr float gripReach = 8.0f;   // px above and below the plot where the grip may sit
constexpr float handleReach = 6.0f; // px from an edge that grab it
constexpr float smallestDrawablePlot = 4.0f;

// The last unit of a block that covers the whole cycle.
int wholeCycleEnd(int mode, int steps)
{
    if (mode == rampsMode)
        return steps;
    return mode == freeMode ? drawingCellCount - 1 : std::max(steps - 1, 0);
}

// Clamps without asserting when the range is empty (a tiny plot): the lower end wins.
float clampSoft(float value, float lo, float hi)
{
    return std::max(lo, std::min(value, hi));
}
} // namespace

//==================================================================================================
// Making and dropping a block

void PaintCanvas::selectRange(juce::Rectangle<float> area)
{
    clearSelection();

    float left = area.getX();
    float right = area.getRight();
    if (right - left < narrowestRange)
    {
        left -= narrowWidening;
        right += narrowWidening;
    }
    const double l = std::clamp(positionFromX(left), 0.0, 1.0);
    const double r = std::clamp(positionFromX(right), 0.0, 1.0);
    const int mode = getDrawMode();
    const int steps = std::max(gridStepCount(), 1);
    const auto [first, last] = quill::blockUnitsBetween(l, r, mode, steps);

    if (last >= first)
    {
        selection.startStep = first;
        selection.endStep = last;
    }
    selection.mode = mode;
    selection.steps = steps;
    loadCells(selectionCells);
    repaint();
}

void PaintCanvas::selectAll()
{
    if (isPointerBusy())
        return;
    const int mode = getDrawMode();
    const int steps = std::max(gridStepCount(), 1);
    selection = {0, wholeCycleEnd(mode, steps), mode, steps};
    clickRestoreArmed = false;
    loadCells(selectionCells);
    updateHover(lastMouse);
}

void PaintCanvas::clearSelection()
{
    selection.startStep = -1;
    selection.endStep = -1;
    blockDragKind = 0;
    hoveredHandle = noHandle;
    blockPullSide = 0;
    selecting = false;
    repaint();
}

void PaintCanvas::dropStaleBlock()
{
    if (selection.startStep >= 0 && !isBlockValid())
        clearSelection();
}

bool PaintCanvas::hasValidBlock() const
{
    return selection.startStep >= 0 && isBlockValid();
}

bool PaintCanvas::isAllSelected() const
{
    return hasValidBlock() && selection.startStep == 0 &&
           selection.endStep == wholeCycleEnd(selection.mode, selection.steps);
}

bool PaintCanvas::hasTimeEdges() const
{
    return selection.mode == stepsMode || selection.startStep < selection.endStep;
}

//==================================================================================================
// Geometry

void PaintCanvas::steppedCells(float* out) const
{
    const auto drawing = processor.getDrawing();
    const int steps = countDrawnSteps(drawing, gridStepCount());
    double values[drawingCellCount];
    downsampleCells(drawing, steps, values);
    for (int i = 0; i < drawingCellCount; ++i)
        out[i] = static_cast<float>(values[quill::stepOfCell(i, steps)]);
}

juce::Rectangle<float> PaintCanvas::blockBounds() const
{
    if (!hasValidBlock())
        return {};

    // RAMPS blocks wrap their cells tightly; the others the steps as they are drawn.
    float values[drawingCellCount];
    if (selection.mode == rampsMode)
        loadCells(values);
    else
        steppedCells(values);
    bool mask[drawingCellCount];
    selectionMask(mask);
    const auto [hi, lo] = quill::maskedRange(values, mask);

    const double units =
        selection.mode == freeMode ? drawingCellCount : std::max(selection.steps, 1);
    const double p0 = selection.startStep / units;
    const double p1 = (selection.endStep + (selection.mode == rampsMode ? 0 : 1)) / units;

    const auto plot = plotBounds();
    const float half = plot.getHeight() / 2.0f;
    const float middle = plot.getCentreY();
    float left = xFromPosition(p0) - boxMargin;
    float right = left + std::max(xFromPosition(p1) - xFromPosition(p0) + 2.0f * boxMargin, 0.0f);
    float top = middle - hi * half - boxMargin;
    float height = std::max((hi - lo) * half + 2.0f * boxMargin, 0.0f);
    if ((hi - lo) * half > 2.0f && height < leastTallBox)
    {
        // A low block gets a box tall enough for its height handles.
        top = clampSoft(top + height / 2.0f - leastTallBox / 2.0f, plot.getY() - boxMargin,
                        plot.getBottom() + boxMargin - leastTallBox);
        height = leastTallBox;
    }

    // A visible end keeps its side inside the plot.
    if (view.shows(p0))
        left = std::max(left, plot.getX() + 2.0f);
    if (view.shows(p1))
        right = std::min(right, plot.getRight() - 2.0f);
    return {left, top, std::max(right - left, 0.0f), height};
}

juce::Rectangle<float> PaintCanvas::moveGripBounds() const
{
    const auto box = blockBounds();
    if (!hasValidBlock())
        return {};
    const auto plot = plotBounds();
    auto part = box.getIntersection(
        {plot.getX(), plot.getY() - gripReach, plot.getWidth(), plot.getHeight() + 2 * gripReach});
    if (part.isEmpty())
        part = box;
    const float reach = gripSize / 2.0f;
    const float x = clampSoft(part.getCentreX(), plot.getX() + reach, plot.getRight() - reach);
    const float y = clampSoft(part.getCentreY(), plot.getY() + reach, plot.getBottom() - reach);
    return {x - reach, y - reach, gripSize, gripSize};
}

int PaintCanvas::hitTestBlock(juce::Point<float> point) const
{
    if (!hasValidBlock())
        return noHandle;
    if (moveGripBounds().expanded(2.0f).contains(point))
        return moveHandle;
    const auto box = blockBounds();
    if (!box.expanded(handleReach).contains(point))
        return noHandle;
    if (hasTimeEdges())
    {
        if (std::abs(point.x - box.getX()) <= handleReach)
            return leftEdge;
        if (std::abs(point.x - box.getRight()) <= handleReach)
            return rightEdge;
    }
    if (box.getHeight() > 14.0f)
    {
        if (std::abs(point.y - box.getY()) <= handleReach)
            return topEdge;
        if (std::abs(point.y - box.getBottom()) <= handleReach)
            return bottomEdge;
    }
    return box.contains(point) ? moveHandle : noHandle;
}

//==================================================================================================
// Block drags

void PaintCanvas::beginBlockDrag(int handle, juce::Point<float> position)
{
    blockDragUndo = processor.getDrawing();
    processor.applyPendingGrid();
    loadCells(blockDragStartCells);
    blockDragKind = handle;
    blockDragOrigin = position;
    blockDragStartStep = selection.startStep;
    blockDragEndStep = selection.endStep;
    blockPullSide = 0;
}

void PaintCanvas::dragBlock(juce::Point<float> position)
{
    const auto plot = plotBounds();
    if (plot.getHeight() < smallestDrawablePlot)
        return;

    // Every step starts again from the cells at the press.
    const float half = plot.getHeight() / 2.0f;
    float cells[drawingCellCount];
    std::copy(std::begin(blockDragStartCells), std::end(blockDragStartCells), cells);
    bool mask[drawingCellCount];
    selectionMask(mask);

    bool changed = true;
    if (blockDragKind == moveHandle)
    {
        const float offset =
            (blockDragOrigin.y - std::clamp(position.y, plot.getY(), plot.getBottom())) / half;
        const auto beyond = quill::overshootOf(position.y, plot);
        blockPullSide = beyond.side;
        quill::moveBlockCells(cells, blockDragStartCells, mask, offset, blockPullSide,
                              beyond.distance / plot.getHeight());
        quill::rerampBlockEdges(cells, selection);
    }
    else if (blockDragKind == topEdge || blockDragKind == bottomEdge)
    {
        changed =
            quill::stretchBlockHeight(cells, blockDragStartCells, mask, blockDragKind == topEdge,
                                      (blockDragOrigin.y - position.y) / half);
        if (changed)
            quill::rerampBlockEdges(cells, selection);
    }
    else
    {
        const auto [start, end] = quill::stretchedBlockUnits(
            selection.mode, selection.steps, blockDragStartStep, blockDragEndStep,
            blockDragKind == rightEdge, std::clamp(positionFromX(position.x), 0.0, 1.0));
        quill::stretchBlockCells(cells, blockDragStartCells, selection.mode, selection.steps,
                                 blockDragStartStep, blockDragEndStep, start, end);
        selection.startStep = start;
        selection.endStep = end;
    }

    if (changed)
        storeCells(cells);
    updateHover(position);
    repaint();
}

void PaintCanvas::dropBlock(juce::Point<float> position)
{
    float cells[drawingCellCount];
    loadCells(cells);
    if (std::equal(cells, cells + drawingCellCount, std::begin(blockDragStartCells)))
    {
        cancelBlockDrag(); // nothing changed: nothing is stored
        return;
    }
    processor.writeDrawingToState();
    requestRushRoomRefit();
    std::copy(cells, cells + drawingCellCount, std::begin(selectionCells));
    blockDragKind = 0;
    blockPullSide = 0;
    updateHover(position);
}

void PaintCanvas::cancelBlockDrag()
{
    if (blockDragKind == 0)
        return;
    // The drawing before the press comes back whole, a pending grid included (see cancelStroke).
    restoreDrawing(blockDragUndo);
    selection.startStep = blockDragStartStep;
    selection.endStep = blockDragEndStep;
    blockDragKind = 0;
    blockPullSide = 0;
    loadCells(selectionCells);
    updateHover(lastMouse);
    repaint();
}

//==================================================================================================
// Block edits

void PaintCanvas::selectionMask(bool* mask) const
{
    quill::blockCellMask(selection.mode, selection.steps, selection.startStep, selection.endStep,
                         mask);
}

bool PaintCanvas::canEditBlock() const
{
    return !isEditRunning() && hasValidBlock();
}

void PaintCanvas::finishBlockEdit(const float* cells)
{
    storeCells(cells);
    processor.writeDrawingToState();
    requestRushRoomRefit();
    std::copy(cells, cells + drawingCellCount, std::begin(selectionCells));
    repaint();
}

bool PaintCanvas::transformBlock(int kind)
{
    if (!canEditBlock() || kind < reverseBlock || kind > smoothBlock)
        return false;
    processor.applyPendingGrid();
    float cells[drawingCellCount];
    loadCells(cells);
    if (!quill::transformBlockCells(cells, selection, kind))
        return false;
    finishBlockEdit(cells);
    return true;
}

bool PaintCanvas::nudgeBlock(float pixels)
{
    const auto plot = plotBounds();
    if (!canEditBlock() || plot.getHeight() < smallestDrawablePlot)
        return false;
    processor.applyPendingGrid();
    float before[drawingCellCount];
    loadCells(before);
    bool mask[drawingCellCount];
    selectionMask(mask);
    float cells[drawingCellCount];
    quill::moveBlockCells(cells, before, mask, pixels / (plot.getHeight() / 2.0f), 0, 0.0f);
    quill::rerampBlockEdges(cells, selection);
    finishBlockEdit(cells);
    return true;
}

bool PaintCanvas::deleteBlock()
{
    if (!canEditBlock())
        return false;
    processor.applyPendingGrid();
    float cells[drawingCellCount];
    loadCells(cells);
    bool mask[drawingCellCount];
    selectionMask(mask);
    for (int i = 0; i < drawingCellCount; ++i)
        if (mask[i])
            cells[i] = 0.0f;
    quill::rerampBlockEdges(cells, selection);
    storeCells(cells);
    processor.writeDrawingToState();
    requestRushRoomRefit();
    clearSelection();
    return true;
}
