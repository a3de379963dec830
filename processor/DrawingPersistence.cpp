// The drawing and its place in the state tree: the "paint" child with its points text, the fit of
// a grid-pending drawing to the current grid, whole-drawing edits and single-cell access.
//
// The cells, their flags, the points text and the edits are the drawing store's; here is where
// they meet the state tree (under stateLock) and the undo history.

#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// A choice parameter's raw value as an index in 0..last: truncated, as the audio path reads it.
int choiceIndex(float raw, int last)
{
    return std::isfinite(raw) ? static_cast<int>(std::clamp(raw, 0.0f, static_cast<float>(last)))
                              : 0;
}
} // namespace

int QuillstreamProcessor::currentGridSteps() const noexcept
{
    return stepsPerCycle(
        choiceIndex(cycleValue->load(std::memory_order_relaxed), cycleChoiceCount - 1),
        choiceIndex(holdValue->load(std::memory_order_relaxed), gridChoiceCount - 1),
        DrawingStore::gridStepCap);
}

void QuillstreamProcessor::readDrawingFromState()
{
    const juce::ScopedLock lock(stateLock);
    const auto paint = apvts.state.getChildWithName(paintKey);
    if (!paint.isValid())
    {
        drawingStore.clear();
        return;
    }

    // Empty points leave the cells as they were.
    parseDrawingPoints(paint.getProperty(pointsKey).toString());
    paintGridPending.store(!static_cast<bool>(paint.getProperty(asDrawnKey, false)),
                           std::memory_order_relaxed);
}

void QuillstreamProcessor::writeDrawingToState()
{
    {
        const juce::ScopedLock lock(stateLock);
        presetCheckPending.store(true, std::memory_order_relaxed);

        auto paint = apvts.state.getOrCreateChildWithName(paintKey, nullptr);
        paint.setProperty(pointsKey, formatDrawingPoints(), nullptr);
        if (paintGridPending.load(std::memory_order_relaxed))
            paint.removeProperty(asDrawnKey, nullptr);
        else
            paint.setProperty(asDrawnKey, true, nullptr);
    }
    requestUndoCommit();
}

bool QuillstreamProcessor::parseDrawingPoints(const juce::String& pointsText)
{
    return drawingStore.parsePoints(pointsText);
}

juce::String QuillstreamProcessor::formatDrawingPoints() const
{
    return drawingStore.formatPoints();
}

void QuillstreamProcessor::applyPendingGrid()
{
    if (paintGridPending.load(std::memory_order_relaxed))
        drawingStore.fitPendingGrid(currentGridSteps());
}

void QuillstreamProcessor::transformDrawing(int transformCode)
{
    drawingStore.transform(transformCode, currentGridSteps());
    writeDrawingToState();
}

MotionDrawing QuillstreamProcessor::getDrawing() const
{
    return drawingStore.get();
}

void QuillstreamProcessor::clearDrawing()
{
    drawingStore.clear();
    writeDrawingToState();
}

float QuillstreamProcessor::getPaintCell(int index) const
{
    return drawingStore.cell(index);
}

void QuillstreamProcessor::setPaintCell(int index, float value)
{
    drawingStore.setCell(index, value);
}
