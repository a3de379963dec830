#pragma once

#include "engine/CatchUpLimits.h"
#include "engine/MotionModel.h"
#include "engine/SeqLockSlot.h"

#include <cstdint>

// The three records that the engine publishes once per block for the editor, the canvas, the
// panels and the preset previews. Offsets are in samples unless the name says ms; an offset is
// how far the read head is behind the beat-locked position: positive behind (DRAG), negative
// ahead (RUSH). The defaults are what a reader sees before any audio has run.

inline constexpr int cycleMeterBinCount = 512;

// The state of the last rendered sample of a block.
struct AnalysisSnapshot
{
    double playedRate = 1.0; // 1 - change of the bounded offset, in [0, highest rate]
    double targetRate = 1.0; // 1 - change of the unlimited target offset
    double rateError = 0.0;  // playedRate - targetRate
    double offsetSamples = 0.0;
    double offsetMs = 0.0;
    double boundedOffset = 0.0; // after the excursion limit, the change limits and the bounds
    double targetOffset = 0.0;  // what the motion asks for; 0 while bypassed or holding
    double catchUpUpper = 0.0;  // upper (behind) catch-up bound
    double cyclePhase = 0.0;    // 0..1, latency-compensated
    double samplesLeft = 0.0;   // to the end of the cycle
    double cycleSamples = 0.0;
    double slewFraction = 0.0;     // half-width of the step transitions, fraction of the cycle
    double shortestStepMs = 0.0;   // min(1 / grid steps, shortest run / steps) x cycle length
    double referenceBpm = 120.0;   // the tempo in use
    bool cycleWrapped = false;     // this sample began a new cycle
    std::int64_t cycleCounter = 0; // cycle starts since reset
    double maxOffsetThisCycle = 0.0;
    double maxOffsetLastCycle = 0.0;
    double offsetRange = 0.0; // the larger of the rush and drag windows
    bool limiterEngaged = false;
    double rushLimitedShare = 0.0; // share of the last cycle held back on the ahead side
    double dragLimitedShare = 0.0; // the same on the behind side
    bool rateClamped = false;      // the played rate hit 0 or the highest rate
    bool hostTempoUsed = false;
    bool hostPlaying = false;
    bool holding = false;         // host sync on and the host stopped: beat and motion held
    double readPosition = 0.0;    // absolute ring position
    bool readClamped = false;     // the read position was held inside the readable ring
    double rushRoomSamples = 0.0; // smoothed
    double reserved = 0.0;
    double syncCorrection = 0.0;  // host beat position minus the engine's, last synced block
    double playedBeatPhase = 0.0; // 0..2 beats of the audio actually played
    double motion = 0.0;          // -1..1, normalised by the limits
    double motionBpm = 120.0;
    double tempoBpm = 120.0;
    double hostBpm = 0.0; // 0 without a host tempo above 1
    double slowLimitBpm = 90.0;
    double fastLimitBpm = 150.0;
    double normaliser = 0.0; // the cycle's mean rate behind motionBpm
    double pitchFollow = 1.0;
    double slowestRate = 1.0;
    double fastestRate = 1.0;
    double stepVariation = 0.0; // mean absolute change between neighbouring steps x amount
    double shortestRunMs = 0.0;
    bool stretchActive = false;
    bool limitsValid = true; // slow limit below the tempo and fast limit above it
    int stepCount = 0;
    int numerator = 4;
    int denominator = 4;
    double peakAheadSamples = 0.0;  // deepest point ahead that the current map reaches
    double peakBehindSamples = 0.0; // deepest point behind
    double neededRushSamples = 0.0; // rush room the newest map needs at the target amount
    bool drawnBalance = false;      // the last map build was a drawn build
    double rushScale = 1.0;         // RUSH-side factor of the last drawn balance; 0 if cleared
    double dragScale = 1.0;
};

// The motion map of the current cycle. Entries at and beyond `steps` are 0.
struct WarpTableSnapshot
{
    int steps = 0;
    double rate[drawingCellCount] = {};   // map value x smoothed amount; the step plays 1 + rate
    double offset[drawingCellCount] = {}; // offset at the step's end, fraction of the cycle
    double slewFraction = 0.0;
    double cycleSamples = 0.0;
    CatchUpLimits limits;
    double sampleRate = 0.0;
    double windowFraction = 1.0;
};

// The largest absolute input sample (over all channels) in each of 512 equal parts of the cycle.
struct CycleMeterSnapshot
{
    float peaks[cycleMeterBinCount] = {};
    bool valid = false; // some sample was metered since the last reset
};

using AnalysisSlot = SeqLockSlot<AnalysisSnapshot>;
using WarpTableSlot = SeqLockSlot<WarpTableSnapshot>;
using CycleMeterSlot = SeqLockSlot<CycleMeterSnapshot>;

// [any thread] The readers never block and never fail loudly: after the slot's bounded tries
// they give the failure result and the caller tries again at its next tick.

// The published record, or the defaults when no consistent copy was made.
AnalysisSnapshot readAnalysisSnapshot(const AnalysisSlot& slot) noexcept;

// Fills `out` with the published record and returns true, or with the defaults and returns
// false: never a mix of an old and a new record.
bool readAnalysisSnapshot(const AnalysisSlot& slot, AnalysisSnapshot& out) noexcept;

// True with `out` filled, or false with `out` untouched.
bool readWarpTable(const WarpTableSlot& slot, WarpTableSnapshot& out) noexcept;

// 512 with the peaks copied into `peaksOut` (512 floats) when a consistent copy is valid;
// otherwise 0 and `peaksOut` untouched.
int readCycleMeter(const CycleMeterSlot& slot, float* peaksOut) noexcept;

// n = min(count, steps) rates and offsets of the current table into the outputs that are not
// null; returns n (also when both are null), or 0 when the table could not be read.
int copyWarpSteps(const WarpTableSlot& slot, double* rateOut, double* offsetOut,
                  int count) noexcept;

// The band a drawing's balance falls in: whether its RUSH and DRAG even out (below 0.01 of
// imbalance), the larger side plays smaller (auto-balanced), or one side stands alone (0.999999999
// or more, where the engine plays no motion at all). The CONSERVE meter's colours and words, the
// canvas's analysis and its readouts all read a balance through it.
enum class BalanceBand : int
{
    nothingDrawn = 0,
    even = 1,
    autoBalanced = 2,
    oneSided = 3,
};

// [any thread] The band of an imbalance of -1..1 (larger magnitudes read as one-sided, a NaN as
// even), or nothingDrawn without a drawing whatever the imbalance.
BalanceBand scaleBand(double imbalance, bool hasDrawing) noexcept;
