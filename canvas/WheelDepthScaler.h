#pragma once

#include "canvas/CanvasRecords.h"
#include "engine/EngineSnapshots.h"
#include "engine/MotionModel.h"

#include <juce_core/juce_core.h>

namespace quill
{
// The wheel's depth scaling of one RUSH or DRAG run of the drawing. Each notch moves the run's
// peak by 0.025 of full height, up to full height; turning back stops at the drawn size, and a
// further turn the same way is ignored until the wheel turns back again or the scaling is
// committed. The scaling keeps the run's cells as they were when it began, the cells it last
// stored and the cells its pending commit started from; CanvasWheelEditor stores the cells, and
// the canvas decides when the scaling commits (wheel at rest for 350 ms, pointer off the run, a
// press, an undo).
class WheelDepthScaler
{
public:
    // A scaling record for `run`, measured on `drawing` as it will be once a pending grid is
    // fitted to `gridSteps`; runPeak 0 for no run or a flat one. The tempo and limits of
    // `snapshot` are those the scaling starts under.
    static RunDepthScale measure(const MotionDrawing& drawing, int gridSteps, const DrawnRun& run,
                                 const AnalysisSnapshot& snapshot);
    // The scale that a first turn of `notches` gives a new record: 1 when there is nothing to grow.
    static double firstScale(const RunDepthScale& next, float notches) noexcept;

    const RunDepthScale& record() const noexcept { return scaling; }
    bool isActive() const noexcept { return scaling.active; }
    bool isPendingCommit() const noexcept { return scaling.pendingCommit; }
    // The cycle position lies on the scaled run, on its side of the zero line.
    bool covers(double position, int side) const noexcept;
    // The tempo and limits are those the scaling started under.
    bool startedUnder(const AnalysisSnapshot& snapshot) const noexcept;

    // Makes `next` the scaling, its run's cells being `cells` (the drawing as it is now).
    void begin(const RunDepthScale& next, const float* cells) noexcept;

    enum class Turn
    {
        ignored, // turning on past the drawn size
        atEdge,  // at full height or flat: nothing changes
        changed, // `cells` holds the drawing with the run scaled
    };
    // One turn of the wheel by `notches` at `nowMs` (a pending commit starts with it).
    Turn turn(float notches, juce::uint32 nowMs, float* cells) noexcept;
    // The cells as the canvas stored them (held to -1..1), which the scaling compares with.
    void noteStored(const float* cells) noexcept;
    // Ends a pending commit: false when none was pending. record().committedCells are then the
    // cells from before it.
    bool commit() noexcept;
    // A pending commit whose wheel has rested for 350 ms at `nowMs`.
    bool isResting(juce::uint32 nowMs) const noexcept;

    // Where a scaling last met the edge of the field, for the explanation texts.
    struct Hint
    {
        juce::uint32 time = 0; // Clock ms; 0 none
        double position = -1.0;
        int side = 0;
    };
    void showHint(int side, double position, juce::uint32 nowMs) noexcept;
    const Hint& hint() const noexcept { return lastHint; }

    static constexpr double depthPerNotch = 0.025; // of full height, at the run's peak
    static constexpr juce::uint32 restMs = 350;

private:
    RunDepthScale scaling;
    Hint lastHint;
};
} // namespace quill
