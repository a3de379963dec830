#pragma once

#include "engine/CatchUpLimits.h"
#include "engine/OffsetLimits.h"

// The offset chain of the render loop run over one cycle without audio, in coarse time steps, on
// a warp table: where the head will be held back by the rush room, the drag window or the
// catch-up budget, and how fast the audio will really play. The canvas shows it before anything
// is heard. Pure: reads its inputs, writes only its outputs, allocates nothing, so any thread may
// call it (the engine's cached queries run it on the message thread).

// What one step of the cycle does in the simulation.
struct StepSimulation
{
    double targetRate = 1.0;           // mean rate the unlimited motion asks for in the step
    double playedRate = 1.0;           // mean rate actually played
    bool catchUpLimited = false;       // behind side held by the catch-up budget or speed-up limit
    bool rushWindowLimited = false;    // ahead side limited by the rush window
    bool aheadRecoveryLimited = false; // ahead side held by the catch-up budget
    bool dragWindowLimited = false;    // behind side limited by the drag window
};

// Shares of the cycle, 0..1, during which the offset was held back on each side, counted as the
// render loop counts them: a time step counts fully when the bounded offset misses the wanted one
// by more than a sample, and by the excursion's scale deficit when only the scaling acted.
struct CycleSimulation
{
    double rushLimitedShare = 0.0;
    double dragLimitedShare = 0.0;
};

// Counts one sample (or time step) toward the held-back shares, by the rule that the render loop
// and the simulation share: it counts fully on a side where the bounded offset misses the wanted
// one by more than a sample (measured from the excursion's deepest point while the offset is
// there), and by the scale deficit where only the excursion scaling held it back.
inline void tallyHeldBack(double& rushTally, double& dragTally, const ExcursionResult& r,
                          double wanted, double bounded) noexcept
{
    const double limited = r.value;
    const double statTarget = r.atPeak ? wanted : limited;
    if (statTarget < bounded - 1.0)
        rushTally += 1.0;
    else if (r.scaled && wanted < limited - 1.0)
        rushTally += 1.0 - r.scale;
    if (statTarget > bounded + 1.0)
        dragTally += 1.0;
    else if (r.scaled && wanted > limited + 1.0)
        dragTally += 1.0 - r.scale;
}

// The envelope (played rate per equal part of the cycle) has at most this many parts.
inline constexpr int maxEnvelopeBins = 2048;

// The simulation runs at most this many time steps per cycle; longer cycles take coarser steps.
inline constexpr int simulationTimeSteps = 131072;

// rates: the table's per-step rates, amount included; cycleSamples: the cycle length in samples.
// perStep (steps entries, up to 768) and envelope (envelopeBins entries, up to 2048) may be null.
CycleSimulation simulateCycle(const double* rates, int steps, double slewFraction,
                              double cycleSamples, const CatchUpLimits& limits,
                              StepSimulation* perStep, double* envelope, int envelopeBins) noexcept;
