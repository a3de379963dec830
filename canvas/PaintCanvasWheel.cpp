// PaintCanvas: the wheel and the trackpad. Ctrl+wheel or a pinch zooms the view around the
// pointer; Shift+wheel or a sideways swipe scrolls the zoomed view; the plain wheel scales the
// depth of the RUSH or DRAG run under the pointer, writing the cells in place, and the scaling
// becomes one undo step when the wheel rests for 350 ms, the pointer leaves the run or the canvas,
// the next press comes, an undo or redo is asked for, or the canvas is destroyed. Everything the
// canvas does not use goes on to its parent.

#include "canvas/PaintCanvas.h"

#include "canvas/WheelNotch.h"
#include "look/Clock.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double zoomPerWheelUnit = 0.95;   // factor exp(0.95 dy)
constexpr double scrollPerWheelUnit = 0.45; // of the visible part

int pointerSide(float y, juce::Rectangle<float> plot)
{
    return y < plot.getCentreY() ? 1 : -1;
}
} // namespace

//==================================================================================================
// The view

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

bool PaintCanvas::isPositionVisible(double position) const
{
    return view.shows(position);
}

//==================================================================================================
// The handlers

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

    const auto wheel = quill::normaliseWheel(raw);
    const float sign = wheel.isReversed ? -1.0f : 1.0f;
    const float dx = wheel.deltaX * sign;
    const float dy = wheel.deltaY * sign;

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

    const int side =
        isRunScaleCurrent() ? wheelScaler.record().side : analysisPart.runUnderPointer().side;
    if (side == 0)
    {
        juce::Component::mouseWheelMove(e, raw);
        return;
    }
    // Over a run the canvas keeps the wheel; a trackpad's coasting after the fingers lift moves
    // nothing.
    if (wheel.isInertial || dy == 0.0f)
        return;
    scaleRunDepth(dy / quill::wheelNotchDelta * static_cast<float>(side));
}

void PaintCanvas::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    if (!plotBounds().contains(e.position) || isPointerBusy())
        return;
    if (e.position != lastMouse)
        updateHover(e.position);
    zoomAround(positionFromX(e.position.x), scaleFactor);
}

//==================================================================================================
// Depth scaling

bool PaintCanvas::cellsEqual(const float* cells) const
{
    return quill::drawingCellsEqual(processor.drawingStore, cells);
}

bool PaintCanvas::isRunScaleCurrent() const
{
    if (!wheelScaler.isActive())
        return false;
    const auto plot = plotBounds();
    if (!plot.contains(lastMouse) ||
        !wheelScaler.covers(positionFromX(lastMouse.x), pointerSide(lastMouse.y, plot)))
        return false;
    return wheelScaler.startedUnder(analysisPart.getAnalysisSnapshot()) &&
           cellsEqual(wheelScaler.record().currentCells);
}

void PaintCanvas::scaleRunDepth(float notches)
{
    if (notches == 0.0f || isPointerBusy())
        return;

    if (!isRunScaleCurrent())
    {
        const auto run = analysisPart.runUnderPointer();
        if (run.side == 0)
            return;
        const auto next = quill::WheelDepthScaler::measure(processor.getDrawing(), gridStepCount(),
                                                           run, analysisPart.getAnalysisSnapshot());
        if (quill::WheelDepthScaler::firstScale(next, notches) == 1.0)
        {
            showWheelHint(run.side); // already at full height: nothing to grow
            return;
        }
        commitRunScale(); // a scaling of another run awaiting its commit is stored first
        processor.applyPendingGrid();
        float cells[drawingCellCount];
        loadCells(cells);
        wheelScaler.begin(next, cells);
    }

    float cells[drawingCellCount];
    switch (wheelScaler.turn(notches, quill::Clock::milliseconds(), cells))
    {
    case quill::WheelDepthScaler::Turn::ignored:
        return;
    case quill::WheelDepthScaler::Turn::atEdge:
        showWheelHint(wheelScaler.record().side); // at full height or flat: the edge of the field
        return;
    case quill::WheelDepthScaler::Turn::changed:
        storeCells(cells);
        loadCells(cells); // as stored, so that isRunScaleCurrent compares like with like
        wheelScaler.noteStored(cells);
        repaint();
        return;
    }
}

void PaintCanvas::commitRunScale()
{
    if (!wheelScaler.commit())
        return;
    if (!cellsEqual(wheelScaler.record().committedCells))
        storeEdit();
    repaint();
}

void PaintCanvas::finishOpenEdits()
{
    commitRunScale();
    morphBar.endWheelGesture();
}

void PaintCanvas::commitRestingRunScale()
{
    if (wheelScaler.isResting(quill::Clock::milliseconds()))
        commitRunScale();
}

void PaintCanvas::showWheelHint(int side)
{
    wheelScaler.showHint(side, positionFromX(lastMouse.x), quill::Clock::milliseconds());
    repaint();
}
