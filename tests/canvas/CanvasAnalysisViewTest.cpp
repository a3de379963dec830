// The canvas's analysis and its texts without a canvas: everything they know of the pointer, the
// edits and the CONSERVE meter comes through CanvasAnalysisView.

#include "canvas/CanvasAnalysis.h"
#include "canvas/CanvasAnalysisTexts.h"
#include "canvas/ConserveMeter.h"
#include "canvas/WheelDepthScaler.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include "tests/canvas/CanvasTestKit.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

namespace
{
using Part = quill::ConserveMeter::Part;

// A canvas as its analysis sees it: the plot (48, 46, 512, 200) with its zero line at y 146, the
// whole cycle in view, 8 grid steps of 64 px. The pointer, the edits and the meter are the
// test's to set.
struct AnalysisViewFake : quill::CanvasAnalysisView
{
    juce::Rectangle<float> plotBounds() const override { return {48.0f, 46.0f, 512.0f, 200.0f}; }
    // Linear and not clamped: x 48 gives 0, x 560 gives 1, and a pointer beside the plot falls
    // outside that range. At x 144 the result is 96 / 512 = 0.1875, which on 8 steps is 1.5, the
    // middle of step 1.
    double positionFromX(float x) const override { return (x - 48.0f) / 512.0; }
    double getVisibleFraction() const noexcept override { return 1.0; }
    int gridStepCount() const override { return 8; }
    int getDrawMode() const override { return stepsMode; }
    juce::Point<float> pointerPosition() const override { return pointer; }
    bool isPointerInPlot() const override { return inPlot; }
    bool isPointerBusy() const noexcept override { return busy; }
    bool isPointerOnBlockHandle() const override { return onBlockHandle; }
    // Reads the same flag as isPointerBusy, so a case that sets busy turns both on at once.
    bool isEditRunning() const noexcept override { return busy; }
    juce::Rectangle<int> headerArea() const override { return {6, 4, 300, 20}; }
    bool isGridChoiceShown() const override { return false; }
    bool isZoomShownOutside() const override { return false; }
    bool isMeterCompact() const override { return compactMeter; }
    Part hoveredMeterPart() const override { return meterPart; }
    int canvasWidth() const override { return 588; }

    juce::Point<float> pointer;
    // Set by hand and not worked out from the pointer, so a case can make the two disagree.
    bool inPlot = true;
    bool busy = false;
    bool onBlockHandle = false;
    bool compactMeter = false;
    Part meterPart = Part::none;
};

// GoogleTest builds this anew for each test, so the flags and meter state one test leaves behind
// don't reach the other.
struct AnalysisViewFixture : ::testing::Test
{
    AnalysisViewFixture()
    {
        setPlain(processor, paramIds::slowLimit, 60.0f);
        setPlain(processor, paramIds::fastLimit, 240.0f);
        draw(processor, canvaskit::quarters);
    }

    // Built in this order and destroyed in reverse. The analysis is handed the processor, view and
    // wheel, and the texts take the analysis and meter as well, so an object must stand above
    // those it is passed to.
    QuillstreamProcessor processor;
    AnalysisViewFake view;
    quill::WheelDepthScaler wheel;
    quill::ConserveMeter meter;
    quill::CanvasAnalysis analysis{processor, view, wheel};
    quill::CanvasAnalysisTexts texts{processor, view, analysis, wheel, meter};
};
} // namespace

TEST_F(AnalysisViewFixture, TheRunUnderThePointerIsTheViewsPointerWhenItIsFree)
{
    // quarters: RUSH on steps 0-1, DRAG on 2-3; step k's middle at x 80 + 64 k.
    struct Case
    {
        const char* what;
        juce::Point<float> pointer;
        bool inPlot, busy, onBlockHandle;
        // Side 1 is above the zero line and -1 below it; without a run the side is 0 and the step
        // -1. A run is named by its first step, not by the step pointed at.
        int side, firstStep;
    };
    // x 144 is on step 1, yet the run found starts at 0; x 208 is on step 2, where the DRAG run
    // itself starts. From the third row on, a single condition differs from the first row, so each
    // one alone must be enough to lose the run.
    const Case cases[] = {
        {"above the line on RUSH", {144.0f, 100.0f}, true, false, false, 1, 0},
        {"below the line on DRAG", {208.0f, 180.0f}, true, false, false, -1, 2},
        {"below the line on RUSH: no run there", {144.0f, 180.0f}, true, false, false, 0, -1},
        {"not in the plot for the canvas", {144.0f, 100.0f}, false, false, false, 0, -1},
        {"outside the plot's box", {144.0f, 20.0f}, true, false, false, 0, -1},
        {"an edit or selection runs", {144.0f, 100.0f}, true, true, false, 0, -1},
        {"a block's handle has it", {144.0f, 100.0f}, true, false, true, 0, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All four are written on every pass, so no flag from the case before can decide this one.
        view.pointer = c.pointer;
        view.inPlot = c.inPlot;
        view.busy = c.busy;
        view.onBlockHandle = c.onBlockHandle;
        const auto run = analysis.runUnderPointer();
        EXPECT_EQ(run.side, c.side);
        EXPECT_EQ(run.firstStep, c.firstStep);
    }
}

TEST_F(AnalysisViewFixture, TheBalanceCardNeedsTheMeterShownAndHovered)
{
    // RUSH is 25 % over: there is something to say.
    ASSERT_TRUE(texts.balanceSummary(false).isNotEmpty());
    struct Case
    {
        bool meterShown;
        Part hovered;
        bool compact;
        bool cardShown;
        const char* chip;
    };
    // Hovering the chip counts as well as hovering the meter. In the last row the view still
    // reports a hovered part, but the hidden meter keeps the card away. The chip's text follows
    // compactness alone, shown card or not.
    const Case cases[] = {
        {true, Part::meter, false, true, "AUTO"},
        {true, Part::autoChip, true, true, "A"},
        {true, Part::none, false, false, "AUTO"},
        {false, Part::meter, false, false, "AUTO"},
    };
    meter.setBounds(300, 4, 256, 20);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.meterShown << " " << static_cast<int>(c.hovered));
        // Visibility is set on the real meter, while the hovered part and compactness come from
        // the fake view.
        meter.setVisible(c.meterShown);
        view.meterPart = c.hovered;
        view.compactMeter = c.compact;
        EXPECT_EQ(texts.isBalanceCardShown(), c.cardShown);
        // The bounds must agree with the shown state: empty exactly when there is no card.
        EXPECT_EQ(texts.balanceCardBounds().isEmpty(), !c.cardShown);
        EXPECT_EQ(texts.autoChipLabel(), c.chip);
    }
}
