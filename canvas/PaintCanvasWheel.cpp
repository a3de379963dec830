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
constexpr double smallestVisibleFraction = 1.0 / 32.0;
constexpr double zoomPerWheelUnit = 0.95;   // factor exp(0.95 dy)
constexpr double scrollPerWheelUnit = 0.45; // of the visible part
constexpr double depthPerNotch = 0.025;     // of full height, at the run's peak
constexpr double flatBelow = 1.0e-6;
constexpr juce::uint32 wheelRestMs = 350;

int pointerSide(float y, juce::Rectangle<float> plot)
{
    return y < plot.getCentreY() ? 1 : -1;
}
} // namespace

//==================================================================================================
// The view

void PaintCanvas::zoomAround(double position, double factor)
{
    // A factor that is not a number zooms out fully rather than spoiling the view.
    const double fraction = std::clamp(visibleFraction / (factor > 1.0e-6 ? factor : 1.0e-6),
                                       smallestVisibleFraction, 1.0);
    const double next = fraction > 0.999 ? 1.0 : fraction;
    visibleStart =
        std::clamp(position - (position - visibleStart) / visibleFraction * next, 0.0, 1.0 - next);
    visibleFraction = next;
    updateHover(lastMouse);
}

void PaintCanvas::scrollView(double delta)
{
    visibleStart = std::clamp(visibleStart + delta, 0.0, 1.0 - visibleFraction);
    updateHover(lastMouse);
}

bool PaintCanvas::isPositionVisible(double position) const
{
    constexpr double tolerance = 1.0e-9;
    return visibleStart - tolerance <= position &&
           position <= visibleStart + visibleFraction + tolerance;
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
        if (visibleFraction < 1.0)
            scrollView(-scrollPerWheelUnit * (sideways ? dx : dy) * visibleFraction);
        else
            juce::Component::mouseWheelMove(e, raw);
        return;
    }

    const int side = isRunScaleCurrent() ? runScale.side : runUnderPointer().side;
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
    for (int i = 0; i < drawingCellCount; ++i)
        if (processor.paintCells[static_cast<size_t>(i)].load(std::memory_order_relaxed) !=
            cells[i])
            return false;
    return true;
}

RunDepthScale PaintCanvas::prepareRunScale(const DrawnRun& run) const
{
    RunDepthScale scaling;
    if (run.side == 0)
        return scaling;

    const auto drawing = processor.getDrawing();
    const int steps = countDrawnSteps(drawing, gridStepCount());
    double values[drawingCellCount];
    downsampleCells(drawing, steps, values);

    // Measured on the drawing as it will be once a pending grid is fitted.
    for (int i = 0; i < drawingCellCount; ++i)
    {
        const int step = std::clamp(
            static_cast<int>(std::floor((i + 0.5) / drawingCellCount * steps)), 0, steps - 1);
        scaling.baseCells[i] =
            drawing.gridPending ? static_cast<float>(values[step]) : drawing.cells[i];
        scaling.mask[i] = run.firstStep <= step && step <= run.lastStep;
        if (scaling.mask[i])
            scaling.runPeak = std::max(scaling.runPeak, std::abs(scaling.baseCells[i]));
    }

    if (scaling.runPeak > flatBelow)
    {
        scaling.side = run.side;
        scaling.rangeStart = static_cast<double>(run.firstStep) / steps;
        scaling.rangeEnd = static_cast<double>(run.lastStep + 1) / steps;
        scaling.maxScale = 1.0 / scaling.runPeak;
        const auto snapshot = getAnalysisSnapshot();
        scaling.startTempo = snapshot.tempoBpm;
        scaling.startSlowLimit = snapshot.slowLimitBpm;
        scaling.startFastLimit = snapshot.fastLimitBpm;
    }
    return scaling;
}

bool PaintCanvas::isRunScaleCurrent() const
{
    if (!runScale.active)
        return false;
    const auto plot = plotBounds();
    if (!plot.contains(lastMouse) || pointerSide(lastMouse.y, plot) != runScale.side)
        return false;
    const double at = positionFromX(lastMouse.x);
    if (at < runScale.rangeStart || at >= runScale.rangeEnd)
        return false;
    const auto snapshot = getAnalysisSnapshot();
    return snapshot.tempoBpm == runScale.startTempo &&
           snapshot.slowLimitBpm == runScale.startSlowLimit &&
           snapshot.fastLimitBpm == runScale.startFastLimit && cellsEqual(runScale.currentCells);
}

void PaintCanvas::scaleRunDepth(float notches)
{
    if (notches == 0.0f || isPointerBusy())
        return;

    auto& s = runScale;
    if (!isRunScaleCurrent())
    {
        const auto run = runUnderPointer();
        if (run.side == 0)
            return;
        auto next = prepareRunScale(run);
        const double firstScale =
            std::min(next.maxScale,
                     1.0 + depthPerNotch / std::max(double(next.runPeak), flatBelow) * notches);
        if (firstScale == 1.0)
        {
            showWheelHint(run.side); // already at full height: nothing to grow
            return;
        }
        commitRunScale(); // a scaling of another run awaiting its commit is stored first
        processor.applyPendingGrid();
        loadCells(next.baseCells);
        std::copy(std::begin(next.baseCells), std::end(next.baseCells),
                  std::begin(next.currentCells));
        next.active = true;
        s = next;
    }

    if (!s.pendingCommit)
    {
        s.pendingCommit = true;
        std::copy(std::begin(s.currentCells), std::end(s.currentCells),
                  std::begin(s.committedCells));
    }
    s.lastWheelMs = quill::Clock::milliseconds();

    // Back at the drawn size the wheel stops; turning on the same way is ignored until it turns
    // back or the scaling is committed.
    if (s.blockedSign != 0 && static_cast<float>(s.blockedSign) * notches < 0.0f)
        return;
    s.blockedSign = 0;
    float accumulated = s.accumulator + notches;
    if ((s.accumulator > 0.0f && accumulated <= 0.0f) ||
        (s.accumulator < 0.0f && accumulated >= 0.0f))
    {
        s.blockedSign = s.accumulator > 0.0f ? 1 : -1;
        accumulated = 0.0f;
    }
    s.accumulator = accumulated;

    const double peak = std::max(double(s.runPeak), flatBelow);
    double scale = 1.0 + depthPerNotch / peak * s.accumulator;
    if (scale > s.maxScale && scale >= 0.0)
    {
        scale = s.maxScale;
        s.accumulator = static_cast<float>((scale - 1.0) * s.runPeak / depthPerNotch);
    }
    if (scale < 0.0)
    {
        scale = 0.0;
        s.accumulator = static_cast<float>(-s.runPeak / depthPerNotch);
    }

    if (scale == s.scale)
    {
        showWheelHint(s.side); // at full height or flat: the edge of the field
        return;
    }

    s.scale = scale;
    float cells[drawingCellCount];
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = s.mask[i] && scale != 1.0
                       ? std::clamp(static_cast<float>(s.baseCells[i] * scale), -1.0f, 1.0f)
                       : s.baseCells[i];
    storeCells(cells);
    loadCells(s.currentCells); // as stored, so that isRunScaleCurrent compares like with like
    repaint();
}

void PaintCanvas::commitRunScale()
{
    auto& s = runScale;
    if (!s.pendingCommit)
        return;
    // The scaling stays active: the next notch on the same run continues from its accumulator.
    s.pendingCommit = false;
    s.blockedSign = 0;
    if (!cellsEqual(s.committedCells))
    {
        processor.writeDrawingToState();
        requestRushRoomRefit();
    }
    repaint();
}

void PaintCanvas::finishOpenEdits()
{
    commitRunScale();
    morphBar.endWheelGesture();
}

void PaintCanvas::commitRestingRunScale()
{
    if (runScale.pendingCommit &&
        quill::Clock::milliseconds() - runScale.lastWheelMs >= wheelRestMs)
        commitRunScale();
}

void PaintCanvas::showWheelHint(int side)
{
    wheelHintTime = std::max(quill::Clock::milliseconds(), juce::uint32{1});
    wheelHintPosition = positionFromX(lastMouse.x);
    wheelHintSide = side;
    repaint();
}
