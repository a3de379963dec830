#pragma once

// The rules by which the slow and fast tempo limits (BPM) belong to a tempo. Plain functions of
// numbers, safe on any thread.

// Carries a limit set at `fromTempo` to `toTempo` in proportion, so that a limit a third below
// the tempo stays a third below. A limit never crosses the tempo on the way (it keeps 0.01 BPM on
// its own side, and a limit equal to the old tempo becomes the new one), the result stays within
// 1..1000, and the extremes 1 and 1000, which leave the motion unbounded on their side, never
// move. A reference or target tempo that is not a positive finite number leaves the limit as it
// is.
float rescaleTempoLimit(float limitBpm, double fromTempo, double toTempo) noexcept;

// The tempo the audio plays at: the host's when host sync is on and the host gives a finite tempo
// above 1 BPM, otherwise the free tempo held to 20..300 BPM (120 when it is not a number).
double resolveTempo(bool hostSync, double hostBpm, float freeBpm) noexcept;
