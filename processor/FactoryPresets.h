#pragma once

#include "engine/MotionParams.h"
#include "processor/FactoryPresetTable.h"

// A factory preset row as a complete engine settings block at the tempo (BPM): the row's limits,
// stated for 120 BPM, carried to it, and the drawing made from the row's motion source (a
// built-in shape, the procedural generator, or nothing drawn). Used by the preset load and by the
// preset library's offline previews. A tempo that is not a positive finite number reads as 120.
MotionParams applyFactoryPresetRow(const FactoryPresetRow& row, double tempo);
