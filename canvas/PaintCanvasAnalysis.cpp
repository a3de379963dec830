// PaintCanvas: what the canvas works out from the engine's analysis and the drawing: the balance
// of RUSH and DRAG, the rush room the drawing needs and its automatic fit, the previews of the
// cycle simulation, the cycle-start flash, and the explanation and status texts.

#include "canvas/PaintCanvas.h"

#include "canvas/CanvasClock.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double fallbackSampleRate = 48000.0;
constexpr double lowestBpm = 1.0;
constexpr double highestBpm = 1000.0;
constexpr int rushRoomFallbackMaxMs = 3000;
constexpr double evenBelow = 0.01;
constexpr double oneSidedFrom = 0.999999999;

double usableSampleRate(double rate)
{
    return rate > 0.0 ? rate : fallbackSampleRate;
}
} // namespace

AnalysisSnapshot PaintCanvas::getAnalysisSnapshot() const
{
    auto snapshot = readAnalysisSnapshot(processor.engine);
    const auto [slow, fast] = processor.getLimitsForTempo(snapshot.tempoBpm);
    snapshot.slowLimitBpm = juce::jlimit(lowestBpm, highestBpm, static_cast<double>(slow));
    snapshot.fastLimitBpm = juce::jlimit(lowestBpm, highestBpm, static_cast<double>(fast));
    return snapshot;
}

std::pair<double, bool> PaintCanvas::balanceOfSteps(const double* steps, int count, double tempoBpm,
                                                    double slowBpm, double fastBpm) noexcept
{
    double rushSum = 0.0;
    double dragSum = 0.0;
    for (int i = 0; i < count; ++i)
        (steps[i] > 0.0 ? rushSum : dragSum) += std::abs(steps[i]);

    const bool anythingDrawn = rushSum + dragSum > 1.0e-6;
    const double tempo = std::max(tempoBpm, 1.0);
    // What each side can move the audio: how far its limit lies from the tempo, times how much of
    // it is drawn.
    const double rushReach = std::max(0.0, fastBpm / tempo - 1.0) * rushSum;
    const double dragReach = std::max(0.0, 1.0 - slowBpm / tempo) * dragSum;
    const double larger = std::max(rushReach, dragReach);
    const double imbalance = larger > 1.0e-15 ? (rushReach - dragReach) / larger : 0.0;
    return {imbalance, anythingDrawn};
}

std::pair<double, bool> PaintCanvas::conserveBalance() const
{
    const auto drawing = processor.getDrawing();
    const int steps = countDrawnSteps(drawing, gridStepCount());
    double values[drawingCellCount];
    downsampleCells(drawing, steps, values);
    applyJump(values, steps, parameterValue(paramIds::jump));

    const auto snapshot = getAnalysisSnapshot();
    return balanceOfSteps(values, steps, snapshot.tempoBpm, snapshot.slowLimitBpm,
                          snapshot.fastLimitBpm);
}

//==================================================================================================
// Rush room

int PaintCanvas::rushRoomMsForNeed(double needSamples, double sampleRate, int maxMs) noexcept
{
    const double ms = needSamples * 1000.0 / usableSampleRate(sampleRate);
    if (!(ms >= 1.0)) // also a need that is not a number
        return 0;
    const double rounded = std::ceil(ms / 10.0) * 10.0;
    return static_cast<int>(std::min(rounded, static_cast<double>(std::max(maxMs, 0))));
}

int PaintCanvas::rushRoomNeededMs() const
{
    const auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    const int maxMs = rushRoom != nullptr ? static_cast<int>(rushRoom->getNormalisableRange().end)
                                          : rushRoomFallbackMaxMs;
    return rushRoomMsForNeed(getAnalysisSnapshot().neededRushSamples, processor.getSampleRate(),
                             maxMs);
}

int PaintCanvas::rushRoomNeededIfShortMs() const
{
    const auto snapshot = getAnalysisSnapshot();
    if (!snapshot.drawnBalance)
        return 0;
    const double needMs =
        snapshot.peakAheadSamples * 1000.0 / usableSampleRate(processor.getSampleRate());
    if (!std::isfinite(needMs) || !(parameterValue(paramIds::rushRoom) + 1.0 < needMs))
        return 0;
    return static_cast<int>(
        std::ceil(std::min(needMs, static_cast<double>(std::numeric_limits<int>::max()))));
}

int PaintCanvas::rushRoomClickValue() const
{
    const int need = rushRoomNeededIfShortMs();
    if (need <= 0)
        return 0;
    // The fit is about to set the rush room itself.
    if (isAutoOn() && (strokeActive || blockDragKind != 0 || refitRequested))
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
    if (!isAutoOn())
        return;
    refitRequested = true;
    refitCandidateMs = -1;
    refitRepeatCount = 0;
}

void PaintCanvas::updateRushRoomFit()
{
    // The fit itself is not built yet: a request stays pending.
}

bool PaintCanvas::isFittingRushRoom() const
{
    return isAutoOn() &&
           (strokeActive || blockDragKind != 0 || refitRequested || runScale.pendingCommit);
}

int PaintCanvas::previewStepSimulation(StepSimulation*, int)
{
    return 0; // no simulation to show yet
}

std::vector<double> PaintCanvas::previewTrace()
{
    return {};
}

float PaintCanvas::cycleFlashLevel() const
{
    if (!flashArmed)
        return 0.0f;

    const juce::uint32 elapsed = quill::CanvasClock::millisecondCounter() - flashStartMs;
    if (cycleLengthMs < 250.0) // a short cycle gets a dim pulse
        return elapsed < static_cast<juce::uint32>(juce::roundToInt(3.0 * cycleLengthMs + 100.0))
                   ? 0.45f
                   : 0.0f;

    const auto hold = static_cast<juce::uint32>(std::max(flashHoldMs, 0));
    const auto fade = static_cast<juce::uint32>(std::max(flashFadeMs, 1));
    if (elapsed <= hold)
        return 1.0f;
    if (elapsed < hold + fade)
        return 1.0f - static_cast<float>(elapsed - hold) / static_cast<float>(fade);
    return 0.0f;
}

//==================================================================================================
// Explanations and status texts

StepExplanation PaintCanvas::explainStep() const
{
    return {}; // nothing is explained yet
}

juce::String PaintCanvas::oneSidedHint() const
{
    const auto [imbalance, anythingDrawn] = conserveBalance();
    const double magnitude = std::abs(imbalance);
    if (!anythingDrawn || magnitude < evenBelow || magnitude < oneSidedFrom)
        return {};
    return imbalance > 0.0
               ? "draw some DRAG down here: RUSH plays nothing until DRAG can bring it back"
               : "draw some RUSH up here: DRAG plays nothing until RUSH can catch it up";
}

juce::String PaintCanvas::morphRangeHint() const
{
    const float amount = effectiveAmount();
    if (amount >= 0.999f)
        return {};
    if (!plotBounds().contains(lastMouse) || !(hoverInPlot || strokeActive || blockDragKind != 0))
        return {};
    if (oneSidedHint().isNotEmpty())
        return {}; // that hint has the place
    return "scroll the MORPH bar to extend your effective range (" +
           juce::String(juce::roundToInt(amount * 100.0f)) + " %)";
}

juce::Rectangle<float> PaintCanvas::morphHintBounds(juce::String*, const StepExplanation*) const
{
    return {}; // the hint is not placed yet
}

juce::String PaintCanvas::limitStatus() const
{
    return {};
}

juce::String PaintCanvas::balanceSummary(bool) const
{
    return {};
}

juce::String PaintCanvas::autoChipLabel() const
{
    return conserveMeterWidth() == compactMeterWidth ? "A" : "AUTO";
}

bool PaintCanvas::isBalanceCardShown() const
{
    return hoveredMeterPart != quill::ConserveMeter::Part::none && conserveMeter.isVisible() &&
           balanceSummary(false).isNotEmpty();
}

juce::TextLayout PaintCanvas::layoutBalanceText(float) const
{
    return {};
}

juce::Rectangle<float> PaintCanvas::balanceCardBounds() const
{
    return {};
}
