#pragma once

#include "engine/MotionModel.h"

#include <cstdint>

// A motion made from a few numbers instead of a drawing: RUSH and DRAG steps laid out so that
// their areas cancel, each with a height from a hash of its index, rotated so that the running
// sum sits where the bias asks. The output depends only on the inputs, bit for bit on every
// machine: the hash is integer arithmetic and the engine is built without FMA contraction.

inline constexpr int maxProceduralSteps = 256;

// Deterministic noise in [-1, 1] from a key and a seed.
double hashNoise(std::uint32_t key, std::uint32_t seed) noexcept;

// The same noise mapped to [0, 1]. Note the argument order: seed first.
double noise01(std::uint32_t seed, std::uint32_t key) noexcept;

// Scales the larger side down so that both sides' magnitude sums are equal and the values sum to
// 0. isRush marks each step's side. Sums that are negative or not finite leave the values as they
// are.
void balanceSides(const bool* isRush, double* values, int count, double rushSum,
                  double dragSum) noexcept;

// Writes clamp(steps, 2, 256) rate deviations (positive RUSH) into out. slowRatio and fastRatio are
// the limits over the tempo. Returns false, and writes nothing, when out is null or either limit
// leaves no room on its side of the tempo.
bool generateProceduralSteps(int steps, double slowRatio, double fastRatio, double depth,
                             double shape, double bias, std::uint32_t seed, double* out) noexcept;

// Fills the drawing's cells with the generated motion as a fraction of each side's room (so a
// full-height step is a cell of magnitude 1) and recomputes notEmpty; gridPending is kept.
// Returns false, with the drawing untouched, when the generator fails.
bool buildProceduralCells(int steps, double slowRatio, double fastRatio, double depth, double shape,
                          double bias, std::uint32_t seed, MotionDrawing& drawing) noexcept;
