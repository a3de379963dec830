#pragma once

// The arithmetic of a selected block on the drawing's 768 cells: which cells a range of units
// covers, the units a stretch of the cycle selects, and the block's edits (move with pull, height
// and time stretch, reverse, invert, double and triple time, smooth). Pure functions on plain
// cell arrays; every write holds the cell to -1..1.
//
// A block's units follow the draw mode it was made in: grid steps (STEPS), grid points (RAMPS,
// 0..steps, point `steps` being point 0's cell) or cells (FREE).

#include "canvas/CanvasRecords.h"

#include <utility>

namespace quill
{
// Marks the cells that units start..end (inclusive) cover; nothing when start < 0 or end < start.
void blockCellMask(int mode, int steps, int start, int end, bool* mask) noexcept;

// The (highest, lowest) value of the masked cells; (-1, 1) when none is masked.
std::pair<float, float> maskedRange(const float* cells, const bool* mask) noexcept;

// The units (first, last) that a stretch of the cycle from position left to right (each 0..1)
// selects: the steps it touches, the grid points inside it, the cells whose centres lie inside.
// last < first when it selects none.
std::pair<int, int> blockUnitsBetween(double left, double right, int mode, int steps) noexcept;

// The block's units (start, end) while one time edge is dragged to cycle position q (0..1) from
// the block start0..end0; the other end stays. STEPS keeps one step, RAMPS and FREE two units.
std::pair<int, int> stretchedBlockUnits(int mode, int steps, int start0, int end0, bool rightEdge,
                                        double q) noexcept;

// Stretches the block start0..end0 of `from` in time to start..end into `cells` (a copy of `from`):
// the old cells go to 0, then the old content is resampled into the new range (STEPS by
// overlap-weighted step means, RAMPS point by point with its segments rebuilt, FREE cell by cell).
void stretchBlockCells(float* cells, const float* from, int mode, int steps, int start0, int end0,
                       int start, int end) noexcept;

// Raises the masked cells of `from` by `offset` into `cells`; the other cells on the pulled side
// (+1 above the plot, -1 below, 0 none) shrink towards 0 by the overshoot, a fraction of the plot
// height beyond its edge (0 at the edge, all gone at one plot height).
void moveBlockCells(float* cells, const float* from, const bool* mask, float offset, int pullSide,
                    float overshoot) noexcept;

// Stretches the height of the masked cells of `from` into `cells` by `rise` (in cell units,
// upwards positive) at the top edge, the lowest value staying, or at the bottom edge, the highest
// staying. False, writing nothing, for a flat block.
bool stretchBlockHeight(float* cells, const float* from, const bool* mask, bool topEdge,
                        float rise) noexcept;

// A BlockTransform of the block's cells; false for another kind or a block of no cell.
bool transformBlockCells(float* cells, const BlockSelection& block, int kind) noexcept;

// For a RAMPS block that leaves some of the cycle outside: rebuilds the segments just before and
// just after it, so that the rest of the drawing meets the edited block in straight lines.
void rerampBlockEdges(float* cells, const BlockSelection& block) noexcept;
} // namespace quill
