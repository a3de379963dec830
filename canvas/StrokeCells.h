#pragma once

// The arithmetic of a stroke on the drawing's 768 cells: the unit that a draw mode writes, the
// height under the pointer with its snapping to simple tempo ratios, the shapes of the pens, and
// the step and ramp writes. Pure functions on plain cell arrays; every write holds the cell to
// -1..1. The canvas reads the processor's cells into an array, edits it here and stores it back.

#include "canvas/CanvasRecords.h"

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// Rounds halves away from zero: what the canvas means by the nearest unit.
int nearestWhole(double x) noexcept;

// Writes one cell of a 768-cell array, held to -1..1 (a value that is not a number writes 0).
void writeCell(float* cells, int index, float value) noexcept;

// The grid step that holds a cell on a grid of `steps` steps.
int stepOfCell(int cell, int steps) noexcept;

// The cell of a grid point: point k owns cell (k mod steps) x (768 / steps), so point `steps` is
// the cell of point 0 (the cycle wraps).
int rampPointCell(int point, int steps) noexcept;

// The unit of a draw mode at a cycle position: the grid step (STEPS), the nearest grid point
// 0..steps (RAMPS) or the cell (FREE), each held to its range.
int strokeUnitAt(double position, int mode, int steps) noexcept;

// The magnet levels of the ten tempo ratios 1/4x .. 4x at a tempo and its slow and fast limits
// (BPM): the cell height at which a step plays at each ratio; heights outside 0.06..1 are left out.
MagnetLevels buildMagnetLevels(double tempoBpm, double slowBpm, double fastBpm) noexcept;

// How far canvas y lies beyond the plot: side +1 above it (RUSH), -1 below (DRAG), 0 inside, and
// the distance in px (0 inside).
struct PlotOvershoot
{
    int side = 0;
    float distance = 0.0f;
};
PlotOvershoot overshootOf(float y, juce::Rectangle<float> plot) noexcept;

// The height (-1..1) of canvas y in the plot, upwards positive. With magnets (STEPS and RAMPS)
// the zero line and every magnet line capture the pointer within 5 px, the nearest winning and the
// earlier one on a tie; without (FREE) the plain height.
float heightAtY(float y, juce::Rectangle<float> plot, const MagnetLevels* magnets) noexcept;

// Where a unit at fraction t (0..1) of a pen line lies between its two heights: t for the pencil
// and the straight pen, t squared for the arc, smoothstep for the S pen.
float penShapedFraction(int pen, float t) noexcept;

// Writes one height into every cell of grid step `step` of `steps`.
void setStepHeight(float* cells, int step, int steps, float value) noexcept;

// Re-draws the RAMPS segments first..last (taken modulo the step count, so -1 is the last one) as
// straight lines between their two point cells; a span of the whole cycle rebuilds every segment.
void rebuildRampSegments(float* cells, int steps, int first, int last) noexcept;

// One line of a stroke from unit i0 at height hs to unit i1 at height he, shaped by the pen: in
// STEPS whole steps, in RAMPS the point cells and then the segments around them, in FREE cells.
void drawStrokeLine(float* cells, int mode, int steps, int pen, int i0, int i1, float hs,
                    float he) noexcept;
} // namespace quill
