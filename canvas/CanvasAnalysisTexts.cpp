/*
 * Gathers the texts, boxes and cards that a canvas shows over its plot and beside its CONSERVE
 * meter. The methods collect inputs from the view, the analysis, the wheel scaler and the
 * processor, then leave wording and layout to free functions such as buildStepExplanation and
 * layoutStepCard. plotTexts ties the plot's parts together, and its order matters: the explanation
 * feeds the MORPH hint's placement, both hints feed the card's layout, and the finished card
 * decides which hints stay. Results are worked out anew on each call, so a caller that needs texts
 * and boxes to agree should take them from one call.
 */
#include "canvas/CanvasAnalysisTexts.h"

#include "canvas/BalanceTexts.h"
#include "canvas/ConserveMeter.h"
#include "canvas/StepCard.h"
#include "canvas/StepExplanations.h"
#include "canvas/WheelDepthScaler.h"
#include "look/Clock.h"
#include "look/Fonts.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

namespace quill
{
CanvasAnalysisTexts::CanvasAnalysisTexts(QuillstreamProcessor& p, const CanvasAnalysisView& v,
                                         const CanvasAnalysis& a, const WheelDepthScaler& w,
                                         const ConserveMeter& m) noexcept
    : processor(p), view(v), analysis(a), wheel(w), meter(m)
{
}

//==================================================================================================
// The plot

StepExplanation CanvasAnalysisTexts::explainStep() const
{
    const auto plot = view.plotBounds();
    const auto pointer = view.pointerPosition();
    if (!view.isPointerInPlot() || !plot.contains(pointer))
        return {};
    const auto snapshot = analysis.getAnalysisSnapshot();
    double values[drawingCellCount];
    const int n = analysis.readDrawnSteps(values);
    // The snapshot, the rates and the simulation are read with the same step index, so all three
    // must have n steps. After a grid change they can differ for a while, and no explanation is
    // given until they agree.
    if (!snapshot.drawnBalance || snapshot.stepCount != n || n <= 0)
        return {};
    double rates[drawingCellCount] = {};
    if (processor.copyWarpSteps(rates, nullptr, drawingCellCount) != n)
        return {};
    const auto& simulation = analysis.previewSimulation();
    if (simulation.stepCount() != n)
        return {};

    // The inputs point at the local arrays above and at the preview's own records, so they must
    // not be kept beyond this call.
    StepExplanationInputs in;
    in.plot = plot;
    in.pointer = pointer;
    in.pointerPosition = view.positionFromX(pointer.x);
    in.stepValues = values;
    in.rates = rates;
    in.simulation = simulation.stepRecords();
    in.stepCount = n;
    in.tempoBpm = snapshot.tempoBpm;
    in.slowLimitBpm = snapshot.slowLimitBpm;
    in.fastLimitBpm = snapshot.fastLimitBpm;
    in.rushScale = snapshot.rushScale;
    in.dragScale = snapshot.dragScale;
    in.imbalance = analysis.conserveBalance().first;
    in.amount = analysis.effectiveAmount();
    in.jump = analysis.parameterValue(paramIds::jump);
    in.slewMs = analysis.parameterValue(paramIds::slew);
    // While a fit is under way the preview simulates with the room about to be set. Using that
    // same room here keeps the words in step with the simulated records.
    in.rushRoomMs = analysis.isFittingRushRoom()
                        ? analysis.rushRoomNeededMs(snapshot)
                        : juce::roundToInt(analysis.parameterValue(paramIds::rushRoom));
    // Uses the same preview as the records above, so the reach status and the simulated steps
    // describe one simulation.
    in.reachStatus = analysis.stepReachStatus();
    in.run = analysis.runUnderPointer();
    in.wheelHintTime = wheel.hint().time;
    in.wheelHintPosition = wheel.hint().position;
    in.wheelHintSide = wheel.hint().side;
    in.nowMs = Clock::milliseconds();
    return buildStepExplanation(in);
}

juce::String CanvasAnalysisTexts::oneSidedHint() const
{
    const auto [imbalance, anythingDrawn] = analysis.conserveBalance();
    return oneSidedHintText(imbalance, anythingDrawn);
}

juce::String CanvasAnalysisTexts::morphRangeHint() const
{
    // A running edit counts as being on the plot even when the view does not report the pointer
    // there, but the pointer must lie inside the plot's bounds in both cases.
    const bool pointerOnPlot = view.plotBounds().contains(view.pointerPosition()) &&
                               (view.isPointerInPlot() || view.isEditRunning());
    const float amount = analysis.effectiveAmount();
    // The balance is worked out only when the hint could show.
    const bool oneSidedShown = pointerOnPlot && amount < 0.999f && oneSidedHint().isNotEmpty();
    return morphRangeHintText(amount, pointerOnPlot, oneSidedShown);
}

juce::Rectangle<float>
CanvasAnalysisTexts::morphHintBounds(juce::String* text, const StepExplanation* explanation) const
{
    const auto hint = morphRangeHint();
    if (hint.isEmpty())
    {
        // The caller's string is cleared too, so an old hint does not stay next to an empty box.
        if (text != nullptr)
            *text = {};
        return {};
    }
    // A caller that already has the explanation passes it in and saves a second build; without one
    // it is built here.
    const auto built = explanation != nullptr ? StepExplanation{} : explainStep();
    const auto placed = placeMorphHint(
        hint, analysis.effectiveAmount(), view.plotBounds(), view.pointerPosition(),
        explanation != nullptr ? *explanation : built,
        [](const juce::String& s) { return fonts::regular(11.0f).getStringWidthFloat(s); });
    // Takes the text from the placement and not from the hint, so that text and box belong
    // together. The widths were measured in the 11-point regular font, the one plotTexts uses.
    if (text != nullptr)
        *text = placed.text;
    return placed.bounds;
}

PlotTexts CanvasAnalysisTexts::plotTexts() const
{
    PlotTexts texts;
    const auto font = fonts::regular(11.0f);

    const auto header = view.headerArea();
    // The question mark stays when the grid parameter is missing, so the header still has
    // something to fit.
    juce::String gridName = "?";
    if (auto* grid = processor.apvts.getParameter(paramIds::grid))
        gridName = grid->getCurrentValueAsText();
    texts.header = fitHeaderText(gridName, view.getDrawMode(), view.getVisibleFraction(),
                                 view.isGridChoiceShown(), view.isZoomShownOutside(), font,
                                 static_cast<float>(header.getWidth()));
    // The box is narrowed from the whole header area to the text's own width. An empty header
    // leaves the box empty.
    if (texts.header.isNotEmpty())
        texts.headerBox = header.toFloat().withWidth(textWidth(font, texts.header));

    // One explanation serves the card and the MORPH hint's placement.
    const auto plot = view.plotBounds();
    texts.explanation = explainStep();
    texts.morphHint.bounds = morphHintBounds(&texts.morphHint.text, &texts.explanation);
    const auto [imbalance, anythingDrawn] = analysis.conserveBalance();
    texts.oneSidedHint = layoutOneSidedHint(oneSidedHintText(imbalance, anythingDrawn),
                                            imbalance > 0.0, plot, plot.getCentreY(), font);

    // A hint without text becomes an empty rectangle, so the card is not laid out around something
    // that is not drawn.
    const auto morphBox =
        texts.morphHint.text.isNotEmpty() ? texts.morphHint.bounds : juce::Rectangle<float>();
    // The card comes after both hints because it is given their boxes to work with.
    texts.card = layoutStepCard(texts.explanation, plot, view.pointerPosition(),
                                {morphBox, texts.oneSidedHint.box});
    // Where the card still covers a hint, the hint gives way. This can be judged only once the
    // card has its final place.
    texts.morphHintShown = !morphBox.isEmpty() && !texts.card.covers(morphBox);
    texts.oneSidedHintShown =
        !texts.oneSidedHint.box.isEmpty() && !texts.card.covers(texts.oneSidedHint.box);
    return texts;
}

//==================================================================================================
// Status and balance

juce::String CanvasAnalysisTexts::limitStatus() const
{
    const auto snapshot = analysis.getAnalysisSnapshot();
    double values[drawingCellCount];
    const int n = analysis.readDrawnSteps(values);
    if (!snapshot.drawnBalance || snapshot.stepCount != n)
        return {};
    double rates[drawingCellCount] = {};
    LimitStatusInputs in;
    in.imbalance = analysis.conserveBalance().first;
    in.rushScale = snapshot.rushScale;
    in.dragScale = snapshot.dragScale;
    in.stepValues = values;
    in.stepCount = n;
    in.rates = rates;
    // Unlike explainStep, a rate count other than n does not end the call; the count goes along
    // with the rates for limitStatusText to weigh. The array starts at zero, so entries that were
    // not copied hold 0 and not leftovers.
    in.rateCount = processor.copyWarpSteps(rates, nullptr, drawingCellCount);
    in.tempoBpm = snapshot.tempoBpm;
    in.slowLimitBpm = snapshot.slowLimitBpm;
    in.fastLimitBpm = snapshot.fastLimitBpm;
    return limitStatusText(in);
}

juce::String CanvasAnalysisTexts::balanceSummary(bool autoChipHovered) const
{
    const auto [imbalance, anythingDrawn] = analysis.conserveBalance();
    return balanceSummaryText(imbalance, anythingDrawn, autoChipHovered, autoChipLabel());
}

juce::String CanvasAnalysisTexts::autoChipLabel() const
{
    return view.isMeterCompact() ? "A" : "AUTO";
}

bool CanvasAnalysisTexts::isBalanceCardShown() const
{
    // Asks for the summary as if the AUTO chip were not hovered, so moving between the chip and
    // the rest of the meter does not decide whether the card shows.
    return view.hoveredMeterPart() != ConserveMeter::Part::none && meter.isVisible() &&
           balanceSummary(false).isNotEmpty();
}

juce::TextLayout CanvasAnalysisTexts::layoutBalanceText(float width) const
{
    const auto [imbalance, anythingDrawn] = analysis.conserveBalance();
    const auto styled = balanceStyledText(imbalance, anythingDrawn,
                                          view.hoveredMeterPart() == ConserveMeter::Part::autoChip,
                                          autoChipLabel());
    juce::TextLayout layout;
    // The height limit is far beyond any real card, so the width alone decides where the text
    // wraps and getHeight then reports what it needs.
    layout.createLayout(styled, width, 1.0e7f);
    return layout;
}

juce::Rectangle<float> CanvasAnalysisTexts::balanceCardBounds() const
{
    if (!isBalanceCardShown())
        return {};
    // The text is laid out first because the card's height follows from how it wraps at this
    // width. Text painted into the card needs the same width, or it may wrap into more lines than
    // the card has room for.
    const auto layout = layoutBalanceText(balanceTextWidth(view.canvasWidth()));
    return balanceCardRect(view.canvasWidth(), meter.getBounds(), layout.getHeight());
}
} // namespace quill
