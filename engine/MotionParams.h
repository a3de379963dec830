#pragma once

#include "engine/MotionModel.h"
#include "engine/SettingRange.h"

// Where a block's motion comes from: the drawing, or the procedural generator.
enum class MotionSource : int
{
    procedural = 0,
    drawn = 1,
};

// The one block of settings the engine runs on. The processor fills a fresh block for every audio
// block and the engine copies it whole before rendering, so the fields are plain values. The
// engine clamps every number where it reads it, through the range written beside its field
// (processor/BlockSettings.cpp checks each parameter that fills one against it); a NaN reads as
// the field's default.
// A default block selects procedural mode with no amount: it makes no sound of its own.
struct MotionParams
{
    // MORPH: multiplies the whole motion.
    static constexpr SettingRange amountRange{0.0, 1.0, 0.0};
    float amount = amountRange.defaultValue();
    // Procedural: shuffle and spread of the steps.
    static constexpr SettingRange shapeRange{0.0, 1.0, 0.0};
    float shape = shapeRange.defaultValue();
    float reserved1 = 0.35f; // carried, never read
    // Wet gain.
    static constexpr SettingRange mixRange{0.0, 1.0, 1.0};
    float mix = mixRange.defaultValue();
    // max(1.02, value) is the highest playback rate.
    static constexpr SettingRange maxSpeedRatioRange{0.0, 1.0e6, 4.0};
    float maxSpeedRatio = maxSpeedRatioRange.defaultValue();
    int cycle = 5;       // cycleBars index, 0..8 ("1 Bar")
    bool bypass = false; // wet gain 0, head drawn back to the beat
    // Scales the rush and drag windows.
    static constexpr SettingRange windowFractionRange{0.05, 1.0, 1.0};
    float windowFraction = windowFractionRange.defaultValue();
    float reserved2 = 0.2f; // carried, never read
    // Share of the speed budget the catch-up plans with.
    static constexpr SettingRange recoveryRange{0.5, 0.99, 0.9};
    float recovery = recoveryRange.defaultValue();
    // Procedural: rotation of the pattern.
    static constexpr SettingRange biasRange{-1.0, 1.0, 0.0};
    float bias = biasRange.defaultValue();
    // Rush room, latency and dry delay.
    static constexpr SettingRange rushRoomMsRange{0.0, 3000.0, 120.0};
    float rushRoomMs = rushRoomMsRange.defaultValue();
    // Width of the transitions between steps.
    static constexpr SettingRange slewMsRange{0.0, 250.0, 0.0};
    float slewMs = slewMsRange.defaultValue();
    int grid = 4; // gridBars index, 0..12 ("1/8 Bar")
    // Procedural: height and spread of the steps.
    static constexpr SettingRange depthRange{0.0, 1.0, 0.0};
    float depth = depthRange.defaultValue();
    bool seedPerCycle = false;                    // procedural: a new pattern every cycle
    MotionSource mode = MotionSource::procedural; // drawn: the drawing; any other: procedural
    MotionDrawing drawing;                        // drawn mode: the motion
    // Jump reshaping of the step heights.
    static constexpr SettingRange jumpRange{0.0, 1.0, 0.5};
    float jump = jumpRange.defaultValue();
    // The tempo that full DRAG moves toward.
    static constexpr SettingRange slowLimitBpmRange{1.0, 1000.0, 90.0};
    float slowLimitBpm = slowLimitBpmRange.defaultValue();
    // The tempo that full RUSH moves toward.
    static constexpr SettingRange fastLimitBpmRange{1.0, 1000.0, 150.0};
    float fastLimitBpm = fastLimitBpmRange.defaultValue();
    // Below 0.999999 the pitch-locked renderer plays.
    static constexpr SettingRange pitchFollowRange{0.0, 1.0, 1.0};
    float pitchFollow = pitchFollowRange.defaultValue();
    bool hostSync = true; // follow the host's tempo and beat position
    // The tempo when the host's is not used.
    static constexpr SettingRange freeBpmRange{20.0, 300.0, 120.0};
    float freeBpm = freeBpmRange.defaultValue();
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
