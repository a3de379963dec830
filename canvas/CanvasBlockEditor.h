#pragma once

#include "canvas/CanvasEditView.h"
#include "canvas/CanvasRecords.h"
#include "engine/MotionModel.h"
#include "processor/DrawingStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// The block: a range of the draw mode's units that a Ctrl-drag (the selection rectangle) or
// Select all makes. Its box, grip and edges are the handles of its drags (raise with pull, height
// and time stretch); its edits transform, nudge and delete it, and its keys reach them. Each
// finished drag that changed something and each edit writes the drawing's cells and hands the
// drawing on to be stored (onEditStored), one undo step. A block lives only while the drawing, the
// draw mode and the grid it was made on stay.
//
// The cell arithmetic is in BlockCells; the canvas owns one editor and answers what it reads
// through CanvasEditView. The editor does not know of strokes: the canvas asks it for nothing
// while one runs.
class CanvasBlockEditor : public CanvasEditCallbacks
{
public:
    CanvasBlockEditor(DrawingStore& drawing, const CanvasEditView& view) noexcept;

    const BlockSelection& selection() const noexcept { return block; }
    bool hasBlock() const noexcept { return block.startStep >= 0; } // valid or not
    // The block still belongs to the drawing, mode and grid it was made on (or is being dragged).
    bool isBlockValid() const;
    bool hasValidBlock() const; // a block exists and still belongs to the drawing
    bool isAllSelected() const; // a valid block covers the whole cycle
    bool hasTimeEdges() const;  // STEPS, or a block of more than one unit

    // The block: the units of the draw mode between two x positions of the rectangle (narrower
    // than 3 px, widened by 4 px each side); units first..last of the draw mode; or the whole
    // drawing. Each on the drawing as it is now.
    void selectRange(juce::Rectangle<float> area);
    void selectUnits(int first, int last);
    void selectAll();
    // No block, no selection rectangle, no block drag; repaints.
    void clear();
    // The tick's drop of a block that no longer matches the drawing, mode or grid.
    void dropStale();

    // The selection rectangle of a Ctrl-drag, from its anchor to the pointer.
    bool isSelecting() const noexcept { return selecting; }
    juce::Point<float> selectionAnchor() const noexcept { return anchor; }
    juce::Point<float> selectionCurrent() const noexcept { return current; }
    void beginSelecting(juce::Point<float> position); // the old block goes
    void extendSelecting(juce::Point<float> position);
    void endSelecting(juce::Point<float> position); // the block of the rectangle
    // Closes a selection rectangle without a block; false without one.
    bool cancelSelecting();

    // The block's box in canvas pixels (empty without a valid block), and its 20 x 20 move grip.
    juce::Rectangle<float> blockBounds() const;
    juce::Rectangle<float> moveGripBounds() const;
    // The BlockHandle under a point: the grip first, then the time edges, the height edges and
    // the inside; noHandle without a valid block.
    int hitTest(juce::Point<float> point) const;
    // The handle the pointer at `position` is over: the dragged one while a drag runs, none
    // while a stroke (`strokeActive`) or a selection rectangle runs.
    void hover(juce::Point<float> position, bool strokeActive);
    int hoveredHandle() const noexcept { return handleUnderPointer; }
    // The drawing reduced to its drawn steps, one value per cell (768 floats into `out`).
    void steppedCells(float* out) const;

    // The block drag of a handle (a BlockHandle), 0 none; the side a move pulls beyond the plot.
    int dragKind() const noexcept { return kind; }
    bool isDragging() const noexcept { return kind != 0; }
    int pullSide() const noexcept { return dragPullSide; }
    void beginDrag(int handle, juce::Point<float> position);
    void drag(juce::Point<float> position);
    // Ends the drag at `position`; false when it changed nothing, and it is then taken back as
    // cancelDrag does.
    bool drop(juce::Point<float> position);
    // Abandons a running block drag: the drawing as before the press, the block where it was.
    // False, changing nothing, without a drag.
    bool cancelDrag();

    // Block edits, each one undo step; false, changing nothing, without a valid block or while a
    // block drag runs. A BlockTransform; pixels of plot height, upwards positive.
    bool transform(int blockTransform);
    bool deleteBlock();
    bool nudge(float pixels);
    // The block's keys: Delete and Backspace delete it, Up and Down nudge it (Shift by 10 px), a
    // plain Esc lets it go. True when the key was used.
    bool keyPressed(const juce::KeyPress& key);

private:
    void selectionMask(bool* mask) const; // the cells of the block
    bool canEdit() const;
    void finishEdit(const float* cells);

    DrawingStore& drawing;
    const CanvasEditView& view;

    BlockSelection block;
    float blockCells[drawingCellCount] = {}; // the drawing the block was made on

    bool selecting = false;
    juce::Point<float> anchor;
    juce::Point<float> current;

    int handleUnderPointer = 0;
    int kind = 0;
    MotionDrawing dragUndo;
    float dragStartCells[drawingCellCount] = {};
    juce::Point<float> dragOrigin;
    int dragStartStep = -1;
    int dragEndStep = -1;
    int dragPullSide = 0;
};
} // namespace quill
