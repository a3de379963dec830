#pragma once

#include "engine/ExactDivisor.h"
#include "engine/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The motion vocabulary that the engine, the processor, the canvas and the preset library share.
// Everything here is a pure function on plain arrays: no state, no allocation, no locks, so any
// thread may call it, the audio thread included. A phase is a fraction of the cycle in [0, 1); a
// step array holds one rate deviation per step, positive RUSH, negative DRAG, 0 on tempo.

// One cycle of the drawn motion, whatever the cycle's length: positive cells RUSH (faster, ahead of
// the beat), negative cells DRAG (slower, behind), each in [-1, 1].
inline constexpr int drawingCellCount = 768;

constexpr int getDrawingResolution() noexcept
{
    return drawingCellCount;
}

struct MotionDrawing
{
    bool notEmpty = false;
    float cells[drawingCellCount] = {};
    // The cells hold a 256-step shape not yet fitted to the grid: step k lives in cells
    // 3k..3k+2 and cell 3k+1 is the one read.
    bool gridPending = true;
};

// Cycle lengths in bars, indexed by the "cycle" choice.
inline constexpr int cycleChoiceCount = 9;
inline constexpr double cycleBars[cycleChoiceCount] = {
    1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0, 1.0 / 2.0, 1.0, 2.0, 4.0, 8.0,
};

// Grid lengths in bars, indexed by the Grid choice; the last five are the triplet grids.
inline constexpr int gridChoiceCount = 13;
inline constexpr int firstTripletGrid = 8;
inline constexpr double gridBars[gridChoiceCount] = {
    2.0,        1.0,       1.0 / 2.0, 1.0 / 4.0,  1.0 / 8.0,  1.0 / 16.0, 1.0 / 32.0,
    1.0 / 64.0, 1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0, 1.0 / 24.0, 1.0 / 48.0,
};

// For each step, the run of equal neighbouring values that holds it. A map never has more steps
// than the drawing has cells, so the tables are sized for 768.
struct StepSegments
{
    int start[drawingCellCount] = {}; // first step of the run
    int end[drawingCellCount] = {};   // one past the run's last step
    int runCount = 0;
    int shortestRun = 1; // in steps, at least 1
};

// Steps in one cycle: cycle length over grid length, rounded, at least 2 (3 on triplet grids) and
// at most cap. Out-of-range choice indices are clamped; a cap below 2 reads as 2.
int stepsPerCycle(int cycleIndex, int gridIndex, int cap) noexcept;

// Steps the drawing needs on a grid of gridStepCount steps: the least common multiple of the
// drawing's own step count and the grid's, in 2..768.
int countDrawnSteps(const MotionDrawing& drawing, int gridStepCount) noexcept;

// Cuts a step array into runs of equal values (exact comparison). A null array counts as empty.
void segmentSteps(const double* values, int count, StepSegments& segments) noexcept;

// n step values in [-1, 1] from the drawing's cells: block means when the steps align with the
// cells, area-weighted otherwise. Non-finite cells read as 0.
void downsampleCells(const MotionDrawing& drawing, int n, double* out) noexcept;

// Area-weighted resample of sourceCount values to n outputs, each clamped to [-1, 1].
// Non-finite source values read as 0.
void areaResample(const float* source, int sourceCount, int n, double* out) noexcept;

// Nearest-index resample, used to turn any number of stored points into cells. Non-finite values
// become 0, others are clamped to [-1, 1].
void resampleCells(const float* source, int sourceCount, float* destination,
                   int destinationCount) noexcept;

// Reshapes the non-zero step heights around their mean magnitude, keeping their signs. A Jump of
// 0.5 (or a non-finite one) changes nothing; 0 pulls the heights together, 1 spreads and raises
// them.
void applyJump(double* values, int count, double jump) noexcept;

// The step curve at a phase, with smoothstep transitions of half-width slew (a fraction of the
// cycle) at every boundary between runs. segments may be null: every step is then its own run.
double stepValueAt(const double* values, int count, double slew, double phase,
                   const StepSegments* segments) noexcept;

double levelCurve(double x) noexcept;  // 0.45 + 0.4 x: the mean height at a Jump or depth
double spreadCurve(double x) noexcept; // 0.15 + 0.45 x: the spread of heights around it

int gcd(int a, int b) noexcept;
// Smallest power of two not below n, starting from 1; the largest 64-bit power of two when none is.
std::int64_t nextPowerOfTwo(std::int64_t n) noexcept;

// t^3 - t^4 / 2, the integral of 3t^2 - 2t^3 over [0, t].
inline double smoothstepIntegral(double t) noexcept
{
    return t * t * t - t * t * t * t / 2.0;
}

// The lookups below run once per sample in the render loop and once per time step in the cycle
// simulation, so they are defined here for both to inline; their helpers live in motionmodel.
namespace motionmodel
{
// Cells and stored points come from the canvas, files and presets: a non-finite one is noise, not
// motion, and must not reach the sums.
using ::finiteOrZero;

// A NaN phase reads as the cycle start; infinities pin to the ends.
inline double clampPhase(double phase) noexcept
{
    if (!(phase >= 0.0))
        return 0.0;
    return std::min(phase, 1.0);
}

// Slew is a fraction of the cycle: nothing or NaN means hard steps, and a transition wider than
// the whole cycle has no meaning (and would overflow the half-width in steps).
inline double usableSlew(double slew) noexcept
{
    if (!(slew > 0.0))
        return 0.0;
    return std::min(slew, 1.0);
}

struct Run
{
    int start;
    int end;
};

// The run that holds step i. Segments that do not fit this array (stale, or built for another
// count) are ignored rather than trusted with an index.
inline Run runHolding(int i, int count, const StepSegments* segments) noexcept
{
    if (segments != nullptr && i < drawingCellCount)
    {
        const int s = segments->start[i];
        const int e = segments->end[i];
        if (s >= 0 && s <= i && e > i && e <= count)
            return {s, e};
    }
    return {i, i + 1};
}

// The correction of slewCorrection for a phase at pos steps into the map, inside step h, which
// the run holds.
inline double correctionInStep(const double* values, int count, double amount, double slewFraction,
                               double pos, int h, Run run) noexcept
{
    const double g = pos - h;
    const double w = slewFraction * count;
    const auto [s, e] = run;

    // A finished transition adds as much above the hard step before the boundary as it takes
    // below it after, so only a transition that the phase is inside contributes.
    const bool entering = s >= 1 && w > g + (h - s);
    const bool leaving = e < count && g > e - h - w;
    if (!entering && !leaving)
        return 0.0;
    double correction = 0.0;
    if (entering)
    {
        const double m = g + (h - s);
        correction +=
            (values[s] - values[s - 1]) * (2.0 * w * smoothstepIntegral(0.5 + 0.5 * m / w) - m);
    }
    if (leaving)
        correction += (values[e] - values[e - 1]) * (2.0 * w) *
                      smoothstepIntegral(0.5 * (g - (e - h - w)) / w);
    return finiteOrZero(ExactDivisor(count).divide(correction * amount));
}
} // namespace motionmodel

// What the smoothstep transitions add to the hard-step integral at a phase, times amount / count;
// 0 where the phase is inside no transition (most of the cycle: the quick way out).
inline double slewCorrection(const double* values, int count, double amount, double slew,
                             double phase, const StepSegments* segments) noexcept
{
    const double slewFraction = motionmodel::usableSlew(slew);
    if (values == nullptr || count < 1 || slewFraction <= 0.0)
        return 0.0;
    const double pos = motionmodel::clampPhase(phase) * count;
    const int h = std::clamp(static_cast<int>(pos), 0, count - 1);
    return motionmodel::correctionInStep(values, count, amount, slewFraction, pos, h,
                                         motionmodel::runHolding(h, count, segments));
}

// slewedIntegralAt for a caller whose phase mostly stays in the step of its previous lookup, as
// the render loop's and the cycle simulation's do (a step lasts thousands of samples). The
// cursor carries from one lookup to the next what slewedIntegralAt would work out afresh: the
// step that the phase was in, the divisor for the step count, and the step's run with the
// bounds of its transitions. While the phase stays in that step and outside the transitions,
// a lookup is a few multiplications and comparisons, and the conversions of the phase to a
// step are off the chain of dependent arithmetic that every sample waits for.
//
// Every result is slewedIntegralAt's, bit for bit, provided the caller says when the segments
// may have changed (mapChanged), as the run is remembered from them; the values and sums are
// read afresh at every lookup.
class IntegralCursor
{
public:
    double at(const double* values, const double* sums, int count, double amount, double slew,
              double phase, const StepSegments* segments) noexcept
    {
        if (values == nullptr || sums == nullptr || count < 1)
            return 0.0;
        if (count != stepCount)
        {
            stepCount = count;
            countDivisor = ExactDivisor(count);
            mapChanged();
        }

        const double pos = motionmodel::clampPhase(phase) * count;
        // pos is at least 0, so the step is floor(pos) held below count (pos is count at phase
        // 1); inside the known step's bounds that is the known step.
        if (!(pos >= stepStart && pos < stepEnd))
        {
            step = std::clamp(static_cast<int>(pos), 0, count - 1);
            stepStart = step;
            stepEnd = step + 1.0;
            runSlew = 0.0; // the run is learnt again for the new step
        }
        const int d = step;
        const double f = std::clamp(pos - d, 0.0, 1.0);
        const double base = countDivisor.divide((sums[d] + f * values[d]) * amount);
        const double slewFraction = motionmodel::usableSlew(slew);
        if (slewFraction <= 0.0)
            return motionmodel::finiteOrZero(base + 0.0);

        // Whether a transition touches the phase, by correctionInStep's own comparisons with
        // the run's figures remembered.
        if (slewFraction != runSlew)
            learnRun(d, count, slewFraction, segments);
        const double g = pos - stepStart;
        const bool entering = hasEntry && halfWidth > g + entryGap;
        const bool leaving = hasExit && g > exitFrom;
        if (!entering && !leaving)
            return motionmodel::finiteOrZero(base + 0.0);
        return motionmodel::finiteOrZero(
            base + motionmodel::correctionInStep(values, count, amount, slewFraction, pos, d, run));
    }

    // The segments (or the values) were rebuilt: nothing remembered of them is used again.
    void mapChanged() noexcept
    {
        stepEnd = -1.0;
        runSlew = 0.0;
    }

private:
    void learnRun(int h, int count, double slewFraction, const StepSegments* segments) noexcept
    {
        run = motionmodel::runHolding(h, count, segments);
        const auto [s, e] = run;
        runSlew = slewFraction;
        halfWidth = slewFraction * count;
        hasEntry = s >= 1;
        entryGap = h - s;
        hasExit = e < count;
        exitFrom = e - h - halfWidth;
    }

    int stepCount = 0;
    ExactDivisor countDivisor{1};
    int step = 0;
    double stepStart = 0.0; // the known step as [stepStart, stepEnd) in steps
    double stepEnd = -1.0;
    double runSlew = 0.0; // the slew the run figures below are for; 0 while unknown
    motionmodel::Run run{0, 1};
    double halfWidth = 0.0;
    bool hasEntry = false; // a transition leads into the run
    double entryGap = 0.0; // steps from the run's start to the known step
    bool hasExit = false;  // a transition leads out of the run
    double exitFrom = 0.0; // the phase within the step where that transition begins
};

// The exact integral of the stepValueAt curve from phase 0 to phase, times amount / count.
// sums holds count + 1 running sums: sums[0] = 0, sums[k] = values[0] + ... + values[k - 1].
inline double slewedIntegralAt(const double* values, const double* sums, int count, double amount,
                               double slew, double phase, const StepSegments* segments) noexcept
{
    return IntegralCursor().at(values, sums, count, amount, slew, phase, segments);
}
