// PaintCanvas: the pointer and its hover, and the handlers that hand its presses to the parts
// that edit: a press on a block's handle drags the block, a Ctrl-press draws a selection
// rectangle, and any other left press in the plot is a stroke (CanvasStrokeEditor). The wheel and
// the trackpad: Ctrl+wheel or a pinch zooms the view around the pointer; Shift+wheel or a sideways
// swipe scrolls the zoomed view; the plain wheel scales the depth of the RUSH or DRAG run under
// the pointer (CanvasWheelEditor). Everything the canvas does not use goes on to its parent.

#include "canvas/PaintCanvas.h"

#include "canvas/WheelNotch.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <cmath>

namespace
{
constexpr double zoomPerWheelUnit = 0.95;   // factor exp(0.95 dy)
constexpr double scrollPerWheelUnit = 0.45; // of the visible part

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
} // namespace

//==================================================================================================
// Hover

void PaintCanvas::updateHover(juce::Point<float> position)
{
    lastMouse = position;
    wheel.followPointer(position); // a wheel scaling is committed once the pointer leaves its run

    hoverInPlot = isPointerBusy() || plotBounds().contains(position);
    setHoveredStep(hoverInPlot ? drawnStepAtX(position.x) : -1);
    blocks.hover(position, strokes.isActive());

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
        if (!blocks.drop(position))
            updateHoverAfterCancel();
        return;
    }
    strokes.release(position);
}

void PaintCanvas::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !plotBounds().contains(e.position) || blocks.isDragging() ||
        blocks.isSelecting())
        return;
    strokes.doubleClick(e.position);
}

void PaintCanvas::updateHoverAfterCancel()
{
    updateHover(lastMouse);
    repaint();
}

void PaintCanvas::setRushRoomFromReadout()
{
    auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    const int ms = analysisPart.rushRoomClickValue();
    if (ms > 0 && rushRoom != nullptr)
    {
        rushRoom->beginChangeGesture();
        rushRoom->setValueNotifyingHost(rushRoom->convertTo0to1(static_cast<float>(ms)));
        rushRoom->endChangeGesture();
    }
    repaint();
}

bool PaintCanvas::isPointerBusy() const noexcept
{
    return isEditRunning() || blocks.isSelecting();
}

//==================================================================================================
// The wheel and the trackpad

void PaintCanvas::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& raw)
{
    if (!plotBounds().contains(e.position) || isPointerBusy())
    {
        juce::Component::mouseWheelMove(e, raw); // the parent's
        return;
    }

    // A wheel can arrive without a move before it (a window just shown under the pointer).
    if (e.position != lastMouse)
        updateHover(e.position);

    const auto wheelTurn = quill::normaliseWheel(raw);
    const float sign = wheelTurn.isReversed ? -1.0f : 1.0f;
    const float dx = wheelTurn.deltaX * sign;
    const float dy = wheelTurn.deltaY * sign;

    if (e.mods.isCommandDown())
    {
        if (dy != 0.0f)
            zoomAround(positionFromX(e.position.x), std::exp(zoomPerWheelUnit * dy));
        return;
    }

    const bool sideways = std::abs(dx) > std::abs(dy);
    if (e.mods.isShiftDown() || sideways)
    {
        if (view.fraction() < 1.0)
            scrollView(-scrollPerWheelUnit * (sideways ? dx : dy) * view.fraction());
        else
            juce::Component::mouseWheelMove(e, raw);
        return;
    }

    // A trackpad's coasting after the fingers lift moves nothing.
    scaleRunUnderPointer(e, raw, wheelTurn.isInertial ? 0.0f : dy / quill::wheelNotchDelta);
}

void PaintCanvas::scaleRunUnderPointer(const juce::MouseEvent& e,
                                       const juce::MouseWheelDetails& raw, float notches)
{
    const auto snapshot = analysisPart.getAnalysisSnapshot();
    const bool goesOn = wheel.isCurrent(lastMouse, snapshot);
    const auto run = goesOn ? DrawnRun{} : analysisPart.runUnderPointer();
    const int side = goesOn ? wheel.scaler().record().side : run.side;
    if (side == 0)
    {
        juce::Component::mouseWheelMove(e, raw);
        return;
    }
    // Over a run the canvas keeps the wheel, even when it moves nothing.
    wheel.turn(notches * static_cast<float>(side), lastMouse, run, snapshot);
}

void PaintCanvas::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    if (!plotBounds().contains(e.position) || isPointerBusy())
        return;
    if (e.position != lastMouse)
        updateHover(e.position);
    zoomAround(positionFromX(e.position.x), scaleFactor);
}

void PaintCanvas::zoomAround(double position, double factor)
{
    view.zoomAround(position, factor);
    updateHover(lastMouse);
}

void PaintCanvas::scrollView(double delta)
{
    view.scroll(delta);
    updateHover(lastMouse);
}
