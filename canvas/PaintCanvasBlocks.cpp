// PaintCanvas: the block's members, each forwarded to the block's editor (CanvasBlockEditor). The
// canvas adds what the editor does not know of: no block edit while a stroke runs, and the
// pointer's hover after the block changed under it.

#include "canvas/PaintCanvas.h"

//==================================================================================================
// Making and dropping a block

void PaintCanvas::selectRange(juce::Rectangle<float> area)
{
    blocks.selectRange(area);
}

void PaintCanvas::selectAll()
{
    if (isPointerBusy())
        return;
    blocks.selectAll();
    strokes.reset(); // no click to take back
    updateHover(lastMouse);
}

void PaintCanvas::clearSelection()
{
    blocks.clear();
}

bool PaintCanvas::hasValidBlock() const
{
    return blocks.hasValidBlock();
}

bool PaintCanvas::isAllSelected() const
{
    return blocks.isAllSelected();
}

bool PaintCanvas::hasTimeEdges() const
{
    return blocks.hasTimeEdges();
}

//==================================================================================================
// Geometry

juce::Rectangle<float> PaintCanvas::blockBounds() const
{
    return blocks.blockBounds();
}

juce::Rectangle<float> PaintCanvas::moveGripBounds() const
{
    return blocks.moveGripBounds();
}

int PaintCanvas::hitTestBlock(juce::Point<float> point) const
{
    return blocks.hitTest(point);
}

//==================================================================================================
// Block drags and edits

void PaintCanvas::cancelBlockDrag()
{
    if (blocks.cancelDrag())
        updateHoverAfterCancel();
}

bool PaintCanvas::transformBlock(int kind)
{
    return !strokes.isActive() && blocks.transform(kind);
}

bool PaintCanvas::nudgeBlock(float pixels)
{
    return !strokes.isActive() && blocks.nudge(pixels);
}

bool PaintCanvas::deleteBlock()
{
    return !strokes.isActive() && blocks.deleteBlock();
}

bool PaintCanvas::isPointerOnBlockHandle() const
{
    return blocks.hoveredHandle() != 0 && hasValidBlock();
}
