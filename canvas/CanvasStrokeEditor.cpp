#include "canvas/CanvasStrokeEditor.h"

#include "canvas/StrokeCells.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr float clickRadius = 3.0f; // px a click may move and still be a click

bool isDrawable(juce::Rectangle<float> plot)
{
    return plot.getWidth() >= smallestDrawablePlot && plot.getHeight() >= smallestDrawablePlot;
}
} // namespace

CanvasStrokeEditor::CanvasStrokeEditor(DrawingStore& d, const CanvasEditView& v) noexcept
    : drawing(d), view(v)
{
}

//==================================================================================================
// Heights

float CanvasStrokeEditor::valueAtY(float y, int strokeMode) const
{
    if (strokeMode == freeMode)
        return heightAtY(y, view.plotBounds(), nullptr);
    const auto magnets = view.buildMagnetLevels();
    return heightAtY(y, view.plotBounds(), &magnets);
}

//==================================================================================================
// Presses and clicks

void CanvasStrokeEditor::noteClicks(int clicks) noexcept
{
    if (clicks == 1)
        doubleClickSuppressed = false;
}

void CanvasStrokeEditor::ignoreNextDoubleClick() noexcept
{
    clickRestoreArmed = false;
    doubleClickSuppressed = true;
}

void CanvasStrokeEditor::press(juce::Point<float> position, int clicks, bool flipMode)
{
    if (clicks > 1)
    {
        // The second press of a double click takes back the dot of the first; the double click
        // then flattens the step.
        if (clickRestoreArmed && view.stepAtX(position.x) == clickRestoreStep)
            storeDrawingCells(drawing, clickRestoreCells);
        pointerMoved(position);
        return;
    }
    begin(position, flipMode);
}

void CanvasStrokeEditor::drag(juce::Point<float> position)
{
    if (!active)
        return;
    // A pen line follows the pointer like a rubber band from the press.
    if (view.getPenShape() != freehandPencil)
        drawPenLine(position);
    else
        continueFreehand(position);
}

void CanvasStrokeEditor::release(juce::Point<float> position)
{
    if (!active)
        return;
    active = false;
    pulling = false;
    pointerMoved(position);

    if (view.getPenShape() != freehandPencil && std::abs(position.x - start.x) > clickRadius)
        penStroke = {
            true, static_cast<float>(view.positionFromX(position.x) - view.positionFromX(start.x)),
            (position.y - start.y) / std::max(view.plotBounds().getHeight(), 1.0f)};

    if (position.getDistanceFrom(start) <= clickRadius)
    {
        std::copy(std::begin(startCells), std::end(startCells), std::begin(clickRestoreCells));
        clickRestoreStep = view.stepAtX(start.x);
        clickRestoreArmed = true;
    }

    editStored();
}

void CanvasStrokeEditor::doubleClick(juce::Point<float> position)
{
    if (!doubleClickSuppressed)
        flattenStepAt(position);
}

bool CanvasStrokeEditor::cancel()
{
    if (!active)
        return false;
    // The drawing before the press comes back whole, a pending grid included: reading the state
    // back would lose it on a state that was never written (a fresh instance has no "paint").
    drawing.replace(undo);
    pulling = false;
    active = false;
    clickRestoreArmed = false;
    return true;
}

void CanvasStrokeEditor::reset() noexcept
{
    active = false;
    pulling = false;
    clickRestoreArmed = false;
}

//==================================================================================================
// Strokes

bool CanvasStrokeEditor::strokeSegment(float* cells, juce::Point<float> from, juce::Point<float> to,
                                       int strokeMode) const
{
    if (!isDrawable(view.plotBounds()))
        return false;
    const int steps = view.gridStepCount();
    drawStrokeLine(cells, strokeMode, steps, view.getPenShape(),
                   strokeUnitAt(view.positionFromX(from.x), strokeMode, steps),
                   strokeUnitAt(view.positionFromX(to.x), strokeMode, steps),
                   valueAtY(from.y, strokeMode), valueAtY(to.y, strokeMode));
    return true;
}

void CanvasStrokeEditor::begin(juce::Point<float> position, bool flipMode)
{
    undo = drawing.get();
    editBegins();
    loadDrawingCells(drawing, startCells);
    clickRestoreArmed = false;
    pulling = false;
    start = lastPoint = position;
    active = true;
    // Shift lets a snapped mode draw free for one stroke, and FREE draw steps.
    const int drawMode = view.getDrawMode();
    mode = flipMode ? (drawMode == freeMode ? stepsMode : freeMode) : drawMode;
    pointerMoved(position);

    if (view.getPenShape() == freehandPencil)
    {
        continueFreehand(position);
        return;
    }

    // A click with a pen stamps the last pen stroke again from here.
    if (penStroke.valid)
        drawPenLine({view.xFromPosition(view.positionFromX(position.x) + penStroke.deltaPosition),
                     position.y + penStroke.deltaHeight * view.plotBounds().getHeight()});
    else
        drawPenLine(position);
}

void CanvasStrokeEditor::drawPenLine(juce::Point<float> target)
{
    float cells[drawingCellCount];
    std::copy(std::begin(startCells), std::end(startCells), cells);
    if (strokeSegment(cells, start, target, mode))
        storeDrawingCells(drawing, cells);
}

void CanvasStrokeEditor::continueFreehand(juce::Point<float> position)
{
    const auto plot = view.plotBounds();
    if (!isDrawable(plot))
        return;

    // How far beyond the top (RUSH) or bottom (DRAG) edge the pencil is.
    const auto [side, overshoot] = overshootOf(position.y, plot);

    float cells[drawingCellCount];
    loadDrawingCells(drawing, cells);
    if (pulling && side != pullSide)
        endPull(cells);

    // Where the pencil crossed the edge: the FREE pull marks the cells from there.
    float crossingX = lastPoint.x;
    if (side != 0 && !pulling)
    {
        strokeSegment(cells, lastPoint, position, mode); // to the edge, full height
        std::copy(cells, cells + drawingCellCount, std::begin(pullBaseCells));
        std::fill(std::begin(pullTouched), std::end(pullTouched), juce::uint8{0});
        pulling = true;
        pullSide = side;
        pullSteps = mode == freeMode ? drawingCellCount : std::max(view.gridStepCount(), 1);

        const float edge = side > 0 ? plot.getY() : plot.getBottom();
        const float rise = position.y - lastPoint.y;
        if (lastPoint.y >= plot.getY() && lastPoint.y <= plot.getBottom() &&
            std::abs(rise) > 0.001f)
            crossingX = lastPoint.x + (position.x - lastPoint.x) *
                                          std::clamp((edge - lastPoint.y) / rise, 0.0f, 1.0f);
    }

    if (pulling)
    {
        // The rest of the pulled side flattens with the distance, gone at one plot height; the
        // unit under the pointer stays at full height.
        const float keep = std::clamp(1.0f - overshoot / plot.getHeight(), 0.0f, 1.0f);
        for (int i = 0; i < drawingCellCount; ++i)
        {
            const float base = pullBaseCells[i];
            writeCell(cells, i, static_cast<float>(pullSide) * base > 0.0f ? base * keep : base);
        }

        const double q = std::clamp(view.positionFromX(position.x), 0.0, 1.0);
        const auto full = static_cast<float>(pullSide);
        const int unit = strokeUnitAt(q, mode, pullSteps);
        if (mode == stepsMode)
        {
            setStepHeight(cells, unit, pullSteps, full);
        }
        else if (mode == rampsMode)
        {
            writeCell(cells, rampPointCell(unit, pullSteps), full);
            rebuildRampSegments(cells, pullSteps, unit - 1, unit);
        }
        else
        {
            const double from = std::clamp(view.positionFromX(crossingX), 0.0, 1.0);
            const int a = strokeUnitAt(std::min(q, from), freeMode, pullSteps);
            const int b = strokeUnitAt(std::max(q, from), freeMode, pullSteps);
            std::fill(pullTouched + a, pullTouched + b + 1, juce::uint8{1});
            for (int i = 0; i < drawingCellCount; ++i)
                if (pullTouched[i] != 0)
                    cells[i] = full;
        }
    }
    else
    {
        strokeSegment(cells, lastPoint, position, mode);
    }

    storeDrawingCells(drawing, cells);
    lastPoint = position;
    repaint();
}

void CanvasStrokeEditor::endPull(float* cells)
{
    // Back to the cells at the edge; a FREE pull leaves the cells it swept at full height.
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = mode == freeMode && pullTouched[i] != 0 ? static_cast<float>(pullSide)
                                                           : pullBaseCells[i];
    pulling = false;
}

void CanvasStrokeEditor::flattenStepAt(juce::Point<float> position)
{
    if (active)
        storeDrawingCells(drawing, startCells);
    active = false;
    pulling = false;
    clickRestoreArmed = false;

    editBegins();
    float cells[drawingCellCount];
    loadDrawingCells(drawing, cells);
    setStepHeight(cells, view.stepAtX(position.x), view.gridStepCount(), 0.0f);
    storeDrawingCells(drawing, cells);
    editStored();
    pointerMoved(position);
    repaint();
}
} // namespace quill
