// PaintCanvas: the pointer and its hover, and the handlers that hand its presses to the parts
// that edit: a press on a block's handle drags the block, a Ctrl-press draws a selection
// rectangle, and any other left press in the plot is a stroke (CanvasStrokeEditor). The block's
// members are in PaintCanvasBlocks.cpp.

#include "canvas/PaintCanvas.h"

#include "canvas/StrokeCells.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

namespace
{
using Cursor = juce::MouseCursor::StandardCursorType;

// The order of the tests is the priority: a block's handle, then a pull, then the readout, then
// the plot. The readout has to come before the plot, or the crosshair would hide that it can be
// clicked where the two overlap.
Cursor hoverCursor(int handle, bool pulling, bool onRushRoomReadout, bool inPlot)
{
    if (handle == moveHandle)
        return juce::MouseCursor::DraggingHandCursor;
    // A pull sets the cursor only while no handle is hovered.
    if (handle == topEdge || handle == bottomEdge || (handle == noHandle && pulling))
        return juce::MouseCursor::UpDownResizeCursor;
    if (handle == leftEdge || handle == rightEdge)
        return juce::MouseCursor::LeftRightResizeCursor;
    if (onRushRoomReadout)
        return juce::MouseCursor::PointingHandCursor;
    return inPlot ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor;
}
} // namespace

//==================================================================================================
// The parts and the drawing

void PaintCanvas::wireEditors()
{
    // The casts give both editors the one base type that the braced list needs. The callbacks hold
    // a bare this, so the editors must not call them once the canvas is gone.
    for (quill::CanvasEditCallbacks* part : {static_cast<quill::CanvasEditCallbacks*>(&strokes),
                                             static_cast<quill::CanvasEditCallbacks*>(&blocks)})
    {
        part->onRepaint = [this] { repaint(); };
        part->onPointerMoved = [this](juce::Point<float> position) { updateHover(position); };
        // A grid change still waiting is applied as the edit begins, so that the edit works on the
        // new grid.
        part->onEditBegins = [this] { processor.applyPendingGrid(); };
        part->onEditStored = [this] { storeEdit(); };
    }
}

void PaintCanvas::storeEdit()
{
    // What follows a stored edit: the drawing goes into the state, then the rush room is to be
    // fitted to it. storeCells asks for no refit, so code that calls it has to come through here
    // once the edit is done.
    processor.writeDrawingToState();
    analysisPart.requestRushRoomRefit();
}

void PaintCanvas::loadCells(float* cells) const
{
    // No size is passed, so the caller's array must have room for the whole drawing; the same goes
    // for reading from it in storeCells.
    quill::loadDrawingCells(processor.drawingStore, cells);
}

void PaintCanvas::storeCells(const float* cells)
{
    quill::storeDrawingCells(processor.drawingStore, cells);
}

//==================================================================================================
// Heights

MagnetLevels PaintCanvas::buildMagnetLevels() const
{
    // One snapshot for the three values, so that the tempo and its limits belong together. The
    // slow limit is passed before the fast one.
    const auto snapshot = analysisPart.getAnalysisSnapshot();
    return quill::buildMagnetLevels(snapshot.tempoBpm, snapshot.slowLimitBpm,
                                    snapshot.fastLimitBpm);
}

//==================================================================================================
// Hover

void PaintCanvas::updateHover(juce::Point<float> position)
{
    // Kept first, because zooming, scrolling and a cancelled edit work the hover out again from it
    // without a new mouse event.
    lastMouse = position;
    const auto plot = plotBounds();
    const bool inPlot = plot.contains(position);

    // A wheel scaling is committed once the pointer leaves its run.
    if (wheelScaler.isPendingCommit())
    {
        const double at = positionFromX(position.x);
        // y grows downwards, so above the centre line is side 1 and below it -1. In a plot from y
        // = 0 to 200, a pointer at 40 is on side 1 and one at 160 on side -1.
        const int side = position.y < plot.getCentreY() ? 1 : -1;
        // Crossing the centre line ends the scaling too, even in the same column, as the run
        // covers one side.
        if (!inPlot || !wheelScaler.covers(at, side))
            commitRunScale();
    }

    // While a stroke, drag or rectangle runs, the hover goes on outside the plot, so the step
    // stays marked when the pointer slips over the edge.
    hoverInPlot = isPointerBusy() || inPlot;
    setHoveredStep(hoverInPlot ? drawnStepAtX(position.x) : -1);
    // Has to run before the cursor is chosen below, which reads the hovered handle.
    blocks.hover(position, strokes.isActive());

    // The readout counts as a button only while it has a value to set.
    const bool onReadout =
        rushRoomReadoutBounds().contains(position) && analysisPart.rushRoomClickValue() > 0;
    setMouseCursor(
        hoverCursor(blocks.hoveredHandle(), strokes.isPulling(), onReadout, hoverInPlot));
    repaint();
}

void PaintCanvas::mouseMove(const juce::MouseEvent& e)
{
    updateHover(e.position);
}

void PaintCanvas::mouseExit(const juce::MouseEvent&)
{
    // Done before the busy test, so leaving the canvas commits a wheel scaling in either case.
    commitRunScale();
    // During a press JUCE goes on sending the drags to this component, also from outside it, so
    // the hover must stay.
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
    // The wheel scaling is finished first, so that it does not mix with the edit this press may
    // start.
    commitRunScale();

    const auto position = e.position;
    const bool inPlot = plotBounds().contains(position);
    // Asked for apart from inPlot because a handle can be grabbed outside the plot.
    const int handle = hitTestBlock(position);

    if (e.mods.isRightButtonDown())
    {
        // A right press elsewhere opens no menu, and in both cases it goes no further, so it
        // cannot start an edit.
        if (inPlot || handle != noHandle)
            showEditMenu(true, e.getScreenPosition());
        return;
    }
    // Tested before the plot, so a press on the readout sets the value and draws nothing.
    if (e.mods.isLeftButtonDown() && rushRoomReadoutBounds().contains(position))
    {
        setRushRoomFromReadout();
        return;
    }

    const bool command = e.mods.isCommandDown();
    // A plain press may start in the plot or on a handle, but a selection rectangle has to start
    // in the plot. isCommandDown is Cmd on macOS and Ctrl elsewhere.
    if (!e.mods.isLeftButtonDown() || !(inPlot || (!command && handle != noHandle)))
        return;

    // Brings the keys here, so that Esc and Del work on what this press starts.
    grabKeyboardFocus();
    // Told before the branches below, so the stroke editor hears the click count of presses that
    // select or drag as well.
    strokes.noteClicks(e.getNumberOfClicks());

    if (command)
    {
        // A new selection rectangle; the old block goes.
        blocks.beginSelecting(position);
        updateHover(position);
        return;
    }

    if (blocks.hasBlock())
    {
        // A block that is no longer valid is dropped and does not use up the press, which goes on
        // to start a stroke below.
        if (!blocks.isBlockValid())
        {
            clearSelection();
        }
        else
        {
            // With a block a press never draws: it grabs a handle or lets the block go, and the
            // double click that may follow does nothing.
            if (handle != noHandle)
            {
                blocks.beginDrag(handle, position);
            }
            else
            {
                clearSelection();
                strokes.ignoreNextDoubleClick();
            }
            updateHover(position);
            return;
        }
    }

    strokes.press(position, e.getNumberOfClicks(), e.mods.isShiftDown());
}

void PaintCanvas::mouseDrag(const juce::MouseEvent& e)
{
    const auto position = e.position;
    // The same order as in mouseUp: rectangle, block drag, then stroke. What is left goes to the
    // stroke editor, even after a press that began no stroke, such as one on the readout.
    if (blocks.isSelecting())
    {
        blocks.extendSelecting(position);
        updateHover(position);
        return;
    }
    if (blocks.isDragging())
    {
        blocks.drag(position);
        return;
    }
    strokes.drag(position);
    updateHover(position);
}

void PaintCanvas::mouseUp(const juce::MouseEvent& e)
{
    const auto position = e.position;
    if (blocks.isSelecting())
    {
        blocks.endSelecting(position);
        updateHover(position);
        return;
    }
    if (blocks.isDragging())
    {
        // When drop returns false the hover is worked out again, as after a cancelled edit.
        if (!blocks.drop(position))
            updateHoverAfterCancel();
        return;
    }
    strokes.release(position);
}

void PaintCanvas::mouseDoubleClick(const juce::MouseEvent& e)
{
    // A double click counts in the plot alone and not while the block's editor is busy with a drag
    // or a rectangle.
    if (!e.mods.isLeftButtonDown() || !plotBounds().contains(e.position) || blocks.isDragging() ||
        blocks.isSelecting())
        return;
    strokes.doubleClick(e.position);
}

void PaintCanvas::cancelStroke()
{
    // The hover is refreshed only when there was a stroke to take back.
    if (strokes.cancel())
        updateHoverAfterCancel();
}

void PaintCanvas::updateHoverAfterCancel()
{
    // The pointer has not moved, but handle, step and cursor can differ once the edit is gone, so
    // they are worked out again at the last place.
    updateHover(lastMouse);
    repaint();
}

void PaintCanvas::setRushRoomFromReadout()
{
    auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    const int ms = analysisPart.rushRoomClickValue();
    // Both tests are needed: the value can be 0 when there is nothing to set, and getParameter
    // gives null for an unknown id.
    if (ms > 0 && rushRoom != nullptr)
    {
        // The gesture pair tells the host that this is one complete change, so it can record it as
        // such. The host takes values from 0 to 1, hence the conversion from milliseconds.
        rushRoom->beginChangeGesture();
        rushRoom->setValueNotifyingHost(rushRoom->convertTo0to1(static_cast<float>(ms)));
        rushRoom->endChangeGesture();
    }
    repaint();
}
