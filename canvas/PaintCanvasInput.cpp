// PaintCanvas: the keys, the edit menu and the wheel, and clearing the drawing.

#include "canvas/PaintCanvas.h"

#include "processor/QuillstreamProcessor.h"

#include <algorithm>

void PaintCanvas::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Component::mouseWheelMove(e, wheel); // the parent's
}

void PaintCanvas::mouseMagnify(const juce::MouseEvent&, float) {}

bool PaintCanvas::keyPressed(const juce::KeyPress&)
{
    return false; // nothing runs that a key could act on
}

void PaintCanvas::showEditMenu(bool, juce::Point<int>) {}

void PaintCanvas::commitRunScale()
{
    // The wheel does not scale runs yet, so no scaling ever awaits its commit.
}

bool PaintCanvas::isBlockValid() const
{
    if (blockDragKind != 0)
        return true;
    return selection.mode == getDrawMode() && selection.steps == std::max(gridStepCount(), 1) &&
           std::equal(std::begin(selectionCells), std::end(selectionCells),
                      processor.paintCells.begin(),
                      [](float stored, const std::atomic<float>& cell) { return stored == cell; });
}

void PaintCanvas::clearDrawing()
{
    strokeActive = false;
    pulling = false;
    clickRestoreArmed = false;
    selection.startStep = -1;
    selection.endStep = -1;
    selecting = false;
    blockDragKind = 0;
    hoveredHandle = 0;
    blockPullSide = 0;
    repaint();

    processor.clearDrawing(); // every cell 0, both flags false, one undo step
    requestRushRoomRefit();
    repaint();
}
