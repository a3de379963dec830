/*
 * Turns the processor's parameters, the engine's snapshot and the drawing, reduced to the grid's
 * steps, into the figures a drawing canvas paints and the rush room its automatic fit sets. Most
 * answers are worked out afresh from getAnalysisSnapshot and readDrawnSteps, so two calls can see
 * different engine states; the overloads that take a snapshot let a caller keep to one reading.
 * What lasts between calls is the fit's count, the flash and the preview, which const methods may
 * refresh. updateRushRoomFit is the one path here that writes back to the processor.
 */
#include "canvas/CanvasAnalysis.h"

#include "canvas/BalanceTexts.h"
#include "canvas/WheelDepthScaler.h"
#include "engine/MotionModel.h"
#include "look/Clock.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quill
{
namespace
{
// The tempo limits' range and the end of the rush room's.
constexpr double analysisLowestBpm = parameterRow(paramIds::slowLimit).lowest;
constexpr double analysisHighestBpm = parameterRow(paramIds::slowLimit).highest;
constexpr int analysisRushRoomMostMs = static_cast<int>(parameterRow(paramIds::rushRoom).highest);

// Zero, a negative rate and NaN all fail the comparison and give the fallback, so divisions by the
// result have a divisor above zero.
double analysisUsableRate(double rate)
{
    return rate > 0.0 ? rate : fallbackSampleRate;
}
} // namespace

// Keeps references, so the processor, the view and the wheel scaler must outlive this object.
CanvasAnalysis::CanvasAnalysis(QuillstreamProcessor& p, const CanvasAnalysisView& v,
                               const WheelDepthScaler& w) noexcept
    : processor(p), view(v), wheel(w)
{
}

//==================================================================================================
// Parameters and the engine's analysis

float CanvasAnalysis::parameterValue(const char* parameterId) const
{
    const auto* value = processor.apvts.getRawParameterValue(parameterId);
    return value != nullptr ? value->load() : 0.0f;
}

float CanvasAnalysis::effectiveAmount() const
{
    return juce::jlimit(0.0f, 1.0f, parameterValue(paramIds::amount));
}

bool CanvasAnalysis::isAutoOn() const
{
    return parameterValue(paramIds::rushAuto) > 0.5f;
}

double CanvasAnalysis::sampleRate() const
{
    return analysisUsableRate(processor.getSampleRate());
}

AnalysisSnapshot CanvasAnalysis::getAnalysisSnapshot() const
{
    // The limits are asked for at the snapshot's own tempo, so that tempo and limits belong
    // together for whoever compares them later.
    auto snapshot = readAnalysisSnapshot(processor.engine);
    const auto [slow, fast] = processor.getLimitsForTempo(snapshot.tempoBpm);
    snapshot.slowLimitBpm =
        juce::jlimit(analysisLowestBpm, analysisHighestBpm, static_cast<double>(slow));
    snapshot.fastLimitBpm =
        juce::jlimit(analysisLowestBpm, analysisHighestBpm, static_cast<double>(fast));
    return snapshot;
}

int CanvasAnalysis::drawnStepCount() const
{
    return countDrawnSteps(processor.getDrawing(), view.gridStepCount());
}

int CanvasAnalysis::readDrawnSteps(double* values) const
{
    // One reading of the drawing serves both the count and the values, so they match. The caller's
    // array needs room for drawingCellCount entries.
    const auto drawing = processor.getDrawing();
    const int steps = countDrawnSteps(drawing, view.gridStepCount());
    downsampleCells(drawing, steps, values);
    return steps;
}

//==================================================================================================
// Balance

std::pair<double, bool> CanvasAnalysis::balanceOfSteps(const double* steps, int count,
                                                       double tempoBpm, double slowBpm,
                                                       double fastBpm) noexcept
{
    double rushSum = 0.0;
    double dragSum = 0.0;
    // A step of exactly 0 lands in the drag sum, where it adds nothing.
    for (int i = 0; i < count; ++i)
        (steps[i] > 0.0 ? rushSum : dragSum) += std::abs(steps[i]);

    const bool anythingDrawn = rushSum + dragSum > 1.0e-6;
    // The floor of 1 BPM keeps the two divisions below finite before a tempo is known.
    const double tempo = std::max(tempoBpm, 1.0);
    // What each side can move the audio: how far its limit lies from the tempo, times how much of
    // it is drawn.
    const double rushReach = std::max(0.0, fastBpm / tempo - 1.0) * rushSum;
    const double dragReach = std::max(0.0, 1.0 - slowBpm / tempo) * dragSum;
    // Dividing by the larger reach keeps the result within -1..1: one side alone gives 1 or -1,
    // equal reaches give 0. At 120 BPM with limits 60 and 180, a rush sum of 4 reaches 0.5 * 4 = 2
    // and a drag sum of 2 reaches 0.5 * 2 = 1, so the imbalance is (2 - 1) / 2 = 0.5. When neither
    // side can move the audio it is 0, even with steps drawn.
    const double larger = std::max(rushReach, dragReach);
    const double imbalance = larger > 1.0e-15 ? (rushReach - dragReach) / larger : 0.0;
    return {imbalance, anythingDrawn};
}

std::pair<double, bool> CanvasAnalysis::conserveBalance() const
{
    double values[drawingCellCount];
    const int steps = readDrawnSteps(values);
    // balanceOfSteps expects values after Jump. The change stays in this local array and does not
    // reach the drawing.
    applyJump(values, steps, parameterValue(paramIds::jump));

    const auto snapshot = getAnalysisSnapshot();
    return balanceOfSteps(values, steps, snapshot.tempoBpm, snapshot.slowLimitBpm,
                          snapshot.fastLimitBpm);
}

//==================================================================================================
// Runs and reach

std::vector<DrawnRun> CanvasAnalysis::runsOfSteps(const double* values, int count)
{
    std::vector<DrawnRun> runs;
    for (int i = 0; i < count; ++i)
    {
        // A NaN fails both comparisons and counts as not drawn, like a value within drawnAbove of
        // 0.
        const int side = values[i] > drawnAbove ? 1 : (values[i] < -drawnAbove ? -1 : 0);
        if (side == 0)
            continue;
        // The test on lastStep splits two runs of one side that have a gap between them. With
        // drawnAbove below 0.2, the values 0.5, 0.4, 0, 0.3, -0.2 give RUSH 0..1, RUSH 3..3 and
        // DRAG 4..4.
        if (!runs.empty() && runs.back().side == side && runs.back().lastStep == i - 1)
            runs.back().lastStep = i;
        else
            runs.push_back({i, i, side});
    }
    return runs;
}

std::vector<DrawnRun> CanvasAnalysis::drawnRuns() const
{
    double values[drawingCellCount];
    const int steps = readDrawnSteps(values);
    return runsOfSteps(values, steps);
}

DrawnRun CanvasAnalysis::runUnderPointer() const
{
    if (!view.isPointerInPlot() || view.isPointerBusy())
        return {};
    const auto plot = view.plotBounds();
    const auto pointer = view.pointerPosition();
    if (!plot.contains(pointer))
        return {};
    if (view.isPointerOnBlockHandle())
        return {}; // the block's handle has the pointer

    double values[drawingCellCount];
    const int n = readDrawnSteps(values);
    // The clamp below needs an upper bound of at least 0, so an empty grid must leave here.
    if (n <= 0)
        return {};
    // With 16 steps, position 0.5 gives step 8; position 1.0 would give 16 and is held at 15.
    const int step =
        std::clamp(static_cast<int>(std::floor(view.positionFromX(pointer.x) * n)), 0, n - 1);
    // Canvas y grows downwards, so above the centre is RUSH. A pointer on the empty half opposite
    // a run finds nothing, since the run's side must match.
    const int side = pointer.y < plot.getCentreY() ? 1 : -1;
    for (const auto& run : runsOfSteps(values, n))
        if (run.side == side && run.firstStep <= step && step <= run.lastStep)
            return run;
    return {};
}

// The rate's distance from 1 is measured against the span of its own side. At 120 BPM with limits
// 90 and 180, rate 1.25 gives 0.25 / 0.5 = 0.5 and rate 0.875 gives -0.125 / 0.25 = -0.5. The
// floor of 0.001 covers a limit that sits at the tempo or on the wrong side of it. The result is
// not clamped: a rate past its limit gives a height beyond 1.
double CanvasAnalysis::rateToHeight(double rate, const AnalysisSnapshot& snapshot) noexcept
{
    const double tempo = std::max(snapshot.tempoBpm, 1.0);
    const double span =
        rate >= 1.0 ? snapshot.fastLimitBpm / tempo - 1.0 : 1.0 - snapshot.slowLimitBpm / tempo;
    return (rate - 1.0) / std::max(span, 0.001);
}

double CanvasAnalysis::rateToHeight(double rate) const
{
    return rateToHeight(rate, getAnalysisSnapshot());
}

std::vector<float> CanvasAnalysis::playedStepHeights() const
{
    const auto [imbalance, anythingDrawn] = conserveBalance();
    if (scaleBand(imbalance, anythingDrawn) != BalanceBand::autoBalanced)
        return {};
    const auto snapshot = getAnalysisSnapshot();
    const int n = drawnStepCount();
    const float amount = effectiveAmount();
    // The matching step count ties the engine's rates to the grid now shown, and the lowest amount
    // keeps the division below from blowing up.
    if (!snapshot.drawnBalance || snapshot.stepCount != n || amount < 0.01f)
        return {};
    double rates[drawingCellCount];
    // The array is not initialised, so it may be read only after a copy of exactly n rates.
    if (processor.copyWarpSteps(rates, nullptr, drawingCellCount) != n)
        return {};

    const double sign = imbalance > 0.0 ? 1.0 : -1.0;
    std::vector<float> heights(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        // The copied rates are offsets from normal speed, hence the added 1. Dividing by the
        // amount makes heights comparable with the drawing: 0.3 at amount 0.5 becomes 0.6. Heights
        // on the side that is not over keep their 0.
        const double h = rateToHeight(1.0 + rates[i], snapshot) / amount;
        if (h * sign > 0.0)
            heights[static_cast<size_t>(i)] = static_cast<float>(h);
    }
    return heights;
}

int CanvasAnalysis::reachStatusAt(juce::Point<float> pointer, const DrawnRun& run,
                                  const double* values, int count, const double* rates,
                                  int rateCount) const
{
    if (run.side == 0 || run.firstStep < 0 || run.firstStep >= count || values == nullptr ||
        rates == nullptr || rateCount <= 0)
        return 0;
    const auto plot = view.plotBounds();
    const double half = plot.getHeight() / 2.0;
    if (!(half > 0.0))
        return 0;

    const double q = std::clamp(view.positionFromX(pointer.x), 0.0, 1.0);
    // Holding the step inside the run measures a pointer just past either end against the run's
    // edge step.
    const int k = std::clamp(static_cast<int>(std::floor(q * count)), run.firstStep,
                             std::min(run.lastStep, count - 1));
    // The rates have their own resolution across the cycle, so the position is scaled by rateCount
    // instead of reusing the step index.
    const double rate =
        rates[std::clamp(static_cast<int>(std::floor(q * rateCount)), 0, rateCount - 1)];
    // Multiplying by the side makes heights positive away from the centre for RUSH and DRAG alike.
    // Playing on the opposite side counts as 0.
    const double played = std::max(rateToHeight(rate) * run.side, 0.0);
    const double drawn = run.side * values[k];
    // In a plot 200 px high, half is 100 and 2 px are 0.02. With drawn 0.9, played 0.6 and the
    // pointer 80 px out at 0.8, the gap of 0.3 exceeds 0.02 and 0.6 < 0.8, so the answer is 2.
    const double pointerHeight =
        (plot.getCentreY() - pointer.y) * static_cast<double>(run.side) / half;
    // More than 2 px of the drawing does not play, and the pointer is on that part.
    return drawn - played > 2.0 / half && played < pointerHeight ? 2 : 1;
}

int CanvasAnalysis::stepReachStatus() const
{
    const auto run = runUnderPointer();
    if (run.side == 0)
        return 0;
    const auto snapshot = getAnalysisSnapshot();
    double values[drawingCellCount];
    const int n = readDrawnSteps(values);
    if (!snapshot.drawnBalance || snapshot.stepCount != n)
        return 0;
    const auto& simulation = previewSimulation();
    // Without a trace the rate count is 0, which reachStatusAt answers with 0.
    return reachStatusAt(view.pointerPosition(), run, values, n, simulation.trace(),
                         simulation.trace() != nullptr ? maxEnvelopeBins : 0);
}

//==================================================================================================
// Rush room

int CanvasAnalysis::rushRoomMsForNeed(double needSamples, double sampleRate, int maxMs) noexcept
{
    const double ms = needSamples * 1000.0 / analysisUsableRate(sampleRate);
    if (!(ms >= 1.0)) // also a need that is not a number
        return 0;
    // Rounds up so the room is not short of the need: 1000 samples at 48 kHz are 20.83 ms and give
    // 30. The cap is applied while the value is still a double, so a huge need cannot overflow the
    // int.
    const double rounded = std::ceil(ms / 10.0) * 10.0;
    return static_cast<int>(std::min(rounded, static_cast<double>(std::max(maxMs, 0))));
}

int CanvasAnalysis::rushRoomNeededMs(const AnalysisSnapshot& snapshot) const
{
    return rushRoomMsForNeed(snapshot.neededRushSamples, processor.getSampleRate(),
                             analysisRushRoomMostMs);
}

int CanvasAnalysis::rushRoomNeededMs() const
{
    return rushRoomNeededMs(getAnalysisSnapshot());
}

int CanvasAnalysis::rushRoomNeededIfShortMs() const
{
    const auto snapshot = getAnalysisSnapshot();
    if (!snapshot.drawnBalance)
        return 0;
    // Reads the peak of what plays now, whereas rushRoomNeededMs reads the drawing's need. This
    // result is not cut to the parameter's range; rushRoomClickValue does that.
    const double needMs = snapshot.peakAheadSamples * 1000.0 / sampleRate();
    // With 100 ms set, a need of 100.8 gives 0 and one of 101.5 gives 102.
    if (!std::isfinite(needMs) || !(parameterValue(paramIds::rushRoom) + 1.0 < needMs))
        return 0;
    return static_cast<int>(
        std::ceil(std::min(needMs, static_cast<double>(std::numeric_limits<int>::max()))));
}

int CanvasAnalysis::rushRoomClickValue() const
{
    const int need = rushRoomNeededIfShortMs();
    if (need <= 0)
        return 0;
    // The fit is about to set the rush room itself.
    if (isAutoOn() && (view.isEditRunning() || isRefitPending()))
        return 0;
    const auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    if (rushRoom == nullptr)
        return 0;
    const float end = rushRoom->getNormalisableRange().end;
    if (!(end > parameterValue(paramIds::rushRoom)))
        return 0; // already at its most
    // A need past the range's end is cut to that end, so the room can still be short after the
    // click.
    return static_cast<int>(std::min(end, static_cast<float>(need)));
}

void CanvasAnalysis::requestRushRoomRefit()
{
    rushRoomFit.request(isAutoOn());
}

void CanvasAnalysis::updateRushRoomFit()
{
    // Gesture ends are collected before the counting check, so a request made here can already
    // count in this tick.
    if (rushRoomFit.takeGestureEnd())
        requestRushRoomRefit();
    if (!rushRoomFit.isCounting(view.isEditRunning()))
        return;

    // The need and the drawn flag come from one snapshot, so the fitter does not get a need from
    // one state with the flag of another.
    const auto snapshot = getAnalysisSnapshot();
    RushRoomFitter::Reading reading;
    reading.drawnMotion = snapshot.drawnBalance;
    reading.autoOn = isAutoOn();
    reading.needMs = rushRoomNeededMs(snapshot);
    reading.currentMs = juce::roundToInt(parameterValue(paramIds::rushRoom));
    if (const auto ms = rushRoomFit.count(reading))
        setRushRoomInLastUndoStep(*ms);
}

void CanvasAnalysis::setRushRoomInLastUndoStep(int ms)
{
    auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    if (rushRoom == nullptr)
        return;
    // The first commit closes what is pending as a step of its own; the change then joins the
    // newest step, so one undo takes back the edit together with the rush room fitted to it.
    processor.performInLastUndoStep(
        [rushRoom, ms]
        {
            // The value is snapped in ms before it is normalised, and the gesture calls bracket
            // the change so the host sees it as one complete edit.
            const auto& range = rushRoom->getNormalisableRange();
            rushRoom->beginChangeGesture();
            rushRoom->setValueNotifyingHost(
                range.convertTo0to1(range.snapToLegalValue(static_cast<float>(ms))));
            rushRoom->endChangeGesture();
        });
}

// Covers a running edit, a request waiting in the fitter and a wheel change not yet committed.
// With AUTO off none of them counts.
bool CanvasAnalysis::isFittingRushRoom() const
{
    return isAutoOn() && (view.isEditRunning() || isRefitPending() || wheel.isPendingCommit());
}

// 0 is a real target, for a drawing that needs no rush room, so "no fit" has to be -1.
int CanvasAnalysis::rushRoomFitTargetMs() const
{
    if (!isFittingRushRoom())
        return -1;
    const auto snapshot = getAnalysisSnapshot();
    return snapshot.drawnBalance ? rushRoomNeededMs(snapshot) : -1;
}

//==================================================================================================
// The cycle simulation the canvas previews

const PreviewSimulation& CanvasAnalysis::previewSimulation() const
{
    // While the preview is fresh, callers share it, so the card, the trace and the reach status
    // agree within one paint. The reference and its pointers lead into a member that a later
    // refresh rewrites; copy what must last.
    if (!preview.isFresh())
        preview.refresh(processor.engine, isFittingRushRoom()
                                              ? static_cast<double>(rushRoomNeededMs())
                                              : PreviewSimulation::engineRushRoom);
    return preview;
}

int CanvasAnalysis::previewStepSimulation(StepSimulation* steps, int capacity) const
{
    const auto& simulation = previewSimulation();
    // A negative capacity counts as 0, and the smaller count keeps the copy within both the
    // records and the caller's array.
    const int count = std::min(simulation.stepCount(), std::max(capacity, 0));
    if (steps != nullptr && count > 0)
        std::copy_n(simulation.stepRecords(), count, steps);
    return steps != nullptr ? count : 0;
}

std::vector<double> CanvasAnalysis::previewTrace() const
{
    const auto* trace = previewSimulation().trace();
    if (trace == nullptr)
        return {};
    // Pointers do not convert to double, so the braces pick the iterator-range constructor and
    // copy the rates.
    return {trace, trace + maxEnvelopeBins};
}

//==================================================================================================
// The cycle-start flash and the positions in the cycle

void CanvasAnalysis::armCycleFlash()
{
    const auto snapshot = getAnalysisSnapshot();
    // The cycle is noted before the other conditions, so a start that does not qualify is used up
    // and cannot flash late.
    if (!cycleStartFlash.noteCycle(snapshot.cycleCounter))
        return;

    const double rate = sampleRate();
    // The audio must have moved by more than 1 ms: 96 samples at 48 kHz are 2 ms and pass, 48
    // samples are exactly 1 ms and do not.
    if (!(snapshot.maxOffsetLastCycle * 1000.0 / rate > 1.0) ||
        scaleBand(conserveBalance().first, true) != BalanceBand::even)
        return;
    cycleStartFlash.arm(CycleFlash::timingFor(snapshot.cycleSamples, rate), Clock::milliseconds());
}

float CanvasAnalysis::cycleFlashLevel() const
{
    return cycleStartFlash.level(Clock::milliseconds());
}

CyclePositions CanvasAnalysis::cyclePositionsOf(const AnalysisSnapshot& snapshot) noexcept
{
    CyclePositions positions;
    if (!(snapshot.cycleSamples > 0.0))
        return positions;
    positions.valid = true;
    positions.tempoPhase = std::clamp(snapshot.cyclePhase, 0.0, 1.0);
    // A positive offset puts the audio behind the tempo: phase 0.5 with 4800 samples of a
    // 96000-sample cycle gives 0.45. The result is clamped, not wrapped, so phase 0.02 with the
    // same offset gives 0, not 0.97.
    positions.audioPhase =
        std::clamp(snapshot.cyclePhase - snapshot.offsetSamples / snapshot.cycleSamples, 0.0, 1.0);
    positions.offsetMs = snapshot.offsetMs;
    return positions;
}

CyclePositions CanvasAnalysis::cyclePositions() const
{
    return cyclePositionsOf(getAnalysisSnapshot());
}

} // namespace quill
