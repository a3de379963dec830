#pragma once

#include "engine/MotionModel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The live drawing: one cycle of 768 cells, each in [-1, 1], with its two flags, the same three
// fields as a MotionDrawing. Also the points text it is stored as (the state's "paint" child and
// shape files) and the whole-drawing edits.
//
// Threads: every cell and flag is its own atomic, read and written one value at a time with
// relaxed ordering. The canvas writes cells in place on the message thread while the audio thread
// copies them for every block, so a block may see a stroke half drawn and the next block sees it
// whole; nothing waits. The edits below run on the message thread (or on a host's thread during a
// restore or a preset load, which never overlaps an edit).
class DrawingStore
{
public:
    // Whole-drawing edits of transform; s is one grid step (768 / steps cells).
    enum Transform : int
    {
        doubleTime = 0,     // cell i takes cell 2i, wrapping
        tripleTime = 1,     // cell i takes cell 3i, wrapping
        oneStepEarlier = 2, // cell i takes cell i + s, wrapping
        oneStepLater = 3,   // cell i takes cell i - s, wrapping
        reverse = 4,        // cell i takes cell 767 - i
        invert = 5,         // every cell negated
    };

    DrawingStore() noexcept;

    DrawingStore(const DrawingStore&) = delete;
    DrawingStore& operator=(const DrawingStore&) = delete;

    std::array<std::atomic<float>, drawingCellCount> cells;
    std::atomic<bool> notEmpty{false};
    std::atomic<bool> gridPending{true}; // fit the cells to the grid before the next edit

    float cell(int index) const noexcept;          // 0 outside 0..767
    void setCell(int index, float value) noexcept; // clamped, marks the drawing not empty
    MotionDrawing get() const noexcept;            // a copy of the three fields
    void copyInto(MotionDrawing& drawing) const noexcept;
    // Cells clamped (a cell that is not finite becomes 0), both flags taken over.
    void replace(const MotionDrawing& drawing) noexcept;
    void clear() noexcept; // all cells 0, both flags false

    // Cells from a points text of any count of numbers, resampled to 768 (the leading number of
    // each token; a token without one reads 0); false, changing nothing, when the text holds no
    // token. The grid-pending flag stays as it is.
    bool parsePoints(const juce::String& pointsText);
    // The 768 cells with four decimals, single spaces, whatever the locale; "-0.0000" for a
    // negative zero, "0.0000" for a cell that is not finite.
    juce::String formatPoints() const;

    // A grid-pending drawing (read as the 256-step shape it holds) fitted to `steps` steps of the
    // grid; then not grid-pending. Nothing when it is not grid-pending.
    void fitPendingGrid(int steps) noexcept;
    // The grid fit, then the edit (a Transform; any other code changes nothing) on a grid of
    // `steps` steps; the not-empty flag follows the new cells.
    void transform(int transformCode, int steps) noexcept;

    // The finest grid a drawing is fitted to.
    static constexpr int gridStepCap = 256;
};
