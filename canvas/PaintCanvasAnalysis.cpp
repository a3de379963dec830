// PaintCanvas: what the canvas works out from the engine's analysis and the drawing: the balance
// of RUSH and DRAG, the runs of the drawing and how far they are reached in play, the rush room
// the drawing needs and its automatic fit, the previews of the cycle simulation, the cycle-start
// flash, and the explanation and status texts.

#include "canvas/PaintCanvas.h"

#include "canvas/BalanceTexts.h"
#include "canvas/StepExplanations.h"
#include "look/Clock.h"
#include "look/Fonts.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The tempo limits' range and the end of the rush room's.
constexpr double lowestBpm = parameterRow(paramIds::slowLimit).lowest;
constexpr double highestBpm = parameterRow(paramIds::slowLimit).highest;
// The cast drops any fraction of the parameter's upper end, so the cap used for the rush room is a
// whole number of milliseconds.
constexpr int rushRoomMostMs = static_cast<int>(parameterRow(paramIds::rushRoom).highest);

// A rate of zero, a negative one or one that is not a number fails the test and gets the fallback,
// so the callers can divide by the result.
double usableSampleRate(double rate)
{
    return rate > 0.0 ? rate : fallbackSampleRate;
}
} // namespace

AnalysisSnapshot PaintCanvas::getAnalysisSnapshot() const
{
    // The tempo has to be read first, because the processor is asked for its limits at that tempo.
    // The two limits then replace those in the snapshot, both clamped to the range of the slow
    // limit's parameter.
    auto snapshot = readAnalysisSnapshot(processor.engine);
    const auto [slow, fast] = processor.getLimitsForTempo(snapshot.tempoBpm);
    snapshot.slowLimitBpm = juce::jlimit(lowestBpm, highestBpm, static_cast<double>(slow));
    snapshot.fastLimitBpm = juce::jlimit(lowestBpm, highestBpm, static_cast<double>(fast));
    return snapshot;
}

// Fills the caller's buffer with one value per step and returns the step count. The callers here
// pass drawingCellCount values of room and use just the first steps of them.
int PaintCanvas::readDrawnSteps(double* values) const
{
    const auto drawing = processor.getDrawing();
    const int steps = countDrawnSteps(drawing, gridStepCount());
    downsampleCells(drawing, steps, values);
    return steps;
}

//==================================================================================================
// Balance

std::pair<double, bool> PaintCanvas::balanceOfSteps(const double* steps, int count, double tempoBpm,
                                                    double slowBpm, double fastBpm) noexcept
{
    // The imbalance runs from -1 (drag alone) to 1 (rush alone). At tempo 120 with limits 90 and
    // 180, a rush sum of 2 reaches 0.5 * 2 = 1 and a drag sum of 2 reaches 0.25 * 2 = 0.5, which
    // gives (1 - 0.5) / 1 = 0.5. A drag sum of 4 would bring it to 0.
    double rushSum = 0.0;
    double dragSum = 0.0;
    for (int i = 0; i < count; ++i)
        (steps[i] > 0.0 ? rushSum : dragSum) += std::abs(steps[i]);

    // This is kept apart from the imbalance, since 0 can mean an empty drawing, two equal sides,
    // or limits that leave no reach.
    const bool anythingDrawn = rushSum + dragSum > 1.0e-6;
    const double tempo = std::max(tempoBpm, 1.0);
    // What each side can move the audio: how far its limit lies from the tempo, times how much of
    // it is drawn.
    const double rushReach = std::max(0.0, fastBpm / tempo - 1.0) * rushSum;
    // A limit on the wrong side of the tempo counts as no reach; without the floor at 0 it would
    // turn negative and upset the comparison of the sides.
    const double dragReach = std::max(0.0, 1.0 - slowBpm / tempo) * dragSum;
    const double larger = std::max(rushReach, dragReach);
    // Dividing by the larger reach keeps the result within -1 and 1, and the threshold avoids
    // dividing zero by zero.
    const double imbalance = larger > 1.0e-15 ? (rushReach - dragReach) / larger : 0.0;
    return {imbalance, anythingDrawn};
}

// The jump is applied to the step values before they are weighed, so the sums can differ from
// those of the plain values that readDrawnSteps gives.
std::pair<double, bool> PaintCanvas::conserveBalance() const
{
    double values[drawingCellCount];
    const int steps = readDrawnSteps(values);
    applyJump(values, steps, parameterValue(paramIds::jump));

    const auto snapshot = getAnalysisSnapshot();
    return balanceOfSteps(values, steps, snapshot.tempoBpm, snapshot.slowLimitBpm,
                          snapshot.fastLimitBpm);
}

//==================================================================================================
// Runs and reach

std::vector<DrawnRun> PaintCanvas::runsOfSteps(const double* values, int count)
{
    // With drawnAbove below 0.1, the values 0.5, 0.3, 0, -0.2, -0.4, 0.1 give three runs: steps 0
    // to 1 on side 1, steps 3 to 4 on side -1, and step 5 on side 1. The runs come out in step
    // order and do not overlap, which the searches over them can rely on.
    std::vector<DrawnRun> runs;
    for (int i = 0; i < count; ++i)
    {
        // A value within drawnAbove of zero belongs to no side and so ends the run before it.
        const int side = values[i] > drawnAbove ? 1 : (values[i] < -drawnAbove ? -1 : 0);
        if (side == 0)
            continue;
        // The check on the last step keeps two runs of one side apart when undrawn steps lie
        // between them.
        if (!runs.empty() && runs.back().side == side && runs.back().lastStep == i - 1)
            runs.back().lastStep = i;
        else
            runs.push_back({i, i, side});
    }
    return runs;
}

std::vector<DrawnRun> PaintCanvas::drawnRuns() const
{
    double values[drawingCellCount];
    const int steps = readDrawnSteps(values);
    return runsOfSteps(values, steps);
}

// Finds the run by the pointer's step and its half of the plot; the pointer need not touch the
// drawn shape itself. The callers read side 0 as no run.
DrawnRun PaintCanvas::runUnderPointer() const
{
    if (!hoverInPlot || isPointerBusy())
        return {};
    const auto plot = plotBounds();
    if (!plot.contains(lastMouse))
        return {};
    if (blocks.hoveredHandle() != 0 && hasValidBlock())
        return {}; // the block's handle has the pointer

    double values[drawingCellCount];
    const int n = readDrawnSteps(values);
    if (n <= 0)
        return {};
    // The right edge needs the clamp: with 16 steps, position 0.5 gives step 8, but position 1.0
    // gives 16, which is brought back to 15.
    const int step =
        std::clamp(static_cast<int>(std::floor(positionFromX(lastMouse.x) * n)), 0, n - 1);
    // Screen y grows downwards, so a smaller y is the rush half. A pointer exactly on the centre
    // line counts as drag.
    const int side = lastMouse.y < plot.getCentreY() ? 1 : -1;
    for (const auto& run : runsOfSteps(values, n))
        if (run.side == side && run.firstStep <= step && step <= run.lastStep)
            return run;
    return {};
}

// Maps a playback rate to the plot's scale, where 1.0 lies at 0, the fast limit at 1 and the slow
// limit at -1. At tempo 120 with limits 90 and 180, rate 1.25 gives 0.25 / 0.5 = 0.5 and rate
// 0.875 gives -0.125 / 0.25 = -0.5.
double PaintCanvas::rateToHeight(double rate, const AnalysisSnapshot& snapshot) noexcept
{
    const double tempo = std::max(snapshot.tempoBpm, 1.0);
    const double span =
        rate >= 1.0 ? snapshot.fastLimitBpm / tempo - 1.0 : 1.0 - snapshot.slowLimitBpm / tempo;
    // The floor keeps the division defined when a limit meets the tempo. The height itself is not
    // clamped, so a rate beyond its limit gives more than 1 or less than -1.
    return (rate - 1.0) / std::max(span, 0.001);
}

double PaintCanvas::rateToHeight(double rate) const
{
    return rateToHeight(rate, getAnalysisSnapshot());
}

std::vector<float> PaintCanvas::playedStepHeights() const
{
    // Heights are given just for the band in which the balance is scaled automatically; in the
    // other bands the result is empty.
    const auto [imbalance, anythingDrawn] = conserveBalance();
    if (scaleBand(imbalance, anythingDrawn) != BalanceBand::autoBalanced)
        return {};
    const auto snapshot = getAnalysisSnapshot();
    const int n = drawnStepCount();
    const float amount = effectiveAmount();
    // The engine's analysis can hold another step count than the drawing on screen, and then its
    // steps cannot be matched by index. An amount near zero is turned away because the heights are
    // divided by it below.
    if (!snapshot.drawnBalance || snapshot.stepCount != n || amount < 0.01f)
        return {};
    double rates[drawingCellCount];
    // The rates come from a call separate from the snapshot, so their count is checked again
    // before they are indexed.
    if (processor.copyWarpSteps(rates, nullptr, drawingCellCount) != n)
        return {};

    // A positive imbalance means rush is the heavier side. Steps on the other side keep height 0
    // in the result.
    const double sign = imbalance > 0.0 ? 1.0 : -1.0;
    std::vector<float> heights(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        // The copied values are offsets from the normal rate, hence the 1.0 added. Dividing by the
        // amount undoes its scaling: a height of 0.3 at amount 0.5 is returned as 0.6.
        const double h = rateToHeight(1.0 + rates[i], snapshot) / amount;
        if (h * sign > 0.0)
            heights[static_cast<size_t>(i)] = static_cast<float>(h);
    }
    return heights;
}

int PaintCanvas::reachStatusAt(juce::Point<float> pointer, const DrawnRun& run,
                               const double* values, int count, const double* rates,
                               int rateCount) const
{
    // Status 0 means that nothing can be said, 1 that the pointer is not on a part that fails to
    // play, 2 that it is. Unlike the offsets from copyWarpSteps, the rates taken here are whole
    // rates with 1.0 as the normal one.
    if (run.side == 0 || run.firstStep < 0 || run.firstStep >= count || values == nullptr ||
        rates == nullptr || rateCount <= 0)
        return 0;
    const auto plot = plotBounds();
    const double half = plot.getHeight() / 2.0;
    if (!(half > 0.0))
        return 0;

    // One position in the cycle picks from two lists of different length: at 0.3, 16 steps give
    // step 4 while 1000 rates give rate 300. The step is also held inside the run, so the drawn
    // height compared is one of that run.
    const double q = std::clamp(positionFromX(pointer.x), 0.0, 1.0);
    const int k = std::clamp(static_cast<int>(std::floor(q * count)), run.firstStep,
                             std::min(run.lastStep, count - 1));
    const double rate =
        rates[std::clamp(static_cast<int>(std::floor(q * rateCount)), 0, rateCount - 1)];
    // Multiplying by the side turns drag upright, so one comparison serves both halves. Playback
    // that goes to the opposite side counts as height 0.
    const double played = std::max(rateToHeight(rate) * run.side, 0.0);
    const double drawn = run.side * values[k];
    // With a half height of 100 px the tolerance is 0.02. For a drawn height of 0.8 that plays to
    // 0.5, a pointer at 0.6 gets 2 and one at 0.4 gets 1.
    const double pointerHeight =
        (plot.getCentreY() - pointer.y) * static_cast<double>(run.side) / half;
    // More than 2 px of the drawing does not play, and the pointer is on that part.
    return drawn - played > 2.0 / half && played < pointerHeight ? 2 : 1;
}

int PaintCanvas::stepReachStatus() const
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
    // Without a trace the rate count is 0, which makes the status 0 before any rate is read.
    return reachStatusAt(lastMouse, run, values, n, simulation.trace(),
                         simulation.trace() != nullptr ? maxEnvelopeBins : 0);
}

//==================================================================================================
// Rush room

int PaintCanvas::rushRoomMsForNeed(double needSamples, double sampleRate, int maxMs) noexcept
{
    // At 48000 Hz a need of 1000 samples is 20.83 ms and rounds up to 30.
    const double ms = needSamples * 1000.0 / usableSampleRate(sampleRate);
    if (!(ms >= 1.0)) // also a need that is not a number
        return 0;
    const double rounded = std::ceil(ms / 10.0) * 10.0;
    // The cap comes after the rounding, so the result need not be a multiple of ten: 30 with a
    // most of 25 gives 25. An infinite need ends at the cap too, which keeps the cast in range.
    return static_cast<int>(std::min(rounded, static_cast<double>(std::max(maxMs, 0))));
}

int PaintCanvas::rushRoomNeededMs(const AnalysisSnapshot& snapshot) const
{
    return rushRoomMsForNeed(snapshot.neededRushSamples, processor.getSampleRate(), rushRoomMostMs);
}

int PaintCanvas::rushRoomNeededMs() const
{
    return rushRoomNeededMs(getAnalysisSnapshot());
}

int PaintCanvas::rushRoomNeededIfShortMs() const
{
    // This uses the peak the engine reports ahead, not neededRushSamples as the fit does, and
    // rounds up to a whole millisecond instead of to tens.
    const auto snapshot = getAnalysisSnapshot();
    if (!snapshot.drawnBalance)
        return 0;
    const double needMs =
        snapshot.peakAheadSamples * 1000.0 / usableSampleRate(processor.getSampleRate());
    // The first millisecond of shortage is let pass: with the room at 40, a need of 41 gives 0 and
    // a need of 41.5 gives 42.
    if (!std::isfinite(needMs) || !(parameterValue(paramIds::rushRoom) + 1.0 < needMs))
        return 0;
    // The need is held to the largest int before the cast, since converting a larger double would
    // be undefined. It is not held to the parameter's range; rushRoomClickValue does that.
    return static_cast<int>(
        std::ceil(std::min(needMs, static_cast<double>(std::numeric_limits<int>::max()))));
}

int PaintCanvas::rushRoomClickValue() const
{
    // The value a click would set, or 0 when there is nothing to offer: no shortage, a fit under
    // way, no parameter, or a room already at its end.
    const int need = rushRoomNeededIfShortMs();
    if (need <= 0)
        return 0;
    // The fit is about to set the rush room itself.
    if (isAutoOn() && (isEditRunning() || isRefitPending()))
        return 0;
    const auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    if (rushRoom == nullptr)
        return 0;
    const float end = rushRoom->getNormalisableRange().end;
    if (!(end > parameterValue(paramIds::rushRoom)))
        return 0; // already at its most
    return static_cast<int>(std::min(end, static_cast<float>(need)));
}

juce::Rectangle<float> PaintCanvas::rushRoomReadoutBounds() const
{
    const auto plot = plotBounds();
    const float below = lowerStripShown ? 36.0f : 0.0f;
    return {plot.getRight() - 72.0f, plot.getBottom() + 1.0f + below, 72.0f, 13.0f};
}

void PaintCanvas::requestRushRoomRefit()
{
    rushRoomFit.request(isAutoOn());
}

void PaintCanvas::updateRushRoomFit()
{
    // The end of a gesture is taken before the test for counting, so the refit it asks for can
    // start in this same call.
    if (rushRoomFit.takeGestureEnd())
        requestRushRoomRefit();
    if (!rushRoomFit.isCounting(isEditRunning()))
        return;

    // The snapshot is read after the early return, so a call with nothing to count does not pay
    // for it. The need handed over is already rounded to tens and capped, as the fitted value will
    // be.
    const auto snapshot = getAnalysisSnapshot();
    quill::RushRoomFitter::Reading reading;
    reading.drawnMotion = snapshot.drawnBalance;
    reading.autoOn = isAutoOn();
    reading.needMs = rushRoomNeededMs(snapshot);
    reading.currentMs = juce::roundToInt(parameterValue(paramIds::rushRoom));
    if (const auto ms = rushRoomFit.count(reading))
        setRushRoomInLastUndoStep(*ms);
}

void PaintCanvas::setRushRoomInLastUndoStep(int ms)
{
    auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    if (rushRoom == nullptr)
        return;
    // The first commit closes what is pending as a step of its own; the change then joins the
    // newest step, so one undo takes back the edit together with the rush room fitted to it.
    processor.performInLastUndoStep(
        [rushRoom, ms]
        {
            // The host expects a value from 0 to 1, so the milliseconds are first snapped to a
            // legal value and then converted. The begin and end calls must stay paired around the
            // change.
            const auto& range = rushRoom->getNormalisableRange();
            rushRoom->beginChangeGesture();
            rushRoom->setValueNotifyingHost(
                range.convertTo0to1(range.snapToLegalValue(static_cast<float>(ms))));
            rushRoom->endChangeGesture();
        });
}

bool PaintCanvas::isFittingRushRoom() const
{
    // A wheel scaling not yet committed counts as fitting here, though rushRoomClickValue does not
    // test for it.
    return isAutoOn() && (isEditRunning() || isRefitPending() || wheelScaler.isPendingCommit());
}

int PaintCanvas::rushRoomFitTargetMs() const
{
    // Returns -1 for no target, because 0 is a real one: a drawing that needs less than 1 ms is
    // fitted to 0.
    if (!isFittingRushRoom())
        return -1;
    const auto snapshot = getAnalysisSnapshot();
    return snapshot.drawnBalance ? rushRoomNeededMs(snapshot) : -1;
}

//==================================================================================================
// The cycle simulation the canvas previews

const quill::PreviewSimulation& PaintCanvas::previewSimulation() const
{
    // A stale preview is recomputed on demand. During a fit it runs with the room the drawing
    // needs, not the one still set, so the preview shows the state the fit is heading for.
    if (!preview.isFresh())
        preview.refresh(processor.engine, isFittingRushRoom()
                                              ? static_cast<double>(rushRoomNeededMs())
                                              : quill::PreviewSimulation::engineRushRoom);
    return preview;
}

int PaintCanvas::previewStepSimulation(StepSimulation* steps, int capacity)
{
    const auto& simulation = previewSimulation();
    // A negative capacity counts as 0, so the copy stays within the caller's buffer. With a null
    // buffer nothing is copied and the result is 0, not the count available.
    const int count = std::min(simulation.stepCount(), std::max(capacity, 0));
    if (steps != nullptr && count > 0)
        std::copy_n(simulation.stepRecords(), count, steps);
    return steps != nullptr ? count : 0;
}

std::vector<double> PaintCanvas::previewTrace()
{
    const auto* trace = previewSimulation().trace();
    if (trace == nullptr)
        return {};
    // The values are copied out, so the caller's vector does not change when the preview is
    // refreshed later.
    return {trace, trace + maxEnvelopeBins};
}

//==================================================================================================
// The cycle-start flash and the positions in the cycle

void PaintCanvas::armCycleFlash()
{
    const auto snapshot = getAnalysisSnapshot();
    // The cycle is noted before the tests below, so one that does not qualify for a flash is still
    // noted and is not taken up on a later call.
    if (!cycleStartFlash.noteCycle(snapshot.cycleCounter))
        return;

    const double rate = usableSampleRate(processor.getSampleRate());
    // The flash needs an offset of more than 1 ms in the last cycle, which is more than 48 samples
    // at 48000 Hz, and a balance in the even band.
    if (!(snapshot.maxOffsetLastCycle * 1000.0 / rate > 1.0) ||
        scaleBand(conserveBalance().first, true) != BalanceBand::even)
        return;
    // The start time must come from the same clock that cycleFlashLevel reads, or the level would
    // be worked out from unrelated times.
    cycleStartFlash.arm(quill::CycleFlash::timingFor(snapshot.cycleSamples, rate),
                        quill::Clock::milliseconds());
}

float PaintCanvas::cycleFlashLevel() const
{
    return cycleStartFlash.level(quill::Clock::milliseconds());
}

CyclePositions PaintCanvas::cyclePositionsOf(const AnalysisSnapshot& snapshot) noexcept
{
    CyclePositions positions;
    // Without a positive cycle length there is nothing to divide the offset by, so the positions
    // go back as constructed, without being marked valid.
    if (!(snapshot.cycleSamples > 0.0))
        return positions;
    positions.valid = true;
    positions.tempoPhase = std::clamp(snapshot.cyclePhase, 0.0, 1.0);
    // The offset becomes a share of the cycle: phase 0.5 with an offset of 4800 samples in a cycle
    // of 96000 gives 0.5 - 0.05 = 0.45. The result is clamped, not wrapped, so phase 0.02 with
    // that offset gives 0 and not 0.97.
    positions.audioPhase =
        std::clamp(snapshot.cyclePhase - snapshot.offsetSamples / snapshot.cycleSamples, 0.0, 1.0);
    positions.offsetMs = snapshot.offsetMs;
    return positions;
}

CyclePositions PaintCanvas::cyclePositions() const
{
    return cyclePositionsOf(getAnalysisSnapshot());
}

//==================================================================================================
// Explanations and status texts

StepExplanation PaintCanvas::explainStep() const
{
    const auto plot = plotBounds();
    if (!hoverInPlot || !plot.contains(lastMouse))
        return {};
    const auto snapshot = getAnalysisSnapshot();
    double values[drawingCellCount];
    const int n = readDrawnSteps(values);
    // The snapshot, the warp rates and the simulation are read separately, and all three must
    // agree with the drawing's step count, since the explanation looks them up by the same step
    // index.
    if (!snapshot.drawnBalance || snapshot.stepCount != n || n <= 0)
        return {};
    double rates[drawingCellCount] = {};
    if (processor.copyWarpSteps(rates, nullptr, drawingCellCount) != n)
        return {};
    const auto& simulation = previewSimulation();
    if (simulation.stepCount() != n)
        return {};

    // The inputs hold pointers to the local arrays and to the preview's records, so they must be
    // used before this method returns.
    quill::StepExplanationInputs in;
    in.plot = plot;
    in.pointer = lastMouse;
    in.pointerPosition = positionFromX(lastMouse.x);
    in.stepValues = values;
    in.rates = rates;
    in.simulation = simulation.stepRecords();
    in.stepCount = n;
    in.tempoBpm = snapshot.tempoBpm;
    in.slowLimitBpm = snapshot.slowLimitBpm;
    in.fastLimitBpm = snapshot.fastLimitBpm;
    in.rushScale = snapshot.rushScale;
    in.dragScale = snapshot.dragScale;
    // The balance is taken with the jump applied, while stepValues above are without it; the jump
    // is handed over separately.
    in.imbalance = conserveBalance().first;
    in.amount = effectiveAmount();
    in.jump = parameterValue(paramIds::jump);
    in.slewMs = parameterValue(paramIds::slew);
    // This follows the same choice as previewSimulation, so the text and the simulated steps speak
    // of the same rush room.
    in.rushRoomMs = isFittingRushRoom() ? rushRoomNeededMs(snapshot)
                                        : juce::roundToInt(parameterValue(paramIds::rushRoom));
    in.reachStatus = stepReachStatus();
    in.run = runUnderPointer();
    in.wheelHintTime = wheelScaler.hint().time;
    in.wheelHintPosition = wheelScaler.hint().position;
    in.wheelHintSide = wheelScaler.hint().side;
    in.nowMs = quill::Clock::milliseconds();
    return quill::buildStepExplanation(in);
}

juce::String PaintCanvas::oneSidedHint() const
{
    const auto [imbalance, anythingDrawn] = conserveBalance();
    return quill::oneSidedHintText(imbalance, anythingDrawn);
}

juce::String PaintCanvas::morphRangeHint() const
{
    // During an edit the pointer counts as on the plot even without hover, as long as its last
    // position lies inside.
    const bool pointerOnPlot = plotBounds().contains(lastMouse) && (hoverInPlot || isEditRunning());
    const float amount = effectiveAmount();
    // The balance is worked out only when the hint could show.
    const bool oneSidedShown = pointerOnPlot && amount < 0.999f && oneSidedHint().isNotEmpty();
    return quill::morphRangeHintText(amount, pointerOnPlot, oneSidedShown);
}

juce::Rectangle<float> PaintCanvas::morphHintBounds(juce::String* text,
                                                    const StepExplanation* explanation) const
{
    const auto hint = morphRangeHint();
    if (hint.isEmpty())
    {
        // The caller's text is cleared as well, so that it does not keep an older hint beside the
        // empty bounds.
        if (text != nullptr)
            *text = {};
        return {};
    }
    // A caller that already has the explanation passes it in; otherwise it is built here, which
    // reads the analysis and the drawing again.
    const auto built = explanation != nullptr ? StepExplanation{} : explainStep();
    const auto placed = quill::placeMorphHint(
        hint, effectiveAmount(), plotBounds(), lastMouse,
        explanation != nullptr ? *explanation : built,
        [](const juce::String& s) { return quill::fonts::regular(11.0f).getStringWidthFloat(s); });
    if (text != nullptr)
        *text = placed.text;
    return placed.bounds;
}

PaintCanvas::PlotTexts PaintCanvas::plotTexts() const
{
    // The order matters here: the explanation places the MORPH hint, both hints are then given to
    // the card's layout as areas to consider, and the finished card decides which hints are shown.
    PlotTexts texts;
    const auto font = quill::fonts::regular(11.0f);

    const auto header = headerArea();
    juce::String gridName = "?";
    if (auto* grid = processor.apvts.getParameter(paramIds::grid))
        gridName = grid->getCurrentValueAsText();
    texts.header =
        quill::fitHeaderText(gridName, getDrawMode(), view.fraction(), gridCombo.isVisible(),
                             zoomShownOutside, font, static_cast<float>(header.getWidth()));
    if (texts.header.isNotEmpty())
        texts.headerBox = header.toFloat().withWidth(quill::textWidth(font, texts.header));

    // One explanation serves the card and the MORPH hint's placement.
    const auto plot = plotBounds();
    texts.explanation = explainStep();
    texts.morphHint.bounds = morphHintBounds(&texts.morphHint.text, &texts.explanation);
    const auto [imbalance, anythingDrawn] = conserveBalance();
    texts.oneSidedHint =
        quill::layoutOneSidedHint(quill::oneSidedHintText(imbalance, anythingDrawn),
                                  imbalance > 0.0, plot, plot.getCentreY(), font);

    // A hint without text passes an empty box, so it takes no room from the card and fails the
    // shown test below.
    const auto morphBox =
        texts.morphHint.text.isNotEmpty() ? texts.morphHint.bounds : juce::Rectangle<float>();
    texts.card = quill::layoutStepCard(texts.explanation, plot, lastMouse,
                                       {morphBox, texts.oneSidedHint.box});
    // A hint that the card still covers is hidden, so the two texts are not drawn over each other.
    texts.morphHintShown = !morphBox.isEmpty() && !texts.card.covers(morphBox);
    texts.oneSidedHintShown =
        !texts.oneSidedHint.box.isEmpty() && !texts.card.covers(texts.oneSidedHint.box);
    return texts;
}

juce::String PaintCanvas::limitStatus() const
{
    const auto snapshot = getAnalysisSnapshot();
    double values[drawingCellCount];
    const int n = readDrawnSteps(values);
    if (!snapshot.drawnBalance || snapshot.stepCount != n)
        return {};
    double rates[drawingCellCount] = {};
    quill::LimitStatusInputs in;
    in.imbalance = conserveBalance().first;
    in.rushScale = snapshot.rushScale;
    in.dragScale = snapshot.dragScale;
    in.stepValues = values;
    in.stepCount = n;
    in.rates = rates;
    // The number of rates is handed on as it is and not compared with the step count, as
    // explainStep does; the array starts at zero, so entries not filled in read as no offset.
    in.rateCount = processor.copyWarpSteps(rates, nullptr, drawingCellCount);
    in.tempoBpm = snapshot.tempoBpm;
    in.slowLimitBpm = snapshot.slowLimitBpm;
    in.fastLimitBpm = snapshot.fastLimitBpm;
    return quill::limitStatusText(in);
}

juce::String PaintCanvas::balanceSummary(bool autoChipHovered) const
{
    const auto [imbalance, anythingDrawn] = conserveBalance();
    return quill::balanceSummaryText(imbalance, anythingDrawn, autoChipHovered, autoChipLabel());
}

juce::String PaintCanvas::autoChipLabel() const
{
    // The comparison is exact, so the short label appears just when the meter's width is the
    // compact constant itself.
    return conserveMeterWidth() == compactMeterWidth ? "A" : "AUTO";
}

bool PaintCanvas::isBalanceCardShown() const
{
    // The summary is built merely to see whether there is any text; an empty one keeps the card
    // hidden even while the meter is hovered.
    return hoveredMeterPart != quill::ConserveMeter::Part::none && conserveMeter.isVisible() &&
           balanceSummary(false).isNotEmpty();
}

juce::TextLayout PaintCanvas::layoutBalanceText(float width) const
{
    const auto [imbalance, anythingDrawn] = conserveBalance();
    const auto styled = quill::balanceStyledText(
        imbalance, anythingDrawn, hoveredMeterPart == quill::ConserveMeter::Part::autoChip,
        autoChipLabel());
    juce::TextLayout layout;
    // The width wraps the text, while the huge height leaves it room to grow, so the layout's own
    // height can size the card.
    layout.createLayout(styled, width, 1.0e7f);
    return layout;
}

juce::Rectangle<float> PaintCanvas::balanceCardBounds() const
{
    if (!isBalanceCardShown())
        return {};
    // The text has to be laid out first, because the card's height follows from how many lines it
    // wraps to at this width.
    const auto layout = layoutBalanceText(quill::balanceTextWidth(getWidth()));
    return quill::balanceCardRect(getWidth(), conserveMeter.getBounds(), layout.getHeight());
}
