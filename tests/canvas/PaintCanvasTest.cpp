/*
 * Drives canvases over real processors with synthetic clicks, moves and wheel turns, then checks
 * button states, layout, stored settings, undo steps and the texts of the analysis. Several tests
 * put two canvases on one processor: a change made in one is written to the shared state, and the
 * other shows it after its own tick, which the tests trigger by hand. The pure calculations (grid
 * marks, balance, Rush room rounding) run from tables through static functions. Others end a
 * gesture by destroying its canvas, or save the state from a second thread while the settings
 * change.
 */
#include "canvas/PaintCanvas.h"

#include "look/Clock.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;

namespace
{
// Reads from the root of the state tree, past the canvas and its caches, so a test sees what would
// be saved. A key that was never stored comes back as a void var, which casts to 0 or false.
juce::var stateKey(const QuillstreamProcessor& processor, const juce::Identifier& key)
{
    return processor.apvts.state.getProperty(key);
}

// Each test gets its own processor, so no setting or undo step carries over. At 700 px wide the
// deck toolbar has room for the full meter, which needs 620.
struct CanvasFixture : ::testing::Test
{
    // The tests tick the canvas themselves; a timer firing while they pump messages would make
    // the other canvas follow before they look.
    CanvasFixture()
    {
        canvas.setSize(700, 300);
        canvas.stopTimer();
    }

    // Declared before the canvas, which holds on to it: members are destroyed in reverse order, so
    // the canvas goes first.
    QuillstreamProcessor processor;
    PaintCanvas canvas{processor};
};
} // namespace

TEST_F(CanvasFixture, LaysOutTheToolbarForTheDeckAndTheWindow)
{
    // The meter's right edge is fixed 6 px left of the first mode control, so its x follows from
    // its width. Deck at 620: right = 618, the cycle button starts at 399, the meter ends at 393
    // and starts at 393 - 256 = 137.
    struct Case
    {
        int width;
        bool window;
        int meterWidth, meterX;
    };
    // The three calls below turn a deck canvas into a window canvas. They come before the first
    // setSize, so the first layout already includes the extra controls.
    PaintCanvas windowCanvas(processor);
    windowCanvas.useModeRow();
    windowCanvas.showLowerStrip();
    windowCanvas.showGridControls();

    // The widths come in pairs one pixel apart, on both sides of the switch between the 72 px and
    // the 256 px meter. In the window the full meter first fits at 745, where its x is 150:
    // exactly 6 px after the triplet toggle, which ends at 144.
    for (const auto c :
         {Case{619, false, 72, 320}, Case{620, false, 256, 137}, Case{744, true, 72, 333},
          Case{745, true, 256, 150}, Case{1084, true, 256, 489}})
    {
        SCOPED_TRACE(::testing::Message() << "width " << c.width << (c.window ? " window" : ""));
        auto& target = c.window ? windowCanvas : canvas;
        target.setSize(c.width, 400);
        // The toolbar is anchored to the right, 2 px inside the canvas, so the expected positions
        // are offsets from here and hold at any width.
        const int right = c.width - 2;
        auto& meter = canvaswidgets::conserveMeter(target);
        EXPECT_EQ(meter.getBounds(), (juce::Rectangle<int>{c.meterX, 4, c.meterWidth, 20}));
        EXPECT_EQ(meter.isCompact(), c.meterWidth == 72);
        EXPECT_EQ(target.analysisTexts().autoChipLabel(), c.meterWidth == 72 ? "A" : "AUTO");

        EXPECT_EQ(canvaswidgets::drawButton(target).getBounds(),
                  (juce::Rectangle<int>{right - 166, 4, 42, 20}));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(canvaswidgets::penButton(target, k).getBounds(),
                      (juce::Rectangle<int>{right - 121 + 27 * k, 4, 24, 20}));
        EXPECT_EQ(canvaswidgets::editButton(target).getBounds(),
                  (juce::Rectangle<int>{right - 40, 4, 36, 20}));

        if (c.window)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(canvaswidgets::modeButton(target, k).getBounds(),
                          (juce::Rectangle<int>{right - 331 + 55 * k, 4, 52, 20}));
            EXPECT_EQ(meter.getRight() + 6, canvaswidgets::modeButton(target, 0).getX());
            // The toolbar group, from the first mode button to EDIT's right edge.
            EXPECT_EQ(canvaswidgets::editButton(target).getRight() -
                          canvaswidgets::modeButton(target, 0).getX(),
                      327);
            EXPECT_EQ(canvaswidgets::gridCombo(target).getBounds(),
                      (juce::Rectangle<int>{6, 4, 88, 20}));
            EXPECT_EQ(canvaswidgets::tripletToggle(target).getBounds(),
                      (juce::Rectangle<int>{100, 6, 44, 16}));
        }
        else
        {
            EXPECT_EQ(canvaswidgets::cycleModeButton(target).getBounds(),
                      (juce::Rectangle<int>{right - 219, 4, 50, 20}));
            EXPECT_EQ(meter.getRight() + 6, canvaswidgets::cycleModeButton(target).getX());
            EXPECT_EQ(canvaswidgets::editButton(target).getRight() -
                          canvaswidgets::cycleModeButton(target).getX(),
                      215);
        }

        // The plot and the MORPH bar beside it; the lower strip takes 36 px of the plot.
        const int stripHeight = c.window ? 36 : 0;
        // The margins are 48 left, 28 right, 46 above and 36 below: at a height of 400 that leaves
        // 318, or 282 with the strip. The MORPH bar starts 4 px right of the plot.
        EXPECT_EQ(target.plotBounds(),
                  (juce::Rectangle<float>{48, 46, float(c.width - 76), float(318 - stripHeight)}));
        EXPECT_EQ(canvaswidgets::morphBar(target).getBounds(),
                  (juce::Rectangle<int>{c.width - 24, 46, 16, 318 - stripHeight}));
    }

    // The window canvas still has the last size of the table, 1084 by 400. Its plot ends at 46 +
    // 282 = 328, the strip starts 4 px lower and has the plot's width, 1084 - 76 = 1008.
    EXPECT_EQ(windowCanvas.lowerStripBounds(), (juce::Rectangle<float>{48, 332, 1008, 30}));
    EXPECT_TRUE(canvas.lowerStripBounds().isEmpty());
    EXPECT_FALSE(canvaswidgets::cycleModeButton(windowCanvas).isVisible());
    EXPECT_TRUE(canvaswidgets::modeButton(windowCanvas, 2).isVisible());
    EXPECT_FALSE(canvaswidgets::modeButton(canvas, 0).isVisible());
    EXPECT_FALSE(canvaswidgets::isGridComboShown(canvas));
}

// A stored draw mode from 0 to 2 wins over the snap flag. Otherwise the flag decides: false gives
// FREE, true or no flag gives STEPS. Numbers are cut to whole ones, so 2.5 is mode 2 and 3.9 is
// pen 3, and a pen out of range becomes the pencil.
TEST(PaintCanvas, ReadsTheStoredSettingsAndWritesThemBackWhenBuilt)
{
    struct Case
    {
        const char* what;
        juce::var draw, snap, pen;
        int mode, penShape;
    };
    const juce::var none;
    const Case cases[] = {
        {"nothing stored", none, none, none, stepsMode, freehandPencil},
        {"legacy snap off", none, false, none, freeMode, freehandPencil},
        {"legacy snap on", none, true, 2, stepsMode, arcPen},
        {"draw mode out of range", 7, false, 4, freeMode, freehandPencil},
        {"draw mode out of range, no snap", 7, none, -1, stepsMode, freehandPencil},
        {"ramps", 1, false, 3, rampsMode, sPen},
        {"a mode read back from a saved text", "2", true, "1", freeMode, straightPen},
        {"a fraction", 2.5, true, 3.9, freeMode, sPen},
        {"huge", 1.0e30, true, -1.0e30, stepsMode, freehandPencil},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QuillstreamProcessor processor;
        // Void stands for "not stored": such a key is skipped rather than written, so the canvas
        // meets a state that lacks it. The settings must be in place before the canvas is built,
        // as its constructor is what reads them.
        for (const auto& [key, value] :
             {std::pair{editorDrawKey, c.draw}, std::pair{editorSnapKey, c.snap},
              std::pair{editorPenKey, c.pen}})
            if (!value.isVoid())
                processor.setEditorSetting(key, value);

        PaintCanvas canvas(processor);
        EXPECT_EQ(canvas.getDrawMode(), c.mode);
        EXPECT_EQ(canvas.getPenShape(), c.penShape);
        // Read straight after construction, with no tick between: the constructor itself has
        // replaced odd values with the ones it settled on. The snap flag is rewritten to match the
        // mode, so the case "ramps" turns a stored false into true.
        EXPECT_EQ(static_cast<int>(stateKey(processor, editorDrawKey)), c.mode);
        EXPECT_EQ(static_cast<bool>(stateKey(processor, editorSnapKey)), c.mode != freeMode);
        EXPECT_EQ(static_cast<int>(stateKey(processor, editorPenKey)), c.penShape);
        EXPECT_EQ(canvaswidgets::cycleModeButton(canvas).getButtonText(),
                  juce::StringArray({"STEPS", "RAMPS", "FREE"})[c.mode]);
        EXPECT_EQ(canvaswidgets::drawButton(canvas).getToggleState(), c.penShape == freehandPencil);
    }
}

TEST_F(CanvasFixture, TheCycleButtonStepsThroughTheModesAndTheOtherCanvasFollows)
{
    PaintCanvas window(processor);
    // The fixture stops the timer of its own canvas alone, so a second one needs the same.
    window.stopTimer();
    window.useModeRow();
    auto& cycle = canvaswidgets::cycleModeButton(canvas);

    const char* const names[] = {"RAMPS", "FREE", "STEPS"};
    for (int clickCount = 1; clickCount <= 3; ++clickCount)
    {
        click(cycle);
        // The modes count STEPS 0, RAMPS 1, FREE 2, and a new processor starts at 0. Clicks 1, 2
        // and 3 therefore give 1, 2 and 0, the last one wrapping round.
        const int mode = clickCount % 3;
        SCOPED_TRACE(names[clickCount - 1]);
        EXPECT_EQ(canvas.getDrawMode(), mode);
        EXPECT_EQ(cycle.getButtonText(), names[clickCount - 1]);
        // The button is lit in the modes that snap to the grid, RAMPS as well as STEPS.
        EXPECT_EQ(cycle.getToggleState(), mode != freeMode);
        EXPECT_EQ(static_cast<bool>(stateKey(processor, editorSnapKey)), mode != freeMode);

        Access::tick(window);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(canvaswidgets::modeButton(window, k).getToggleState(), k == mode);
    }

    // And the other way: the window's row sets the mode, the deck's canvas follows in a tick.
    click(canvaswidgets::modeButton(window, rampsMode));
    // Still the old text: the window's click reaches the state at once, but this canvas looks at
    // the state in its tick.
    EXPECT_EQ(cycle.getButtonText(), "STEPS");
    Access::tick(canvas);
    EXPECT_EQ(cycle.getButtonText(), "RAMPS");
    // The deck's mode row is hidden, yet its buttons are kept up to date too.
    EXPECT_TRUE(canvaswidgets::modeButton(canvas, rampsMode).getToggleState());
}

TEST_F(CanvasFixture, PenButtonsSelectTheirPenAndALitOneGoesBackToThePencil)
{
    PaintCanvas other(processor);
    other.stopTimer();
    // Button k selects pen k + 1, as the pencil has the DRAW button to itself: 0 is the straight
    // pen, 1 the arc and 2 the S.
    auto& arc = canvaswidgets::penButton(canvas, 1);
    EXPECT_EQ(arc.getComponentID(), "Arc pen");
    EXPECT_EQ(arc.getTitle(), "Arc pen");

    click(arc);
    EXPECT_EQ(canvas.getPenShape(), arcPen);
    EXPECT_TRUE(arc.getToggleState());
    EXPECT_FALSE(canvaswidgets::drawButton(canvas).getToggleState());
    Access::tick(other);
    EXPECT_TRUE(canvaswidgets::penButton(other, 1).getToggleState());
    EXPECT_FALSE(canvaswidgets::drawButton(other).getToggleState());

    click(canvaswidgets::penButton(canvas, 2));
    EXPECT_EQ(canvas.getPenShape(), sPen);
    EXPECT_FALSE(arc.getToggleState());

    // A dragged pen stroke is kept for stamping by later clicks. It is made here so that the
    // change of pen below has something to forget.
    canvaskit::Pointer{canvas}.stroke({100, 100}, {{200, 150}}); // remembered
    ASSERT_TRUE(canvas.strokeEditor().lastPenStroke().valid);
    click(canvaswidgets::penButton(canvas, 2)); // lit: back to the pencil
    EXPECT_EQ(canvas.getPenShape(), freehandPencil);
    EXPECT_TRUE(canvaswidgets::drawButton(canvas).getToggleState());
    EXPECT_FALSE(canvaswidgets::penButton(canvas, 2).getToggleState());
    EXPECT_FALSE(canvas.strokeEditor().lastPenStroke().valid);

    // The other way back to the pencil: DRAW puts out whichever pen is lit.
    click(canvaswidgets::penButton(canvas, 0));
    click(canvaswidgets::drawButton(canvas));
    EXPECT_EQ(canvas.getPenShape(), freehandPencil);
    EXPECT_FALSE(canvaswidgets::penButton(canvas, 0).getToggleState());
}

TEST_F(CanvasFixture, ShowingTheGridControlsTwiceMakesOneLink)
{
    // Each link fills the combo with the straight grids: a second link would show them twice.
    EXPECT_EQ(quill::testing::findPart<juce::ComboBox>(canvas), nullptr);
    canvas.showGridControls();
    auto& combo = canvaswidgets::gridCombo(canvas);
    ASSERT_EQ(combo.getNumItems(), 8);
    canvas.showGridControls();
    // Compares addresses: the second call has to keep the combo it finds, since a replacement
    // would leave this reference dangling.
    EXPECT_EQ(&canvaswidgets::gridCombo(canvas), &combo);

    EXPECT_TRUE(combo.isVisible());
    EXPECT_TRUE(canvaswidgets::tripletToggle(canvas).isVisible());
    EXPECT_EQ(combo.getParentComponent(), &canvas);
    EXPECT_EQ(combo.getNumItems(), 8);
    EXPECT_EQ(combo.getSelectedId(), 5);
    EXPECT_EQ(combo.getTitle(), "Grid");
    EXPECT_TRUE(static_cast<bool>(combo.getProperties()["deckControl"]));
    EXPECT_TRUE(combo.getTooltip().startsWith("Grid: where the pencil lands"));
}

// hasGestureEnded() looks at the flag and leaves it, takeGestureEnd() reads and clears it. The
// loop relies on the clearing: without it, the end of one parameter's gesture would still be seen
// at the beginning of the next.
TEST_F(CanvasFixture, GesturesAskForARefitExceptOnRushRoom)
{
    // The end of any parameter's gesture asks for a refit, Rush room's alone excepted.
    for (auto* parameter : processor.getParameters())
    {
        // Null for a parameter that carries no ID. It then counts as any other parameter, whose
        // gesture does ask for a refit.
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        const bool isRushRoom = withId != nullptr && withId->paramID == paramIds::rushRoom;
        SCOPED_TRACE(parameter->getName(64).toStdString());
        parameter->beginChangeGesture();
        EXPECT_FALSE(canvas.rushRoomFitter().hasGestureEnded());
        parameter->endChangeGesture();
        EXPECT_EQ(canvas.rushRoomFitter().takeGestureEnd(), !isRushRoom);
    }

    auto* rushRoom = processor.apvts.getParameter(paramIds::rushRoom);
    // A complete gesture with a value change inside, as a host or slider would make it. Neither
    // the value nor the end of the gesture may raise the flag: otherwise moving Rush room by hand
    // would ask for a refit of the value just set.
    rushRoom->beginChangeGesture();
    rushRoom->setValueNotifyingHost(0.5f);
    rushRoom->endChangeGesture();
    EXPECT_FALSE(canvas.rushRoomFitter().hasGestureEnded());

    auto* amount = processor.apvts.getParameter(paramIds::amount);
    amount->beginChangeGesture();
    EXPECT_FALSE(canvas.rushRoomFitter().hasGestureEnded());
    amount->setValueNotifyingHost(0.5f);
    amount->endChangeGesture();
    EXPECT_TRUE(canvas.rushRoomFitter().hasGestureEnded());

    // A MORPH bar gesture is a MORPH gesture like any other.
    PaintCanvas other(processor);
    // A new canvas is needed here, because the flag of the fixture's canvas is still up from the
    // gesture on amount above. The press begins the gesture and the release ends it, with no
    // movement between.
    auto& bar = canvaswidgets::morphBar(other);
    bar.mouseDown(mouseEvent(bar, {8, 10}));
    bar.mouseUp(mouseEvent(bar, {8, 10}));
    EXPECT_TRUE(other.rushRoomFitter().hasGestureEnded());
}

TEST_F(CanvasFixture, RefitsAreAskedForOnlyWhileAutoIsOn)
{
    setPlain(processor, paramIds::rushAuto, 1.0f);
    canvas.requestRushRoomRefit();
    EXPECT_TRUE(canvas.isRefitPending());
    EXPECT_TRUE(canvas.analysis().isFittingRushRoom());

    // The request on the first canvas is still pending, so the refusal is checked on one that has
    // none.
    PaintCanvas other(processor);
    setPlain(processor, paramIds::rushAuto, 0.0f);
    other.requestRushRoomRefit();
    EXPECT_FALSE(other.isRefitPending());
    // Being pending is not enough to count as fitting: with AUTO off the first canvas reports
    // false, although it was asked while AUTO was on.
    EXPECT_FALSE(canvas.analysis().isFittingRushRoom());
}

// Marks are sorted by position, a fraction of the cycle. Kind 2 starts a bar, 1 is a beat, 0 a
// plain step. Bars and beats count from 1 and are 0 on plain steps; steps count from 0 and are -1
// where a beat falls between steps. A step and a beat at the same place share one mark.
TEST(PaintCanvas, MarksBarsBeatsAndStepsOfACycle)
{
    struct Mark
    {
        double position;
        int kind, step, bar, beat;
    };
    struct Case
    {
        int steps;
        double bars;
        int beats;
        std::vector<Mark> expected;
    };
    // With 3 steps in a bar of 4 beats, thirds and quarters meet only at 0, giving 3 + 4 - 1 = 6
    // marks. With 8 steps in 2 bars every beat has a step: mark 4 lies at 4/8 and starts bar 2. A
    // quarter of a bar holds one beat, so its later marks are steps. Even a cycle without steps or
    // beats keeps the mark at 0.
    const Case cases[] = {
        {3,
         1.0,
         4,
         {{0, 2, 0, 1, 1},
          {0.25, 1, -1, 1, 2},
          {1.0 / 3, 0, 1, 0, 0},
          {0.5, 1, -1, 1, 3},
          {2.0 / 3, 0, 2, 0, 0},
          {0.75, 1, -1, 1, 4}}},
        {8,
         2.0,
         4,
         {{0, 2, 0, 1, 1},
          {0.125, 1, 1, 1, 2},
          {0.25, 1, 2, 1, 3},
          {0.375, 1, 3, 1, 4},
          {0.5, 2, 4, 2, 1},
          {0.625, 1, 5, 2, 2},
          {0.75, 1, 6, 2, 3},
          {0.875, 1, 7, 2, 4}}},
        {4, 0.25, 4, {{0, 2, 0, 1, 1}, {0.25, 0, 1, 0, 0}, {0.5, 0, 2, 0, 0}, {0.75, 0, 3, 0, 0}}},
        {0, -1.0, 0, {{0, 2, 0, 1, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.steps << " steps, " << c.bars << " bars");
        const auto marks = PaintCanvas::gridMarks(c.steps, c.bars, c.beats);
        // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(marks.size(), c.expected.size());
        for (size_t i = 0; i < marks.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(marks[i].position, c.expected[i].position);
            EXPECT_EQ(marks[i].kind, c.expected[i].kind);
            EXPECT_EQ(marks[i].step, c.expected[i].step);
            EXPECT_EQ(marks[i].bar, c.expected[i].bar);
            EXPECT_EQ(marks[i].beat, c.expected[i].beat);
        }
    }
}

TEST(PaintCanvas, BalancesTheReachOfEachSide)
{
    struct Case
    {
        const char* what;
        std::vector<double> steps;
        double tempo, slow, fast, imbalance;
        bool drawn;
    };
    // Plus means RUSH is over, minus DRAG. With the fast limit at the tempo both reaches are 0 and
    // so is the imbalance, yet something is drawn: that is why the flag is returned separately. A
    // tempo of 0 is raised to 1, which avoids dividing by it.
    const Case cases[] = {
        {"even at 60 and 240", {0.5, -1.0}, 120, 60, 240, 0.0, true},
        {"more RUSH reach", {0.5, -0.5}, 120, 60, 240, 0.5, true},
        {"RUSH only", {0.3, 0.0}, 120, 60, 240, 1.0, true},
        {"RUSH only, fast limit at the tempo", {0.3, 0.0}, 120, 60, 120, 0.0, true},
        {"DRAG only", {0.0, -0.3}, 120, 60, 240, -1.0, true},
        {"nothing drawn", {0.0, 0.0}, 120, 60, 240, 0.0, false},
        {"tempo below 1 counts as 1", {0.5, -0.5}, 0.0, 0.5, 3.0, (1.0 - 0.25) / 1.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto [imbalance, drawn] = quill::CanvasAnalysis::balanceOfSteps(
            c.steps.data(), static_cast<int>(c.steps.size()), c.tempo, c.slow, c.fast);
        EXPECT_NEAR(imbalance, c.imbalance, 1e-12);
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(CanvasFixture, ConservesTheDrawingUnderTheLimitsAtTheTempo)
{
    EXPECT_EQ(canvas.conserveBalance(), (std::pair{0.0, false}));

    drawCells(processor, [](int i) { return i < drawingCellCount / 2 ? 0.5f : -0.5f; });
    // The default limits, 1 and 1000 BPM at 120: RUSH reaches 1000 / 120 - 1, DRAG 1 - 1 / 120.
    const auto [atDefaults, drawn] = canvas.conserveBalance();
    EXPECT_TRUE(drawn);
    // RUSH reaches 7.3333 and DRAG 0.99167 at equal heights, so the imbalance is 1 - 0.99167 /
    // 7.3333 = 0.86477.
    EXPECT_NEAR(atDefaults, 0.86477, 1e-5);

    setPlain(processor, paramIds::slowLimit, 60.0f);
    setPlain(processor, paramIds::fastLimit, 240.0f);
    // No tick is needed for new limits to count: the balance is worked out from them when asked.
    // At 120 BPM they leave RUSH a reach of 1 and DRAG 0.5, hence 0.5, which the meter below words
    // as 50 %.
    EXPECT_NEAR(canvas.conserveBalance().first, 0.5, 1e-9);
    const auto snapshot = canvas.getAnalysisSnapshot();
    EXPECT_EQ(snapshot.slowLimitBpm, 60.0);
    EXPECT_EQ(snapshot.fastLimitBpm, 240.0);

    // The tick tells the meter.
    Access::tick(canvas);
    EXPECT_EQ(canvaswidgets::conserveMeter(canvas).getDescription(),
              "RUSH 50 % over: auto-balanced, it plays that much smaller");
    EXPECT_TRUE(canvas.oneSidedHint().isEmpty());

    // The meter's hover report reaches the canvas, which keeps the part for its card: on the
    // AUTO chip the card tells what auto-balancing does, its first sentence in the balanced
    // green; elsewhere on the meter it tells which side is over, in amber.
    const auto& texts = canvas.analysisTexts();
    // Lays the card out anew on each call, so it follows the hovered part, and takes the colour of
    // the first run of text. Without any text it gives the default colour instead of reading a run
    // that is not there.
    const auto cardColour = [&texts]
    {
        const auto layout = texts.layoutBalanceText(300.0f);
        return layout.getNumLines() > 0 && !layout.getLine(0).runs.isEmpty()
                   ? layout.getLine(0).runs.getFirst()->colour
                   : juce::Colour();
    };
    EXPECT_FALSE(texts.isBalanceCardShown());
    canvaswidgets::hoverMeterChip(canvas);
    EXPECT_TRUE(texts.isBalanceCardShown());
    EXPECT_EQ(cardColour(), quill::palette::balanced);

    auto& meter = canvaswidgets::conserveMeter(canvas);
    Pointer{meter}.move(meter.currentLayout().label.getCentre());
    EXPECT_TRUE(texts.isBalanceCardShown());
    EXPECT_EQ(cardColour(), quill::palette::amber);
    meter.mouseExit(mouseEvent(meter, {-5, -5}, none));
    EXPECT_FALSE(texts.isBalanceCardShown());

    // RUSH alone, in the first 100 cells. The drawings above used both sides, so their hint was
    // empty.
    drawCells(processor, [](int i) { return i < 100 ? 0.5f : 0.0f; });
    EXPECT_EQ(canvas.oneSidedHint(),
              "draw some DRAG down here: RUSH plays nothing until DRAG can bring it back");
}

TEST(PaintCanvas, RoundsTheRushRoomNeedUpToTensOfMilliseconds)
{
    struct Case
    {
        double needMs, sampleRate;
        int expected;
    };
    for (const auto c : {Case{123.4, 48000, 130}, Case{0.6, 48000, 0}, Case{1.0, 48000, 10},
                         Case{5000, 48000, 3000}, Case{120.0, 44100, 120}, Case{123.4, 0, 130},
                         Case{-50, 48000, 0}})
    {
        SCOPED_TRACE(::testing::Message() << c.needMs << " ms at " << c.sampleRate);
        // The function takes the need in samples: 123.4 ms at 48000 Hz are 5923.2. For a sample
        // rate of 0 it has to assume 48000, so the test converts with that too.
        const double rate = c.sampleRate > 0 ? c.sampleRate : 48000.0;
        EXPECT_EQ(
            quill::CanvasAnalysis::rushRoomMsForNeed(c.needMs * rate / 1000.0, c.sampleRate, 3000),
            c.expected);
    }
    // NaN compares false with everything and could slip through plain range checks, so it has its
    // own expectation: no need.
    EXPECT_EQ(quill::CanvasAnalysis::rushRoomMsForNeed(std::nan(""), 48000, 3000), 0);

    QuillstreamProcessor processor;
    PaintCanvas canvas(processor);
    EXPECT_EQ(canvas.rushRoomNeededMs(), 0); // no audio yet: the default analysis needs nothing
    EXPECT_EQ(canvas.rushRoomNeededIfShortMs(), 0);
    EXPECT_EQ(canvas.rushRoomClickValue(), 0);
}

TEST_F(CanvasFixture, ViewMappingAndStepsFollowThePlot)
{
    // The plot is 512 px wide, so a grid step is 64 px and 96 cells. x = 304 is (304 - 48) / 512 =
    // 0.5.
    canvas.setSize(588, 282); // plot (48, 46, 512, 200), 8 grid steps
    EXPECT_EQ(canvas.gridStepCount(), 8);
    EXPECT_DOUBLE_EQ(canvas.positionFromX(48.0f), 0.0);
    EXPECT_DOUBLE_EQ(canvas.positionFromX(304.0f), 0.5);
    EXPECT_FLOAT_EQ(canvas.xFromPosition(0.25), 176.0f);
    // Positions beside the plot are held to the first or last step: 47 gives 0, 600 gives 7. A
    // border belongs to the step on its right, so 112 = 48 + 64 is step 1. stepOfCell does the
    // same with cells: 96 is step 1, and 900, past the last cell 767, is step 7.
    EXPECT_EQ(canvas.stepAtX(47.0f), 0);
    EXPECT_EQ(canvas.stepAtX(112.0f), 1);
    EXPECT_EQ(canvas.stepAtX(600.0f), 7);
    EXPECT_EQ(PaintCanvas::stepOfCell(95, 8), 0);
    EXPECT_EQ(PaintCanvas::stepOfCell(96, 8), 1);
    EXPECT_EQ(PaintCanvas::stepOfCell(900, 8), 7);
    // Right-aligned with the plot, 488 + 72 = 560, and 1 px below its bottom edge at 246.
    EXPECT_EQ(canvas.rushRoomReadoutBounds(), (juce::Rectangle<float>{488, 247, 72, 13}));
}

TEST_F(CanvasFixture, ReportsTheDrawnStepUnderThePointerOncePerChange)
{
    canvas.setSize(588, 282);
    std::vector<int> reported;
    canvas.onHoveredStepChanged = [&reported](int step) { reported.push_back(step); };

    // 16 drawn steps on the 8-step grid: a drawing of 16 steps.
    drawCells(processor, [](int i) { return (i / 48) % 2 == 0 ? 0.5f : -0.5f; });
    // The reports must follow the drawing's own 16 steps of 32 px, not the grid's 8 of 64. The two
    // differ at x = 120: (120 - 48) / 32 gives drawn step 2, while the grid would give 1.
    ASSERT_EQ(canvas.drawnStepCount(), 16);

    for (const float x : {50.0f, 60.0f, 120.0f, 559.0f})
        canvas.mouseMove(mouseEvent(canvas, {x, 100}, {}));
    canvas.mouseMove(mouseEvent(canvas, {20, 100}, {})); // left of the plot
    canvas.mouseMove(mouseEvent(canvas, {50, 100}, {}));
    canvas.mouseExit(mouseEvent(canvas, {700, 100}, {}));
    // x = 60 is missing because it is still step 0, already reported at 50. Leaving the plot to
    // the left and leaving the canvas both report -1.
    EXPECT_EQ(reported, (std::vector<int>{0, 2, 15, -1, 0, -1}));
}

TEST_F(CanvasFixture, AnEscapeWithNothingToCancelIsLeftToTheOwner)
{
    // False tells JUCE the key was not used, so it goes on to the parent. During a stroke the same
    // key returns true and cancels the stroke.
    EXPECT_FALSE(canvas.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
}

TEST_F(CanvasFixture, ClearingTheDrawingIsOneUndoStep)
{
    drawCells(processor, [](int i) { return i < 300 ? 0.7f : -0.2f; });
    processor.writeDrawingToState();
    // Counted after the drawing is stored, so that the one step expected below is the clearing
    // alone.
    const auto steps = processor.undoStack.size();

    canvas.clearDrawing();
    EXPECT_EQ(processor.undoStack.size(), steps + 1);
    EXPECT_FALSE(processor.paintNotEmpty.load());
    EXPECT_FALSE(processor.paintGridPending.load());
    for (int i = 0; i < drawingCellCount; ++i)
        ASSERT_EQ(processor.getPaintCell(i), 0.0f) << i;
    EXPECT_EQ(canvas.conserveBalance(), (std::pair{0.0, false}));
}

// The thread stands for a host that saves whenever it likes, while this one keeps writing the same
// state through the canvas. Mode and pen run in cycles of 3 and 4, so all 12 pairs come up.
TEST(PaintCanvas, AHostSavingOnItsOwnThreadWhileTheModeChangesSeesWholeStates)
{
    QuillstreamProcessor processor;
    PaintCanvas canvas(processor);
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                juce::MemoryBlock chunk;
                processor.getStateInformation(chunk);
                saves.fetch_add(chunk.getSize() > 0 ? 1 : 0);
            }
        });
    int changes = 0;
    // Runs on past 1000 changes until 20 saves have produced data, so the two threads are sure to
    // have overlapped even if the host thread starts late. Empty chunks are not counted: if every
    // save were empty, this loop would not end.
    for (; changes < 1000 || saves.load() < 20; ++changes)
    {
        canvas.setDrawMode(changes % 3);
        canvas.setPenShape(changes % 4);
    }
    stop.store(true);
    // The thread uses these locals by reference and must be finished before they go. Destroying a
    // std::thread that is still joinable would also terminate the program.
    host.join();
    // The counter is raised once more after the last pass, so the last mode set is that of changes
    // - 1.
    EXPECT_EQ(canvas.getDrawMode(), (changes - 1) % 3);
}

TEST_F(CanvasFixture, PaintsTheDeckAndWindowCanvases)
{
    drawCells(processor,
              [](int i) { return i < 192 ? 0.6f : (i < 384 ? -0.4f : (i < 576 ? 0.2f : -0.8f)); });
    setPlain(processor, paramIds::slowLimit, 60.0f);
    setPlain(processor, paramIds::fastLimit, 240.0f);
    setPlain(processor, paramIds::amount, 0.7f);
    canvas.setSize(700, 300);
    Access::tick(canvas);
    EXPECT_TRUE(quill::testing::writeTestImage(snapshot(canvas, 2.0f), "canvas-deck.png"));

    PaintCanvas window(processor);
    window.useModeRow();
    window.showLowerStrip();
    window.showGridControls();
    window.setSize(858, 420);
    Access::tick(window);
    EXPECT_TRUE(quill::testing::writeTestImage(snapshot(window), "canvas-window.png"));

    const auto image = snapshot(canvas);
    // x = 10 lies left of the plot, which starts at 48, so neither grid nor drawing reaches this
    // pixel.
    EXPECT_EQ(image.getPixelAt(10, 200).getARGB(), quill::palette::background.getARGB());
}

TEST(PaintCanvas, DestroyingItDuringADragOrAWheelBurstEndsTheGesture)
{
    QuillstreamProcessor processor;
    auto& amount = *processor.apvts.getParameter(paramIds::amount);
    GestureCounter gestures(amount);
    quill::SteppedClock clock;

    for (const bool wheelBurst : {false, true})
    {
        // Held by pointer so that it can be destroyed in the middle of a gesture while the
        // processor and the counter live on.
        auto canvas = std::make_unique<PaintCanvas>(processor);
        canvas->setSize(700, 300);
        auto& bar = canvaswidgets::morphBar(*canvas);
        if (wheelBurst)
            bar.mouseWheelMove(mouseEvent(bar, {8, 30}, {}), wheel(-x11Notch));
        else
            bar.mouseDown(mouseEvent(bar, {8, 30}));
        // One gesture is open at this point in both rounds. A wheel turn has no release, so its
        // gesture is left open after the event, just like that of a held button.
        EXPECT_EQ(gestures.ends, gestures.begins - 1);
        canvas.reset();
        // The canvas has to end the gesture itself: the parameter outlives it, and a host would
        // otherwise go on believing that the control is being held.
        EXPECT_EQ(gestures.ends, gestures.begins);
    }
    // The counter runs through both rounds, so this proves that the drag and the wheel burst each
    // began exactly one gesture.
    EXPECT_EQ(gestures.begins, 2);
}
