#pragma once

#include "engine/MotionParams.h"
#include "processor/ParameterTable.h"

// The engine's settings for a block as the processor plays it. processBlock makes every block
// with makeBlockSettings; the preset library's previews make theirs the same way (a user preset
// file) or from a factory row, and play them with the settings the processor fixes.

// The highest playback rate the engine may play at a tempo: the rate excess of the top of the
// tempo limits' range (1000 BPM) over the tempo, divided by the catch-up's 0.9 share of the speed
// budget (taken as the single-precision 0.9, 0.89999997...), never below 1.02. The "maxrecovery"
// parameter plays no part in it.
float maxSpeedRatioFor(double tempo) noexcept;

// The settings the processor fixes for every block it plays, whatever else the block carries: the
// drawn motion, the catch-up (its window, recovery and the highest rate at `tempo`), the procedural
// generator's fields and the reserved ones.
void fixPlayedSettings(MotionParams& block, double tempo) noexcept;

// The settings that decide the engine's delay, from the parameters' plain values: the rush room,
// the slew and the pitch follow (0 while STRETCH is the renderer); everything else at its default.
// The latency the host hears is the engine's for these, known before any block plays them.
MotionParams makeDelaySettings(const ParameterValues& values) noexcept;

// The block of the parameters' plain values (finite, by their place in the parameter table), the
// tempo limits carried to the block's tempo (BPM) and that tempo. The drawing is the default one:
// the caller copies its own in.
MotionParams makeBlockSettings(const ParameterValues& values, float slowLimitBpm,
                               float fastLimitBpm, double tempo) noexcept;
