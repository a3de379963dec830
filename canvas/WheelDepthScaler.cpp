/*
 * Scales the depth of one run of the drawing as the wheel turns. A record from measure becomes the
 * current scaling through begin; each turn then adds to a running notch count and computes the
 * cells afresh from the base cells, so rounding does not build up from turn to turn. The caller
 * stores the cells that turn hands back and reports them with noteStored, because the next pending
 * commit takes its starting cells from there. Calling commit ends that pending state but leaves
 * the scaling in place.
 */
#include "canvas/WheelDepthScaler.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quill
{
namespace
{
// A peak at or below this counts as flat; it also serves as the smallest divisor when notches are
// turned into a scale.
constexpr double flatPeakBelow = 1.0e-6;
} // namespace

RunDepthScale WheelDepthScaler::measure(const MotionDrawing& drawing, int gridSteps,
                                        const DrawnRun& run, const AnalysisSnapshot& snapshot)
{
    RunDepthScale next;
    if (run.side == 0)
        return next;

    const int steps = countDrawnSteps(drawing, gridSteps);
    double values[drawingCellCount];
    downsampleCells(drawing, steps, values);

    for (int i = 0; i < drawingCellCount; ++i)
    {
        const int step = std::clamp(
            static_cast<int>(std::floor((i + 0.5) / drawingCellCount * steps)), 0, steps - 1);
        // With a grid pending, each cell takes its step's value, so the peak is measured on the
        // drawing as the new grid will show it.
        next.baseCells[i] =
            drawing.gridPending ? static_cast<float>(values[step]) : drawing.cells[i];
        next.mask[i] = run.firstStep <= step && step <= run.lastStep;
        if (next.mask[i])
            next.runPeak = std::max(next.runPeak, std::abs(next.baseCells[i]));
    }

    // A flat run has nothing to scale, so the side, range and limits keep their defaults in the
    // returned record.
    if (next.runPeak > flatPeakBelow)
    {
        next.side = run.side;
        next.rangeStart = static_cast<double>(run.firstStep) / steps;
        // The end is exclusive, hence the added step: steps 2 to 3 of 8 cover 0.25 up to, but not
        // including, 0.5.
        next.rangeEnd = static_cast<double>(run.lastStep + 1) / steps;
        // The scale that brings the peak to full height: a peak of 0.4 allows 2.5.
        next.maxScale = 1.0 / next.runPeak;
        next.startTempo = snapshot.tempoBpm;
        next.startSlowLimit = snapshot.slowLimitBpm;
        next.startFastLimit = snapshot.fastLimitBpm;
    }
    return next;
}

double WheelDepthScaler::firstScale(const RunDepthScale& next, float notches) noexcept
{
    // A notch is worth a fixed change of the peak, so a shallow run needs a larger factor: at peak
    // 0.5 one notch gives 1.05, which moves the peak to 0.525.
    return std::min(next.maxScale,
                    1.0 + depthPerNotch / std::max(double(next.runPeak), flatPeakBelow) * notches);
}

bool WheelDepthScaler::covers(double position, int side) const noexcept
{
    return side == scaling.side && scaling.rangeStart <= position && position < scaling.rangeEnd;
}

bool WheelDepthScaler::startedUnder(const AnalysisSnapshot& snapshot) const noexcept
{
    return snapshot.tempoBpm == scaling.startTempo &&
           snapshot.slowLimitBpm == scaling.startSlowLimit &&
           snapshot.fastLimitBpm == scaling.startFastLimit;
}

void WheelDepthScaler::begin(const RunDepthScale& next, const float* cells) noexcept
{
    scaling = next;
    // Copied after the assignment, which would otherwise overwrite them; the mask and peak stay as
    // measured.
    std::copy(cells, cells + drawingCellCount, std::begin(scaling.baseCells));
    std::copy(cells, cells + drawingCellCount, std::begin(scaling.currentCells));
    scaling.active = true;
}

WheelDepthScaler::Turn WheelDepthScaler::turn(float notches, juce::uint32 nowMs,
                                              float* cells) noexcept
{
    auto& s = scaling;
    // Taken on the first turn of a pending commit and left alone by later ones, so committedCells
    // spans the whole gesture.
    if (!s.pendingCommit)
    {
        s.pendingCommit = true;
        std::copy(std::begin(s.currentCells), std::end(s.currentCells),
                  std::begin(s.committedCells));
    }
    // Set before the block test, so ignored turns also put off the rest that isResting waits for.
    s.lastWheelMs = nowMs;

    // Back at the drawn size the wheel stops; turning on the same way is ignored until it turns
    // back or the scaling is committed.
    if (s.blockedSign != 0 && static_cast<float>(s.blockedSign) * notches < 0.0f)
        return Turn::ignored;
    s.blockedSign = 0;
    float accumulated = s.accumulator + notches;
    // Reaching or crossing zero stops there: from 2 notches, a turn of -3 leaves 0 and blocks
    // further negative turns.
    if ((s.accumulator > 0.0f && accumulated <= 0.0f) ||
        (s.accumulator < 0.0f && accumulated >= 0.0f))
    {
        s.blockedSign = s.accumulator > 0.0f ? 1 : -1;
        accumulated = 0.0f;
    }
    s.accumulator = accumulated;

    const double peak = std::max(double(s.runPeak), flatPeakBelow);
    double scale = 1.0 + depthPerNotch / peak * s.accumulator;
    if (scale > s.maxScale && scale >= 0.0)
    {
        scale = s.maxScale;
        // The count is pulled back to the limit so that turning back acts at once. At peak 0.5 the
        // limit is scale 2, which is 20 notches.
        s.accumulator = static_cast<float>((scale - 1.0) * s.runPeak / depthPerNotch);
    }
    if (scale < 0.0)
    {
        scale = 0.0;
        // The same at the flat end: at peak 0.5 the count stops at -20.
        s.accumulator = static_cast<float>(-s.runPeak / depthPerNotch);
    }

    if (scale == s.scale)
        return Turn::atEdge;

    s.scale = scale;
    // Writes the whole array: cells outside the run come from the base, and at scale 1 the run
    // does too, which restores the drawn values exactly.
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = s.mask[i] && scale != 1.0
                       ? std::clamp(static_cast<float>(s.baseCells[i] * scale), -1.0f, 1.0f)
                       : s.baseCells[i];
    return Turn::changed;
}

void WheelDepthScaler::noteStored(const float* cells) noexcept
{
    std::copy(cells, cells + drawingCellCount, std::begin(scaling.currentCells));
}

bool WheelDepthScaler::commit() noexcept
{
    if (!scaling.pendingCommit)
        return false;
    // The scaling stays active: the next notch on the same run continues from its accumulator.
    scaling.pendingCommit = false;
    // Lifting the block lets the next turn carry on past the drawn size, from a count of zero.
    scaling.blockedSign = 0;
    return true;
}

bool WheelDepthScaler::isResting(juce::uint32 nowMs) const noexcept
{
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967200 to 254
    // is 350 ms.
    return scaling.pendingCommit && nowMs - scaling.lastWheelMs >= restMs;
}

void WheelDepthScaler::showHint(int side, double position, juce::uint32 nowMs) noexcept
{
    // Time 0 means no hint, so a clock reading of 0 is stored as 1.
    lastHint = {std::max(nowMs, juce::uint32{1}), position, side};
}
} // namespace quill
