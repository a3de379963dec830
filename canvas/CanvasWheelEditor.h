#pragma once

#include "canvas/CanvasEditView.h"
#include "canvas/CanvasRecords.h"
#include "canvas/WheelDepthScaler.h"
#include "engine/EngineSnapshots.h"
#include "processor/DrawingStore.h"

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// The wheel's depth scaling of the drawing's RUSH and DRAG runs: a notch over a run scales its
// depth (WheelDepthScaler), writing the drawing's cells in place so the audio follows; the scaling
// becomes one undo step (onEditStored) when it is committed, which the canvas asks for when the
// wheel has rested for 350 ms, the pointer leaves the run or the canvas, the next press comes, an
// undo or redo is asked for, or the canvas goes.
//
// The canvas owns one, hands it the plain wheel over the plot with the run under the pointer and
// the engine's analysis, and answers what it reads through CanvasEditView. Message thread.
class CanvasWheelEditor : public CanvasEditCallbacks
{
public:
    CanvasWheelEditor(DrawingStore& drawing, const CanvasEditView& view) noexcept;

    // The scaling's record and the hint of the edge of the field, which the analysis reads.
    const WheelDepthScaler& scaler() const noexcept { return scaling; }

    // A scaling goes on at `pointer`: it is active, the pointer is still over its run on its side
    // of the zero line, and the drawing, tempo and limits are as the scaling left them.
    bool isCurrent(juce::Point<float> pointer, const AnalysisSnapshot& snapshot) const;

    // Scales by `notches` (positive moves the run up): each notch moves the run's peak by 0.025
    // of full height, up to full height, and turning back stops at the drawn size. Goes on with
    // the current scaling, else begins one on `runUnderPointer` (a scaling awaiting its commit is
    // committed first); at full height or flat it shows the hint of the edge of the field instead.
    void turn(float notches, juce::Point<float> pointer, const DrawnRun& runUnderPointer,
              const AnalysisSnapshot& snapshot);

    // Commits a scaling that awaits its commit: one undo step when the cells changed.
    void commit();
    // The tick's commit: of a scaling whose wheel has rested for 350 ms.
    void commitIfResting();
    // The pointer moved to `pointer`: a scaling awaiting its commit is committed once the pointer
    // leaves its run (or its side of the zero line, or the plot).
    void followPointer(juce::Point<float> pointer);

private:
    void showHint(int side, juce::Point<float> pointer);

    DrawingStore& drawing;
    const CanvasEditView& view;
    WheelDepthScaler scaling;
};
} // namespace quill
