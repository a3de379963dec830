/*
 * Keeps one selected range of a drawing and turns pointer drags, edits and keys on it into new
 * cells for the store. Each way of making a block also copies the drawing's cells, and later
 * queries compare mode, grid and cells with that record, so a block goes stale once something else
 * changes the drawing. A drag runs as beginDrag, any number of drag calls, then drop or
 * cancelDrag; the steps write to the store as they go, but the edit is handed on only in drop.
 * Edits outside a drag call editBegins, change a local copy of the cells, store it and call
 * editStored.
 */
#include "canvas/CanvasBlockEditor.h"

#include "canvas/BlockCells.h"
#include "canvas/CanvasKeys.h"
#include "canvas/StrokeCells.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr float narrowestRange = 3.0f; // px; a narrower Ctrl-drag is widened
constexpr float narrowWidening = 4.0f; // px on each side
constexpr float boxMargin = 6.0f;      // px around the block's cells
constexpr float leastTallBox = 44.0f;  // px: a block with any height gets at least this box
constexpr float gripSize = 20.0f;
constexpr float gripReach = 8.0f;   // px above and below the plot where the grip may sit
constexpr float handleReach = 6.0f; // px from an edge that grab it

// The last unit of a block that covers the whole cycle.
int wholeCycleEnd(int mode, int steps)
{
    // RAMPS units are the points between steps, both ends included, so 16 steps have points 0 to
    // 16. With the same grid STEPS ends at 15, and FREE ends at the last cell whatever the grid.
    if (mode == rampsMode)
        return steps;
    return mode == freeMode ? drawingCellCount - 1 : std::max(steps - 1, 0);
}

// Clamps without asserting when the range is empty (a tiny plot): the lower end wins.
float clampBoxSoft(float value, float lo, float hi)
{
    // std::clamp is undefined when lo exceeds hi, which a plot smaller than the box brings about.
    // Here a value of 50 with lo 10 and hi 4 becomes 4 and then 10.
    return std::max(lo, std::min(value, hi));
}
} // namespace

CanvasBlockEditor::CanvasBlockEditor(DrawingStore& d, const CanvasEditView& v) noexcept
    : drawing(d), view(v)
{
}

//==================================================================================================
// Making and dropping a block

void CanvasBlockEditor::selectRange(juce::Rectangle<float> area)
{
    // Clearing first matters for the result too: if the range holds no unit, startStep stays at -1
    // and hasBlock answers false.
    clear();

    float left = area.getX();
    float right = area.getRight();
    // A drag from x 100 to 102 is treated as 96 to 106, so that a near click still has some width
    // to catch units with.
    if (right - left < narrowestRange)
    {
        left -= narrowWidening;
        right += narrowWidening;
    }
    // A rectangle may reach past the plot; its ends then stop at the start or end of the cycle.
    const double l = std::clamp(view.positionFromX(left), 0.0, 1.0);
    const double r = std::clamp(view.positionFromX(right), 0.0, 1.0);
    const int mode = view.getDrawMode();
    const int steps = std::max(view.gridStepCount(), 1);
    const auto [first, last] = blockUnitsBetween(l, r, mode, steps);

    if (last >= first)
    {
        block.startStep = first;
        block.endStep = last;
    }
    block.mode = mode;
    block.steps = steps;
    // This copy is what isBlockValid compares the drawing with, so it has to be taken from the
    // drawing as it is when the block is made.
    loadDrawingCells(drawing, blockCells);
    repaint();
}

void CanvasBlockEditor::selectUnits(int first, int last)
{
    clear();
    // The units are taken as given, neither ordered nor clamped, so the caller passes a range that
    // fits the current mode and grid.
    block = {first, last, view.getDrawMode(), std::max(view.gridStepCount(), 1)};
    loadDrawingCells(drawing, blockCells);
    repaint();
}

void CanvasBlockEditor::selectAll()
{
    const int mode = view.getDrawMode();
    const int steps = std::max(view.gridStepCount(), 1);
    block = {0, wholeCycleEnd(mode, steps), mode, steps};
    loadDrawingCells(drawing, blockCells);
}

void CanvasBlockEditor::clear()
{
    // A negative start is the mark for no block. The drawing itself is left alone: a drag dropped
    // this way keeps the cells it has stored so far, and only cancelDrag puts the old ones back.
    block.startStep = -1;
    block.endStep = -1;
    kind = 0;
    handleUnderPointer = noHandle;
    dragPullSide = 0;
    selecting = false;
    repaint();
}

void CanvasBlockEditor::dropStale()
{
    if (hasBlock() && !isBlockValid())
        clear();
}

bool CanvasBlockEditor::isBlockValid() const
{
    // A drag stores new cells with each step, so the drawing no longer matches blockCells. Without
    // this answer the block would go stale under the pointer.
    if (kind != 0)
        return true;
    // The grid gets the same floor of 1 as when the block was made; otherwise a block made on a
    // grid of 0 steps would never match.
    return block.mode == view.getDrawMode() && block.steps == std::max(view.gridStepCount(), 1) &&
           drawingCellsEqual(drawing, blockCells);
}

bool CanvasBlockEditor::hasValidBlock() const
{
    return hasBlock() && isBlockValid();
}

bool CanvasBlockEditor::isAllSelected() const
{
    return hasValidBlock() && block.startStep == 0 &&
           block.endStep == wholeCycleEnd(block.mode, block.steps);
}

bool CanvasBlockEditor::hasTimeEdges() const
{
    // A single step can be stretched over its neighbours, while a single RAMPS point or FREE cell
    // offers no time edges.
    return block.mode == stepsMode || block.startStep < block.endStep;
}

//==================================================================================================
// The selection rectangle

void CanvasBlockEditor::beginSelecting(juce::Point<float> position)
{
    clear();
    selecting = true;
    anchor = current = position;
}

void CanvasBlockEditor::extendSelecting(juce::Point<float> position)
{
    current = position;
}

void CanvasBlockEditor::endSelecting(juce::Point<float> position)
{
    selecting = false;
    // The rectangle is built from two opposite corners in either order, so dragging leftwards or
    // upwards selects the same range.
    selectRange(juce::Rectangle<float>(anchor, position));
}

bool CanvasBlockEditor::cancelSelecting()
{
    if (!selecting)
        return false;
    selecting = false;
    repaint();
    return true;
}

//==================================================================================================
// Geometry

void CanvasBlockEditor::steppedCells(float* out) const
{
    const auto drawn = drawing.get();
    const int steps = countDrawnSteps(drawn, view.gridStepCount());
    double values[drawingCellCount];
    downsampleCells(drawn, steps, values);
    for (int i = 0; i < drawingCellCount; ++i)
        out[i] = static_cast<float>(values[stepOfCell(i, steps)]);
}

juce::Rectangle<float> CanvasBlockEditor::blockBounds() const
{
    if (!hasValidBlock())
        return {};

    // RAMPS blocks wrap their cells tightly; the others the steps as they are drawn.
    float values[drawingCellCount];
    if (block.mode == rampsMode)
        loadDrawingCells(drawing, values);
    else
        steppedCells(values);
    bool mask[drawingCellCount];
    selectionMask(mask);
    const auto [hi, lo] = maskedRange(values, mask);

    // In FREE mode a unit is one cell, so the position is a share of all cells and not of the
    // grid.
    const double units = block.mode == freeMode ? drawingCellCount : std::max(block.steps, 1);
    const double p0 = block.startStep / units;
    // The end unit is included, so its far side is one unit on: steps 4 to 7 of 16 span 0.25 to
    // 0.5. RAMPS units are points without width, so points 4 to 7 end at 7/16, or 0.4375.
    const double p1 = (block.endStep + (block.mode == rampsMode ? 0 : 1)) / units;

    const auto plot = view.plotBounds();
    const float half = plot.getHeight() / 2.0f;
    const float middle = plot.getCentreY();
    float left = view.xFromPosition(p0) - boxMargin;
    float right =
        left + std::max(view.xFromPosition(p1) - view.xFromPosition(p0) + 2.0f * boxMargin, 0.0f);
    // A value of 1 lies at the top of the plot and -1 at the bottom. On a 200 px plot, cells
    // between 0 and 0.5 give a top 56 px above the middle and a height of 62 px, margins included.
    float top = middle - hi * half - boxMargin;
    float height = std::max((hi - lo) * half + 2.0f * boxMargin, 0.0f);
    // A range of 10 px would give a 22 px box; it grows to 44 px about the same centre, then is
    // shifted to stay within the plot and its margin. A range of 2 px or less keeps its thin box
    // of at most 14 px, which is the height up to which hitTest offers no height edges.
    if ((hi - lo) * half > 2.0f && height < leastTallBox)
    {
        // A low block gets a box tall enough for its height handles.
        top = clampBoxSoft(top + height / 2.0f - leastTallBox / 2.0f, plot.getY() - boxMargin,
                           plot.getBottom() + boxMargin - leastTallBox);
        height = leastTallBox;
    }

    // A visible end keeps its side inside the plot.
    if (view.isPositionVisible(p0))
        left = std::max(left, plot.getX() + 2.0f);
    // An end that is scrolled out of view is not pulled in, so the box runs on past the plot there
    // and shows no false edge.
    if (view.isPositionVisible(p1))
        right = std::min(right, plot.getRight() - 2.0f);
    return {left, top, std::max(right - left, 0.0f), height};
}

juce::Rectangle<float> CanvasBlockEditor::moveGripBounds() const
{
    const auto box = blockBounds();
    if (!hasValidBlock())
        return {};
    const auto plot = view.plotBounds();
    auto part = box.getIntersection(
        {plot.getX(), plot.getY() - gripReach, plot.getWidth(), plot.getHeight() + 2 * gripReach});
    // A block scrolled wholly out of view has no part in the plot. Its own box is used instead,
    // and the clamps below then bring the grip to the nearest side of the plot, where it can still
    // be grabbed.
    if (part.isEmpty())
        part = box;
    const float reach = gripSize / 2.0f;
    const float x = clampBoxSoft(part.getCentreX(), plot.getX() + reach, plot.getRight() - reach);
    const float y = clampBoxSoft(part.getCentreY(), plot.getY() + reach, plot.getBottom() - reach);
    return {x - reach, y - reach, gripSize, gripSize};
}

int CanvasBlockEditor::hitTest(juce::Point<float> point) const
{
    if (!hasValidBlock())
        return noHandle;
    // The grip is tested before the edges, so that a block too small to have a free inside can
    // still be moved.
    if (moveGripBounds().expanded(2.0f).contains(point))
        return moveHandle;
    const auto box = blockBounds();
    if (!box.expanded(handleReach).contains(point))
        return noHandle;
    if (hasTimeEdges())
    {
        // Where a narrow box puts the pointer within reach of both sides, the left one wins.
        // Corners also go to the time edges, as the height edges are tested later.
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

void CanvasBlockEditor::hover(juce::Point<float> position, bool strokeActive)
{
    if (kind != 0)
        handleUnderPointer = kind;
    else
        handleUnderPointer = strokeActive || selecting ? noHandle : hitTest(position);
}

//==================================================================================================
// Block drags

void CanvasBlockEditor::beginDrag(int handle, juce::Point<float> position)
{
    // Two records are kept: the whole drawing, which cancelDrag puts back, and below it the cells
    // alone, from which each drag step is worked out.
    dragUndo = drawing.get();
    editBegins();
    loadDrawingCells(drawing, dragStartCells);
    kind = handle;
    dragOrigin = position;
    // A time stretch changes the block's units while it runs, so the units at the press are needed
    // both to work out the next step and to cancel.
    dragStartStep = block.startStep;
    dragEndStep = block.endStep;
    dragPullSide = 0;
}

void CanvasBlockEditor::drag(juce::Point<float> position)
{
    const auto plot = view.plotBounds();
    // The height is a divisor below, so a collapsed plot must not get any further.
    if (plot.getHeight() < smallestDrawablePlot)
        return;

    // Every step starts again from the cells at the press.
    const float half = plot.getHeight() / 2.0f;
    float cells[drawingCellCount];
    std::copy(std::begin(dragStartCells), std::end(dragStartCells), cells);
    bool mask[drawingCellCount];
    selectionMask(mask);

    bool changed = true;
    if (kind == moveHandle)
    {
        // The pointer is held inside the plot here, and what lies beyond goes into the pull below.
        // On a 200 px plot, a press at y 120 and a pointer at y 70 raise the block by 0.5.
        const float offset =
            (dragOrigin.y - std::clamp(position.y, plot.getY(), plot.getBottom())) / half;
        const auto beyond = overshootOf(position.y, plot);
        dragPullSide = beyond.side;
        moveBlockCells(cells, dragStartCells, mask, offset, dragPullSide,
                       beyond.distance / plot.getHeight());
        rerampBlockEdges(cells, block);
    }
    else if (kind == topEdge || kind == bottomEdge)
    {
        // When the stretch reports no change, the cells are not stored and the drawing keeps what
        // the last step wrote.
        changed = stretchBlockHeight(cells, dragStartCells, mask, kind == topEdge,
                                     (dragOrigin.y - position.y) / half);
        if (changed)
            rerampBlockEdges(cells, block);
    }
    else
    {
        // The new range comes from the units at the press, not from the last step, so moving the
        // pointer back also takes the stretch back.
        const auto [first, last] = stretchedBlockUnits(
            block.mode, block.steps, dragStartStep, dragEndStep, kind == rightEdge,
            std::clamp(view.positionFromX(position.x), 0.0, 1.0));
        stretchBlockCells(cells, dragStartCells, block.mode, block.steps, dragStartStep,
                          dragEndStep, first, last);
        // The box and the hit areas follow the stretch from here on; drop keeps these units and
        // cancelDrag restores the old ones.
        block.startStep = first;
        block.endStep = last;
    }

    if (changed)
        storeDrawingCells(drawing, cells);
    pointerMoved(position);
    repaint();
}

bool CanvasBlockEditor::drop(juce::Point<float> position)
{
    float cells[drawingCellCount];
    loadDrawingCells(drawing, cells);
    // Only the cells count. If a time stretch moved the units but left every cell equal, the units
    // go back as well.
    if (std::equal(cells, cells + drawingCellCount, std::begin(dragStartCells)))
    {
        cancelDrag(); // nothing changed: nothing is stored
        return false;
    }
    editStored();
    // Once kind is 0 the block is checked against blockCells again, and without this copy its own
    // drag would make it stale.
    std::copy(cells, cells + drawingCellCount, std::begin(blockCells));
    kind = 0;
    dragPullSide = 0;
    pointerMoved(position);
    return true;
}

bool CanvasBlockEditor::cancelDrag()
{
    if (kind == 0)
        return false;
    // The drawing before the press comes back whole, a pending grid included: reading the state
    // back would lose it on a state that was never written.
    drawing.replace(dragUndo);
    block.startStep = dragStartStep;
    block.endStep = dragEndStep;
    kind = 0;
    dragPullSide = 0;
    // The copy is read again from the restored drawing, so the block stays valid after the cancel.
    loadDrawingCells(drawing, blockCells);
    return true;
}

//==================================================================================================
// Block edits

void CanvasBlockEditor::selectionMask(bool* mask) const
{
    blockCellMask(block.mode, block.steps, block.startStep, block.endStep, mask);
}

bool CanvasBlockEditor::canEdit() const
{
    // The drag has to be tested on its own, because hasValidBlock answers true for a block that is
    // being dragged.
    return kind == 0 && hasValidBlock();
}

void CanvasBlockEditor::finishEdit(const float* cells)
{
    storeDrawingCells(drawing, cells);
    editStored();
    // Renewing the copy lets the block outlive its own edit, so that several nudges or transforms
    // can follow one another.
    std::copy(cells, cells + drawingCellCount, std::begin(blockCells));
    repaint();
}

bool CanvasBlockEditor::transform(int blockTransform)
{
    // The range test relies on the transforms being numbered without gaps from reverseBlock to
    // smoothBlock.
    if (!canEdit() || blockTransform < reverseBlock || blockTransform > smoothBlock)
        return false;
    editBegins();
    float cells[drawingCellCount];
    loadDrawingCells(drawing, cells);
    if (!transformBlockCells(cells, block, blockTransform))
        return false;
    finishEdit(cells);
    return true;
}

bool CanvasBlockEditor::nudge(float pixels)
{
    const auto plot = view.plotBounds();
    if (!canEdit() || plot.getHeight() < smallestDrawablePlot)
        return false;
    editBegins();
    float before[drawingCellCount];
    loadDrawingCells(drawing, before);
    bool mask[drawingCellCount];
    selectionMask(mask);
    float cells[drawingCellCount];
    // Half the plot's height stands for a value of 1, so 1 px on a 200 px plot moves the cells by
    // 0.01. The two zeros mean no pull beyond the plot.
    moveBlockCells(cells, before, mask, pixels / (plot.getHeight() / 2.0f), 0, 0.0f);
    rerampBlockEdges(cells, block);
    finishEdit(cells);
    return true;
}

bool CanvasBlockEditor::deleteBlock()
{
    if (!canEdit())
        return false;
    editBegins();
    float cells[drawingCellCount];
    loadDrawingCells(drawing, cells);
    bool mask[drawingCellCount];
    selectionMask(mask);
    for (int i = 0; i < drawingCellCount; ++i)
        if (mask[i])
            cells[i] = 0.0f;
    // This needs the block's range, so clear comes last. As the block goes, blockCells is not
    // renewed and finishEdit is not used.
    rerampBlockEdges(cells, block);
    storeDrawingCells(drawing, cells);
    editStored();
    clear();
    return true;
}

bool CanvasBlockEditor::keyPressed(const juce::KeyPress& key)
{
    // An Esc pressed during a selection rectangle or a block drag is not used here, which leaves
    // it to the caller to cancel those.
    if (selecting || kind != 0 || !hasValidBlock())
        return false;

    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    // With a modifier held the answer is false, and the key stays free for other handlers.
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return isPlainKey(mods) && deleteBlock();

    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && !ctrlHeld(mods) &&
        !mods.isAltDown())
    {
        const float pixels = mods.isShiftDown() ? 10.0f : 1.0f;
        return nudge(code == juce::KeyPress::upKey ? pixels : -pixels);
    }

    if (code == juce::KeyPress::escapeKey && isPlainKey(mods))
    {
        clear();
        return true;
    }
    return false;
}
} // namespace quill
