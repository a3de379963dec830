#pragma once

#include "canvas/CanvasEditView.h"
#include "canvas/CanvasRecords.h"
#include "engine/MotionModel.h"
#include "processor/DrawingStore.h"

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// The pointer's strokes on the drawing: the pencil and the three pens, the snapping of heights,
// pulling beyond the plot's edge, the click that a double click takes back and the double click
// that flattens a step. A stroke writes the drawing's cells in place at every event, so the audio
// plays it while it is drawn; its release hands the drawing on to be stored (onEditStored), one
// undo step.
//
// The cell arithmetic is in StrokeCells; the canvas owns one editor, forwards the pointer's
// presses to it when no block takes them, and answers what it reads through CanvasEditView.
class CanvasStrokeEditor : public CanvasEditCallbacks
{
public:
    CanvasStrokeEditor(DrawingStore& drawing, const CanvasEditView& view) noexcept;

    bool isActive() const noexcept { return active; } // a stroke runs
    bool isPulling() const noexcept { return pulling; }
    // The last press was a click: a double click on its step takes the dot back first.
    bool isClickRestoreArmed() const noexcept { return clickRestoreArmed; }
    // The last stroke of a shaped pen, which a click with a pen stamps again.
    const PenStroke& lastPenStroke() const noexcept { return penStroke; }
    void forgetPenStroke() noexcept { penStroke.valid = false; }

    // A press that starts a new click sequence lets a double click act again.
    void noteClicks(int clicks) noexcept;
    // A press that a block took: no click to take back, and the double click that may follow
    // does nothing.
    void ignoreNextDoubleClick() noexcept;
    // A left press in the plot. The second press of a double click takes back the dot of the
    // first; any other press begins a stroke (`flipMode`: a snapped mode draws free for one
    // stroke, and FREE draws steps).
    void press(juce::Point<float> position, int clicks, bool flipMode);
    void drag(juce::Point<float> position);
    void release(juce::Point<float> position);
    // The double click that flattens the step under `position`; nothing after a press that a
    // block took.
    void doubleClick(juce::Point<float> position);
    // Abandons a running stroke: the drawing as it was before the press, both flags too; nothing
    // is stored. False, changing nothing, without a stroke.
    bool cancel();
    // Forgets the stroke and the click without touching the drawing (the drawing is cleared).
    void reset() noexcept;
    // The height (-1..1) of canvas y for a stroke in `mode`: snapped in STEPS and RAMPS.
    float valueAtY(float y, int mode) const;

private:
    // One line of the stroke into `cells`; false, writing nothing, on a plot under 4 px.
    bool strokeSegment(float* cells, juce::Point<float> from, juce::Point<float> to,
                       int mode) const;
    void begin(juce::Point<float> position, bool flipMode);
    void drawPenLine(juce::Point<float> target); // from the press, over the cells at the press
    void continueFreehand(juce::Point<float> position);
    void endPull(float* cells);
    void flattenStepAt(juce::Point<float> position);

    DrawingStore& drawing;
    const CanvasEditView& view;

    bool active = false;
    MotionDrawing undo; // the drawing before the press, flags included
    float startCells[drawingCellCount] = {};
    int mode = stepsMode;
    juce::Point<float> start;
    juce::Point<float> lastPoint;
    PenStroke penStroke;

    float clickRestoreCells[drawingCellCount] = {};
    bool clickRestoreArmed = false;
    int clickRestoreStep = -1;
    bool doubleClickSuppressed = false;

    // Pulling beyond the plot's edge.
    bool pulling = false;
    int pullSide = 0;
    int pullSteps = 0;
    float pullBaseCells[drawingCellCount] = {};
    juce::uint8 pullTouched[drawingCellCount] = {};
};
} // namespace quill
