#pragma once

#include "engine/MotionModel.h"

// The built-in motion shapes: named curves over one cycle with values in [-1, 1] (positive RUSH,
// negative DRAG), loaded from the shape menu or named by a factory preset as its motion source.
// Everything here reads constant tables only: no allocation, no state, callable from any thread.

inline constexpr int factoryShapeCount = 79;

// Shapes below this index are step patterns meant to follow the user's grid: they are built on 256
// steps and marked grid-pending, so the processor fits them to the current grid before the next
// edit. The rest are drawn over the full cells and kept as drawn.
inline constexpr int gridFittedShapeCount = 23;

struct ShapeKnot
{
    float t = 0.0f; // phase 0..1, ascending within a table
    float v = 0.0f;
};

struct ShapeSpan
{
    int start = 0; // first slot
    int end = 0;   // one past the last slot
    float value = 0.0f;
};

struct ShapePartial
{
    float freq = 0.0f; // periods per cycle
    float amp = 0.0f;
    float phase = 0.0f; // radians
};

// The rules that the shapes are built from; x is the phase of the cycle (0 <= x < 1 in use).
// Arithmetic is in double from the float parameters; each result is rounded to float once.

// The cycle cut into `count` equal steps, each holding one value of `steps`.
float stepValue(const float* steps, int count, double x) noexcept;

// The cycle cut into `slots` equal slots; the first span holding the slot gives the value, 0 when
// none does.
float spanValue(const ShapeSpan* spans, int count, int slots, double x) noexcept;

// The knots trace an offset curve eased between them by half cosines; the value is the negative of
// its slope, scaled so that the steepest falling segment peaks at +1 and the steepest rising one
// at -1. A rising curve falls behind (DRAG), a falling one catches up (RUSH). 0 outside the knots.
float easedKnotSlope(const ShapeKnot* knots, int count, double x) noexcept;

// The curve through the knots itself, eased by half cosines; v[0] before the first knot and the
// last v from the last knot on.
float easedKnotCurve(const ShapeKnot* knots, int count, double x) noexcept;

// A sum of sines normalised by the sum of their absolute amplitudes; 0 when that sum is 0.
float sineSum(const ShapePartial* partials, int count, double x) noexcept;

int getNumFactoryShapes() noexcept;

// The shape's name; the empty string for an index outside 0..78.
const char* factoryShapeName(int n) noexcept;

// The shape's value at phase x, unclamped; 0 for an index outside 0..78 or a phase that is not
// finite.
float factoryShapeValue(int n, double x) noexcept;

// A whole drawing of the shape, every cell clamped to [-1, 1]. Grid-fitted shapes hold step k of
// 256, sampled at the step's centre, in cells 3k..3k+2; the others are sampled at each cell's
// centre. An index outside 0..78 gives the default (flat, empty, grid-pending) drawing.
MotionDrawing buildFactoryShapeCells(int n) noexcept;
