#pragma once

#include "engine/MotionModel.h"

// Where a block's motion comes from: the drawing, or the procedural generator.
enum class MotionSource : int
{
    procedural = 0,
    drawn = 1,
};

// The one block of settings the engine runs on. The processor fills a fresh block for every audio
// block and the engine copies it whole before rendering, so the fields are plain values. The
// engine clamps every field where it reads it; the ranges below are those clamps.
// A default block selects procedural mode with no amount: it makes no sound of its own.
struct MotionParams
{
    float amount = 0.0f;         // MORPH, 0..1, multiplies the whole motion
    float shape = 0.0f;          // procedural: shuffle and spread of the steps, 0..1
    float reserved1 = 0.35f;     // carried, never read
    float mix = 1.0f;            // wet gain, 0..1
    float maxSpeedRatio = 4.0f;  // max(1.02, value) is the highest playback rate
    int cycle = 5;               // cycleBars index, 0..8 ("1 Bar")
    bool bypass = false;         // wet gain 0, head drawn back to the beat
    float windowFraction = 1.0f; // scales the rush and drag windows, 0.05..1
    float reserved2 = 0.2f;      // carried, never read
    float recovery = 0.9f;       // share of the speed budget the catch-up plans with, 0.5..0.99
    float bias = 0.0f;           // procedural: rotation of the pattern, -1..1
    float rushRoomMs = 120.0f;   // rush room, latency and dry delay, 0..3000 ms
    float slewMs = 0.0f;         // width of the transitions between steps, 0..250 ms
    int grid = 4;                // gridBars index, 0..12 ("1/8 Bar")
    float depth = 0.0f;          // procedural: height and spread of the steps, 0..1
    bool seedPerCycle = false;   // procedural: a new pattern every cycle
    MotionSource mode = MotionSource::procedural; // drawn: the drawing; any other: procedural
    MotionDrawing drawing;                        // drawn mode: the motion
    float jump = 0.5f;                            // Jump reshaping of the step heights, 0..1
    float slowLimitBpm = 90.0f;                   // tempo that full DRAG moves toward, 1..1000
    float fastLimitBpm = 150.0f;                  // tempo that full RUSH moves toward, 1..1000
    float pitchFollow = 1.0f; // below 0.999999 the pitch-locked renderer plays, 0..1
    bool hostSync = true;     // follow the host's tempo and beat position
    float freeBpm = 120.0f;   // tempo when the host's is not used, 20..300
};

// The host position of one block. A host that gives a position without a tempo or a time
// signature is read as 120 BPM in 4/4.
struct TransportInfo
{
    bool valid = false;   // the host reported a position for this block
    bool playing = false; // the host transport is running
    double bpm = 120.0;
    double ppq = 0.0; // position in quarter-note beats at the block start
    int numerator = 4;
    int denominator = 4;
};
