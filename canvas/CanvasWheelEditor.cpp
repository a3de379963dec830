#include "canvas/CanvasWheelEditor.h"

#include "look/Clock.h"

namespace quill
{
namespace
{
// The side of the plot's zero line a pointer at y is on: +1 RUSH above, -1 DRAG below.
int sideOfZeroLine(float y, juce::Rectangle<float> plot)
{
    return y < plot.getCentreY() ? 1 : -1;
}
} // namespace

CanvasWheelEditor::CanvasWheelEditor(DrawingStore& d, const CanvasEditView& v) noexcept
    : drawing(d), view(v)
{
}

bool CanvasWheelEditor::isCurrent(juce::Point<float> pointer,
                                  const AnalysisSnapshot& snapshot) const
{
    if (!scaling.isActive())
        return false;
    const auto plot = view.plotBounds();
    if (!plot.contains(pointer) ||
        !scaling.covers(view.positionFromX(pointer.x), sideOfZeroLine(pointer.y, plot)))
        return false;
    return scaling.startedUnder(snapshot) &&
           drawingCellsEqual(drawing, scaling.record().currentCells);
}

void CanvasWheelEditor::turn(float notches, juce::Point<float> pointer,
                             const DrawnRun& runUnderPointer, const AnalysisSnapshot& snapshot)
{
    if (notches == 0.0f)
        return;

    if (!isCurrent(pointer, snapshot))
    {
        if (runUnderPointer.side == 0)
            return;
        const auto next = WheelDepthScaler::measure(drawing.get(), view.gridStepCount(),
                                                    runUnderPointer, snapshot);
        if (WheelDepthScaler::firstScale(next, notches) == 1.0)
        {
            showHint(runUnderPointer.side, pointer); // already at full height: nothing to grow
            return;
        }
        commit(); // a scaling of another run awaiting its commit is stored first
        editBegins();
        float cells[drawingCellCount];
        loadDrawingCells(drawing, cells);
        scaling.begin(next, cells);
    }

    float cells[drawingCellCount];
    switch (scaling.turn(notches, Clock::milliseconds(), cells))
    {
    case WheelDepthScaler::Turn::ignored:
        return;
    case WheelDepthScaler::Turn::atEdge:
        showHint(scaling.record().side, pointer); // at full height or flat: the edge of the field
        return;
    case WheelDepthScaler::Turn::changed:
        storeDrawingCells(drawing, cells);
        loadDrawingCells(drawing, cells); // as stored, so that isCurrent compares like with like
        scaling.noteStored(cells);
        repaint();
        return;
    }
}

void CanvasWheelEditor::commit()
{
    if (!scaling.commit())
        return;
    if (!drawingCellsEqual(drawing, scaling.record().committedCells))
        editStored();
    repaint();
}

void CanvasWheelEditor::commitIfResting()
{
    if (scaling.isResting(Clock::milliseconds()))
        commit();
}

void CanvasWheelEditor::followPointer(juce::Point<float> pointer)
{
    if (!scaling.isPendingCommit())
        return;
    const auto plot = view.plotBounds();
    if (!plot.contains(pointer) ||
        !scaling.covers(view.positionFromX(pointer.x), sideOfZeroLine(pointer.y, plot)))
        commit();
}

void CanvasWheelEditor::showHint(int side, juce::Point<float> pointer)
{
    scaling.showHint(side, view.positionFromX(pointer.x), Clock::milliseconds());
    repaint();
}
} // namespace quill
