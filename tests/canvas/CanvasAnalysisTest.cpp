// What the canvas works out from its drawing and the engine's analysis: the runs and how far they
// are reached in play, the heights auto-balance plays, the cycle-start flash, the positions in the
// cycle, the cached cycle simulation it previews, and the live texts.

#include "canvas/PaintCanvas.h"
#include "look/Clock.h"

#include "tests/canvas/LimitedCanvasFixture.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include <gtest/gtest.h>

#include <vector>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;

using AnalysisFixture = LimitedCanvasFixture;

TEST(CanvasAnalysis, CutsTheDrawnStepsIntoRunsThatDoNotWrap)
{
    struct Case
    {
        std::vector<double> values;
        std::vector<DrawnRun> runs;
    };
    const Case cases[] = {
        {{0.5, 0.5, 0.0, -0.2, -0.3, 0.1, 1.0e-7, 0.2},
         {{0, 1, 1}, {3, 4, -1}, {5, 5, 1}, {7, 7, 1}}},
        {{-1.0e-6, 1.0e-6, 0.0}, {}},
        {{0.3, -0.3, 0.3}, {{0, 0, 1}, {1, 1, -1}, {2, 2, 1}}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        const auto runs =
            quill::CanvasAnalysis::runsOfSteps(c.values.data(), static_cast<int>(c.values.size()));
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(runs[i].firstStep, c.runs[i].firstStep);
            EXPECT_EQ(runs[i].lastStep, c.runs[i].lastStep);
            EXPECT_EQ(runs[i].side, c.runs[i].side);
        }
    }
}

TEST_F(AnalysisFixture, FindsTheRunUnderThePointerOnItsSideOfTheZeroLine)
{
    draw(processor, quarters);
    ASSERT_EQ(canvas.drawnStepCount(), 8);
    EXPECT_EQ(canvas.analysis().drawnRuns().size(), 4u);

    const auto runAt = [this](int k, float y)
    {
        pointAt(k, y);
        const auto run = canvas.runUnderPointer();
        return std::vector<int>{run.firstStep, run.lastStep, run.side};
    };
    EXPECT_EQ(runAt(1, 100), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(runAt(1, 180), (std::vector<int>{-1, -1, 0})) << "a RUSH step, the DRAG side";
    EXPECT_EQ(runAt(3, 146), (std::vector<int>{2, 3, -1})) << "the zero line is DRAG's";
    EXPECT_EQ(runAt(6, 245), (std::vector<int>{6, 7, -1}));

    // A stroke and a block drag, each taken back with Esc.
    canvaskit::Pointer pointer{canvas};
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    pointer.down({112, 100});
    ASSERT_TRUE(canvas.isEditRunning());
    EXPECT_EQ(canvas.runUnderPointer().side, 0) << "a stroke";
    canvas.keyPressed(escape);
    auto& blocks = canvas.blockEditor();
    blocks.selectUnits(0, 3);
    pointer.down(canvas.blockBounds().getTopLeft().translated(10.0f, 0.0f)); // its top edge
    ASSERT_TRUE(canvas.isEditRunning());
    EXPECT_EQ(canvas.runUnderPointer().side, 0) << "a block drag";
    canvas.keyPressed(escape);
    canvas.clearSelection();
    pointAt(1, 100);
    ASSERT_EQ(canvas.runUnderPointer().side, 1);
    pointer.down({112, 100}, canvaskit::ctrl);
    EXPECT_EQ(canvas.runUnderPointer().side, 0) << "a selection rectangle";
    canvas.keyPressed(escape);
    pointAt(1, 100);

    // A handle of a valid block has the pointer; of a stale block it does not. The grip is lit
    // as if the pointer were over it, while the canvas's pointer stays where it is.
    const auto selectWithGripLit = [&blocks, this]
    {
        blocks.selectUnits(0, 3);
        blocks.hover(canvas.moveGripBounds().getCentre(), false);
    };
    selectWithGripLit();
    EXPECT_EQ(canvas.runUnderPointer().side, 0);
    blocks.selectUnits(0, 3);
    EXPECT_EQ(canvas.runUnderPointer().side, 1);
    selectWithGripLit();
    processor.setPaintCell(700, -0.1f);
    EXPECT_EQ(canvas.runUnderPointer().side, 1);

    canvas.mouseExit(mouseEvent(canvas, {700, 100}, {}));
    EXPECT_EQ(canvas.runUnderPointer().side, 0);
}

TEST_F(AnalysisFixture, MapsRatesToHeightsUnderTheLimits)
{
    struct Case
    {
        double rate, slow, fast, height;
    };
    for (const auto c :
         {Case{1.5, 60, 240, 0.5}, Case{0.75, 60, 240, -0.5}, Case{1.0, 60, 240, 0},
          Case{2.0, 60, 180, 2.0}, Case{1.01, 60, 120, 10.0}, Case{0.99, 120, 240, -10.0}})
    {
        AnalysisSnapshot s;
        s.tempoBpm = 120.0;
        s.slowLimitBpm = c.slow;
        s.fastLimitBpm = c.fast;
        EXPECT_NEAR(quill::CanvasAnalysis::rateToHeight(c.rate, s), c.height, 1e-9) << c.rate;
    }
    EXPECT_DOUBLE_EQ(canvas.analysis().rateToHeight(1.5),
                     0.5); // the canvas's own limits, 60 and 240
}

TEST_F(AnalysisFixture, TellsWhetherThePointIsReachedFromCraftedRates)
{
    // Eight steps: RUSH 0.5 on steps 2..5, DRAG 0.5 elsewhere; 2048 simulated rates.
    const double values[] = {-0.5, -0.5, 0.5, 0.5, 0.5, 0.5, -0.5, -0.5};
    const DrawnRun rush{2, 5, 1};
    const DrawnRun drag{6, 7, -1};
    const auto rates = [](double rate) { return std::vector<double>(2048, rate); };
    struct Case
    {
        const char* what;
        DrawnRun run;
        int step;
        float y;
        double rate;
        int status;
    };
    // The zero line lies at 146 and half the plot is 100 px.
    const Case cases[] = {
        {"RUSH plays a quarter, pointer above it", rush, 3, 106, 1.25, 2},
        {"RUSH plays a quarter, pointer within it", rush, 3, 126, 1.25, 1},
        {"RUSH plays all but 1 px", rush, 3, 96, 1.49, 1},
        {"RUSH plays all but 3 px", rush, 3, 96, 1.47, 2},
        {"RUSH does not play at all", rush, 3, 140, 1.0, 2},
        {"DRAG plays half, pointer below it", drag, 6, 186, 0.875, 2},
        {"DRAG plays half, pointer within it", drag, 6, 160, 0.875, 1},
        {"a pointer left of the run counts on the run's first step", rush, 0, 106, 1.25, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto r = rates(c.rate);
        EXPECT_EQ(canvas.analysis().reachStatusAt(
                      {48.0f + 64.0f * static_cast<float>(c.step) + 32.0f, c.y}, c.run, values, 8,
                      r.data(), 2048),
                  c.status);
    }

    // The rate under the pointer decides: a rate list that plays the run fully only at its right.
    std::vector<double> ramp(2048, 1.25);
    std::fill(ramp.begin() + 1024, ramp.end(), 1.5);
    EXPECT_EQ(canvas.analysis().reachStatusAt({48 + 64 * 3 + 32, 106}, rush, values, 8, ramp.data(),
                                              2048),
              2);
    EXPECT_EQ(canvas.analysis().reachStatusAt({48 + 64 * 4 + 32, 106}, rush, values, 8, ramp.data(),
                                              2048),
              1);

    const auto some = rates(1.25);
    EXPECT_EQ(canvas.analysis().reachStatusAt({240, 106}, {}, values, 8, some.data(), 2048), 0)
        << "no run";
    EXPECT_EQ(canvas.analysis().reachStatusAt({240, 106}, rush, values, 8, nullptr, 0), 0)
        << "no rates";

    // Without an analysis of this drawing the canvas's own test says nothing.
    draw(processor, quarters);
    pointAt(1, 60);
    EXPECT_EQ(canvas.stepReachStatus(), 0);
}

TEST_F(AnalysisFixture, FlashesWhenAnEvenDrawingLandsButNeverOnTheFirstCycleSeen)
{
    quill::SteppedClock clock;
    setPlain(processor, paramIds::cycle, 4.0f); // "1/2 Bar": 1000 ms at 120 BPM
    // RUSH 0.25 over half the cycle evens out DRAG 0.5 over the other half at 60 and 240 BPM.
    draw(processor, [](std::size_t i) { return i < 384 ? 0.25f : -0.5f; });
    ASSERT_NEAR(canvas.conserveBalance().first, 0.0, 1e-12);

    Access::tick(canvas);
    EXPECT_EQ(canvas.analysis().cycleFlash().lastCycleIndex(), 0);
    AudioRun audio(processor);
    audio.play();
    Access::tick(canvas);
    EXPECT_FALSE(canvas.analysis().cycleFlash().isArmed());

    audio.playFor(1000.0);
    ASSERT_EQ(canvas.getAnalysisSnapshot().cycleCounter, 1);
    ASSERT_GT(canvas.getAnalysisSnapshot().maxOffsetLastCycle, 48.0);
    PaintCanvas late(processor); // sees this cycle count first
    late.stopTimer();
    Access::tick(late);
    EXPECT_FALSE(late.analysis().cycleFlash().isArmed());
    EXPECT_EQ(late.cycleFlashLevel(), 0.0f);

    Access::tick(canvas);
    ASSERT_TRUE(canvas.analysis().cycleFlash().isArmed());
    EXPECT_EQ(canvas.analysis().cycleFlash().timing().holdMs, 343);
    EXPECT_EQ(canvas.analysis().cycleFlash().timing().fadeMs, 257);
    EXPECT_DOUBLE_EQ(canvas.analysis().cycleFlash().timing().cycleLengthMs, 1000.0);
    EXPECT_EQ(canvas.cycleFlashLevel(), 1.0f);
    clock.advance(343.0);
    EXPECT_EQ(canvas.cycleFlashLevel(), 1.0f);
    clock.advance(257.0);
    EXPECT_EQ(canvas.cycleFlashLevel(), 0.0f);

    // A drawing that does not even out lands off the beat: no flash at the next cycle.
    draw(processor, quarters);
    audio.playFor(1000.0);
    Access::tick(late);
    EXPECT_FALSE(late.analysis().cycleFlash().isArmed());
}

TEST(CanvasAnalysis, PlacesTempoAndAudioInTheCycle)
{
    struct Case
    {
        double cycleSamples, phase, offsetSamples, offsetMs;
        CyclePositions expected;
    };
    const Case cases[] = {
        {0.0, 0.5, 100.0, 2.0, {false, 0.0, 0.0, 0.0}},
        {96000.0, 0.5, 4800.0, 100.0, {true, 0.5, 0.45, 100.0}},
        {96000.0, 0.5, -4800.0, -100.0, {true, 0.5, 0.55, -100.0}},
        {96000.0, 0.02, 4800.0, 100.0, {true, 0.02, 0.0, 100.0}},
        {96000.0, 1.2, -9600.0, -200.0, {true, 1.0, 1.0, -200.0}},
    };
    for (const auto& c : cases)
    {
        AnalysisSnapshot s;
        s.cycleSamples = c.cycleSamples;
        s.cyclePhase = c.phase;
        s.offsetSamples = c.offsetSamples;
        s.offsetMs = c.offsetMs;
        const auto p = quill::CanvasAnalysis::cyclePositionsOf(s);
        EXPECT_EQ(p.valid, c.expected.valid);
        EXPECT_DOUBLE_EQ(p.tempoPhase, c.expected.tempoPhase);
        EXPECT_NEAR(p.audioPhase, c.expected.audioPhase, 1e-12);
        EXPECT_DOUBLE_EQ(p.offsetMs, c.expected.offsetMs);
    }
}

TEST_F(AnalysisFixture, PlaysTheOverSideAtTheHeightsOfTheTable)
{
    draw(processor, quarters);
    EXPECT_TRUE(canvas.analysis().playedStepHeights().empty()) << "no audio yet";
    AudioRun audio(processor);
    audio.play();
    // RUSH is 25 % over: the table plays RUSH 0.6 and 0.2 as 0.45 and 0.15.
    const auto heights = canvas.analysis().playedStepHeights();
    ASSERT_EQ(heights.size(), 8u);
    const float expected[] = {0.45f, 0.45f, 0.0f, 0.0f, 0.15f, 0.15f, 0.0f, 0.0f};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(heights[i], expected[i], 1e-6) << i;

    draw(processor, [](std::size_t i) { return i < 384 ? 0.25f : -0.5f; });
    audio.play();
    EXPECT_TRUE(canvas.analysis().playedStepHeights().empty()) << "even";
    draw(processor, [](std::size_t i) { return i < 384 ? 0.25f : 0.0f; });
    audio.play();
    EXPECT_TRUE(canvas.analysis().playedStepHeights().empty()) << "one-sided";
}

TEST_F(AnalysisFixture, PreviewsTheEnginesSimulationOncePerTable)
{
    setPlain(processor, paramIds::rushAuto, 0.0f);
    draw(processor, quarters);
    AudioRun audio(processor);
    audio.play();

    const auto runsBefore = processor.engine.getSimulationRuns();
    std::vector<StepSimulation> records(768);
    for (int tick = 0; tick < 5; ++tick)
    {
        for (int ask = 0; ask < 4; ++ask)
        {
            EXPECT_EQ(canvas.analysis().previewStepSimulation(records.data(), 768), 8);
            EXPECT_EQ(canvas.previewTrace().size(), 2048u);
        }
        Access::tick(canvas);
    }
    EXPECT_EQ(processor.engine.getSimulationRuns(), runsBefore + 1);
    EXPECT_EQ(canvas.analysis().previewSimulation().simulationRuns(), 0);

    // The same as asking the engine straight away.
    getCycleSimulation(processor.engine);
    EXPECT_TRUE(sameRecords(records.data(), processor.engine.getSimulatedSteps(), 8));
    const auto trace = canvas.previewTrace();
    EXPECT_TRUE(std::equal(trace.begin(), trace.end(), processor.engine.getSimulatedEnvelope()));
    EXPECT_EQ(canvas.analysis().previewStepSimulation(records.data(), 3), 3);
    EXPECT_EQ(canvas.analysis().previewStepSimulation(nullptr, 768), 0);
}

TEST_F(AnalysisFixture, WhileFittingSimulatesOncePerTableAndRushRoom)
{
    draw(processor, quarters);
    AudioRun audio(processor);
    audio.play();
    canvas.requestRushRoomRefit();
    // A stroke that ends beside the plot: the fit waits, the previews use the rush room it will
    // set, and the pointer is off the plot.
    canvaskit::Pointer pointer{canvas};
    pointer.down({80, 100});
    pointer.drag({575, 100});
    ASSERT_TRUE(canvas.analysis().isFittingRushRoom());
    ASSERT_EQ(canvas.rushRoomNeededMs(), 230);

    std::vector<StepSimulation> records(768);
    for (int tick = 0; tick < 5; ++tick)
    {
        for (int ask = 0; ask < 4; ++ask)
        {
            EXPECT_EQ(canvas.analysis().previewStepSimulation(records.data(), 768), 8);
            EXPECT_EQ(canvas.explainStep().valid, false); // the pointer is elsewhere
        }
        Access::tick(canvas);
    }
    EXPECT_EQ(canvas.analysis().previewSimulation().simulationRuns(), 1);

    std::vector<StepSimulation> direct(768);
    std::vector<double> directTrace(2048);
    ASSERT_EQ(
        simulateCycleForRushRoom(processor, 230.0, direct.data(), 768, directTrace.data(), 2048),
        8);
    EXPECT_TRUE(sameRecords(records.data(), direct.data(), 8));
    const auto trace = canvas.previewTrace();
    EXPECT_TRUE(std::equal(trace.begin(), trace.end(), directTrace.begin()));

    // A new table: the asks of this tick keep what they had; the next tick simulates it.
    draw(processor, [](std::size_t i) { return i < 384 ? 0.7f : -0.3f; });
    audio.play();
    EXPECT_TRUE(
        sameRecords(records.data(), canvas.analysis().previewSimulation().stepRecords(), 8));
    Access::tick(canvas);
    canvas.analysis().previewStepSimulation(records.data(), 768);
    EXPECT_EQ(canvas.analysis().previewSimulation().simulationRuns(), 2);
    const int need = canvas.rushRoomNeededMs();
    ASSERT_EQ(simulateCycleForRushRoom(processor, need, direct.data(), 768, nullptr, 0), 8);
    EXPECT_TRUE(sameRecords(records.data(), direct.data(), 8));
}

TEST_F(AnalysisFixture, ExplainsTheLiveStepAndTheLimitThatCapsIt)
{
    setPlain(processor, paramIds::rushAuto, 0.0f);
    draw(processor, quarters);
    pointAt(1, 60);
    EXPECT_FALSE(canvas.explainStep().valid) << "no analysis of the drawing yet";
    EXPECT_TRUE(canvas.limitStatus().isEmpty());

    AudioRun audio(processor);
    audio.play();
    Access::tick(canvas);
    // RUSH is played 25 % smaller, and the 120 ms rush room holds it back further.
    const auto e = canvas.explainStep();
    ASSERT_TRUE(e.valid);
    EXPECT_EQ(e.step, 1);
    EXPECT_EQ(e.side, 1);
    EXPECT_NEAR(e.drawnBpm, 192.0, 1e-4); // a cell of 0.6f
    EXPECT_EQ(e.reachLabel, "RUSH limit");
    EXPECT_TRUE(e.reasonChips.startsWith(juce::String::fromUTF8("AUTO \u221225% + Rush room")))
        << e.reasonChips;
    EXPECT_TRUE(e.reasons[1].sentence.startsWith("Rush room (120 ms) is as far ahead"));
    EXPECT_TRUE(e.notReached) << "the pointer lies above what plays";
    EXPECT_TRUE(e.explained);
    EXPECT_EQ(canvas.stepReachStatus(), 2);
    EXPECT_EQ(canvas.limitStatus(),
              "RUSH capped at 174.0 BPM - lower the DRAG limit or draw more DRAG");

    pointAt(0, 110);
    EXPECT_EQ(canvas.stepReachStatus(), 1) << "the first RUSH step plays 0.45 of its 0.6";
}

TEST_F(AnalysisFixture, PlacesTheMorphHintOnThePlot)
{
    setPlain(processor, paramIds::amount, 0.5f);
    draw(processor, quarters);
    juce::String text;
    EXPECT_TRUE(canvas.morphHintBounds(&text, nullptr).isEmpty()) << "the pointer is elsewhere";
    EXPECT_TRUE(text.isEmpty());

    pointAt(3, 180);
    EXPECT_EQ(canvas.morphRangeHint(),
              "scroll the MORPH bar to extend your effective range (50 %)");
    const auto bounds = canvas.morphHintBounds(&text, nullptr);
    EXPECT_EQ(text, canvas.morphRangeHint());
    EXPECT_TRUE(canvas.plotBounds().contains(bounds));
    EXPECT_FLOAT_EQ(bounds.getY(), 213.0f); // in the room under the band on the DRAG side
    EXPECT_FLOAT_EQ(bounds.getHeight(), 16.0f);

    canvas.setSize(300, 282); // a plot of 224 px: the short form, cut to the plot
    pointAt(1, 180);
    canvas.morphHintBounds(&text, nullptr);
    EXPECT_EQ(text, "scroll the MORPH bar to reach further (50 %)");

    draw(processor, [](std::size_t i) { return i < 300 ? 0.5f : 0.0f; });
    EXPECT_TRUE(canvas.morphRangeHint().isEmpty()) << "the one-sided hint has the place";
}
