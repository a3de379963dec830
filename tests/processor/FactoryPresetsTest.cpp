/*
 * Factory rows are checked in two stages: first the plain function that turns a row and a tempo
 * into engine settings, then the processor's load, which puts the row into parameters, drawing and
 * state. Limits are scaled from the table's tempo to the tempo of the load, so the tests set a
 * tempo before they load. Later tests build on a finished load: what it leaves alone, how it
 * undoes, and when the state counts as modified against it.
 */
#include "processor/FactoryPresets.h"
#include "processor/BuiltInShapes.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/processor/StateTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int initId = 0;
constexpr int tapeDriftId = 1;      // procedural, limits 90 / 150 at 120 BPM
constexpr int slowBarFastBarId = 3; // procedural, STRETCH
constexpr int tapeWowId = 80;       // built-in shape 50, drawn over the full cells

// Cells are compared exactly, without a tolerance, and both flags count, so equal cells with a
// different grid-pending mark are not the same drawing.
bool sameDrawing(const MotionDrawing& a, const MotionDrawing& b)
{
    return a.notEmpty == b.notEmpty && a.gridPending == b.gridPending &&
           std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells));
}

// If the state has no such child this is an invalid tree, on which hasProperty answers false.
juce::ValueTree paintChild(const QuillstreamProcessor& processor)
{
    return processor.apvts.state.getChildWithName(paintKey);
}

// Free tempo, so that the tempo a load works at needs no host.
void playAtFreeTempo(QuillstreamProcessor& processor, float bpm)
{
    setPlain(processor, paramIds::hostSync, 0.0f);
    setPlain(processor, paramIds::freeBpm, bpm);
}
} // namespace

TEST(ApplyFactoryPresetRow, BuildsTheEngineSettingsOfARowAtATempo)
{
    const auto& drift = factoryPresets[tapeDriftId];
    // The limits scale by the ratio of the tempos, here 60 / 120: 90 becomes 45 and 150 becomes
    // 75. The other settings do not depend on the tempo.
    const auto atHalfTempo = applyFactoryPresetRow(drift, 60.0);
    EXPECT_FLOAT_EQ(atHalfTempo.slowLimitBpm, 45.0f);
    EXPECT_FLOAT_EQ(atHalfTempo.fastLimitBpm, 75.0f);
    EXPECT_FLOAT_EQ(atHalfTempo.amount, drift.amount);
    EXPECT_FLOAT_EQ(atHalfTempo.depth, drift.depth);
    EXPECT_FLOAT_EQ(atHalfTempo.maxSpeedRatio, drift.maxCatchUp);
    EXPECT_FLOAT_EQ(atHalfTempo.shape, 0.35f);
    EXPECT_FLOAT_EQ(atHalfTempo.mix, 1.0f);
    EXPECT_EQ(atHalfTempo.mode, MotionSource::drawn);
    EXPECT_FLOAT_EQ(atHalfTempo.pitchFollow, 1.0f);
    EXPECT_TRUE(atHalfTempo.drawing.notEmpty) << "the procedural generator drew a motion";
    EXPECT_TRUE(atHalfTempo.drawing.gridPending);

    const auto atPresetTempo = applyFactoryPresetRow(drift, 120.0);
    EXPECT_FLOAT_EQ(atPresetTempo.slowLimitBpm, 90.0f);
    EXPECT_FLOAT_EQ(atPresetTempo.fastLimitBpm, 150.0f);

    // A tempo that is no tempo reads as the table's own.
    for (const double broken : {0.0, -60.0, std::nan(""), HUGE_VAL})
    {
        SCOPED_TRACE(broken);
        const auto p = applyFactoryPresetRow(drift, broken);
        EXPECT_FLOAT_EQ(p.slowLimitBpm, 90.0f);
        EXPECT_FLOAT_EQ(p.fastLimitBpm, 150.0f);
        // The drawing has to match too, so the fallback covers everything built from the row and
        // not just the limits.
        EXPECT_TRUE(sameDrawing(p.drawing, atPresetTempo.drawing));
    }

    // Limits of 1 and 1000 are not scaled: at 87 BPM the plain ratio of 87 / 120 would bring the
    // upper one down to 725.
    const auto init = applyFactoryPresetRow(factoryPresets[initId], 87.0);
    EXPECT_FLOAT_EQ(init.slowLimitBpm, 1.0f);
    EXPECT_FLOAT_EQ(init.fastLimitBpm, 1000.0f);
    EXPECT_TRUE(sameDrawing(init.drawing, MotionDrawing{}));

    // A built-in shape fills the cells as they are, so no grid fit is left pending, unlike the
    // procedural row above.
    const auto wow = applyFactoryPresetRow(factoryPresets[tapeWowId], 120.0);
    EXPECT_TRUE(sameDrawing(wow.drawing, buildFactoryShapeCells(50)));
    EXPECT_FALSE(wow.drawing.gridPending);

    EXPECT_FLOAT_EQ(applyFactoryPresetRow(factoryPresets[slowBarFastBarId], 120.0).pitchFollow,
                    0.0f);
}

TEST(FactoryPresets, NameTheRowsOfTheTable)
{
    const QuillstreamProcessor processor;
    // Valid ids run from 0 to 109. One past either end gives an empty name, and a processor that
    // has loaded nothing has neither a preset name nor a browser key.
    EXPECT_EQ(processor.getNumFactoryPresets(), 110);
    EXPECT_EQ(processor.getFactoryPresetName(0), "Init");
    EXPECT_EQ(processor.getFactoryPresetName(109), juce::String(factoryPresets[109].name));
    EXPECT_EQ(processor.getFactoryPresetName(110), "");
    EXPECT_EQ(processor.getFactoryPresetName(-1), "");
    EXPECT_EQ(processor.getPresetName(), "");
    EXPECT_EQ(processor.getPresetBrowserKey(), "");
}

TEST(FactoryPresets, LoadingInitSetsTheDefaultsAndAnEmptyGridPendingDrawing)
{
    QuillstreamProcessor processor;
    // Another preset and a moved jump come first, because on a fresh processor the defaults would
    // already be in place and the checks below would prove little.
    processor.loadFactoryPreset(tapeWowId);
    setPlain(processor, paramIds::jump, 0.9f);
    playAtFreeTempo(processor, 97.0f);

    processor.loadFactoryPreset(initId);

    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::amount), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slew), 0.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::cycle), 5.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::grid), 4.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 1.0f);
    // The free tempo is 97 here, yet the limit stays at 1000, as Init's limits do not follow the
    // tempo.
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 1000.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::rushRoom), 120.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::renderer), 0.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::pitchFollow), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::jump), 0.5f);

    const auto drawing = processor.getDrawing();
    EXPECT_FALSE(drawing.notEmpty);
    EXPECT_TRUE(drawing.gridPending);
    EXPECT_TRUE(std::all_of(std::begin(drawing.cells), std::end(drawing.cells),
                            [](float c) { return c == 0.0f; }));
    // The preset loaded before Init sets this mark, so the load has to remove it and not merely
    // refrain from setting it.
    EXPECT_FALSE(paintChild(processor).hasProperty(asDrawnKey));

    EXPECT_EQ(processor.getPresetName(), "Init");
    EXPECT_EQ(processor.getPresetBrowserKey(), "factory:Init");
    EXPECT_FALSE(processor.isModified());
}

TEST(FactoryPresets, LoadsTheRowsDrawingByItsMotionSource)
{
    QuillstreamProcessor processor;
    playAtFreeTempo(processor, 120.0f);

    // The built-in shape goes first so that its as-drawn mark is there for the procedural load
    // below to take away.
    processor.loadFactoryPreset(tapeWowId);
    EXPECT_TRUE(sameDrawing(processor.getDrawing(), buildFactoryShapeCells(50)));
    EXPECT_TRUE(paintChild(processor).getProperty(asDrawnKey));

    // The procedural rows keep the generator's default grid-pending mark.
    processor.loadFactoryPreset(tapeDriftId);
    // The expected drawing is built at 120 BPM, the same tempo the processor is running at.
    const auto expected = applyFactoryPresetRow(factoryPresets[tapeDriftId], 120.0).drawing;
    EXPECT_TRUE(sameDrawing(processor.getDrawing(), expected));
    EXPECT_TRUE(processor.getDrawing().gridPending);
    EXPECT_FALSE(paintChild(processor).hasProperty(asDrawnKey));

    processor.loadFactoryPreset(slowBarFastBarId);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::renderer), 1.0f);
    EXPECT_EQ(processor.apvts.getParameter(paramIds::renderer)->getCurrentValueAsText(),
              "STRETCH (pitch locked)");
    // The pitch is locked in this renderer, and the row turns pitch follow off to go with it.
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::pitchFollow), 0.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slew), 40.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::cycle), 6.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::grid), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::rushRoom), 750.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::maxRecovery), 8.0f);
}

TEST(FactoryPresets, CarryTheLimitsFromTheTablesTempoToTheTempoOfTheLoad)
{
    QuillstreamProcessor processor;
    playAtFreeTempo(processor, 60.0f);

    processor.loadFactoryPreset(tapeDriftId);

    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 45.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 75.0f);
    // The state records the tempo that the limits were worked out for, so 45 and 75 can later be
    // told from an edit of 90 and 150.
    EXPECT_DOUBLE_EQ(static_cast<double>(processor.apvts.state.getProperty(limitsTempoKey)), 60.0);
    EXPECT_FALSE(processor.isModified());

    // When the limits follow the tempo afterwards the preset is still what was loaded.
    processor.setTempoLimits(90.0f, 150.0f, 120.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 90.0f);
    // 90 and 150 at 120 BPM are the same limits as the loaded 45 and 75 at 60 BPM: in both cases
    // 0.75 and 1.25 times the tempo.
    EXPECT_TRUE(processor.matchesPresetReference());
    EXPECT_FALSE(processor.isModified());
}

TEST(FactoryPresets, CarryTheLimitsToTheHostsTempoUnderHostSync)
{
    PlayingProcessor playing;
    // The host's tempo has to reach the processor before the load, since under host sync that is
    // the tempo the limits are carried to.
    playing.playAtThenTick(60.0);

    playing.processor.loadFactoryPreset(tapeDriftId);

    EXPECT_FLOAT_EQ(rawValue(playing.processor, paramIds::slowLimit), 45.0f);
    EXPECT_FLOAT_EQ(rawValue(playing.processor, paramIds::fastLimit), 75.0f);
    EXPECT_DOUBLE_EQ(static_cast<double>(playing.processor.apvts.state.getProperty(limitsTempoKey)),
                     60.0);

    // The tempo moves on and the limits follow it: still the preset as loaded.
    playing.playAtThenTick(90.0);
    // 90 * 90 / 120 = 67.5. The slow limit has moved from 45 without any call from the test to set
    // it.
    EXPECT_FLOAT_EQ(rawValue(playing.processor, paramIds::slowLimit), 67.5f);
    EXPECT_FALSE(playing.processor.isModified());
}

TEST(FactoryPresets, LeaveTheParametersOutsideTheRowAlone)
{
    QuillstreamProcessor processor;
    // Each value is set before the load so that an overwrite would show. The engine settings built
    // from a row carry a mix of 1, but the load must not copy that into the parameter.
    setPlain(processor, paramIds::mix, 0.25f);
    setPlain(processor, paramIds::bypass, 1.0f);
    setPlain(processor, paramIds::rushAuto, 1.0f);
    playAtFreeTempo(processor, 133.0f);

    processor.loadFactoryPreset(tapeWowId);

    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::mix), 0.25f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::bypass), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::rushAuto), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::hostSync), 0.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::freeBpm), 133.0f);
}

TEST(FactoryPresets, AreOneUndoStepEachAndABadIdIsNone)
{
    QuillstreamProcessor processor;
    // copyState makes a deep copy, so the later loads cannot alter what the final comparison uses.
    const auto before = processor.apvts.copyState();

    processor.loadFactoryPreset(tapeDriftId);
    // The load changes many parameters and the drawing, yet all of it has to land in a single
    // step.
    ASSERT_EQ(processor.undoStack.size(), 1u);

    for (const int bad : {110, -1, 1000})
    {
        SCOPED_TRACE(bad);
        const auto loaded = processor.apvts.copyState();
        processor.loadFactoryPreset(bad);
        // A refused id must change nothing in the state, add no step, and leave commits switched
        // on.
        EXPECT_TRUE(processor.apvts.copyState().isEquivalentTo(loaded));
        EXPECT_EQ(processor.undoStack.size(), 1u);
        EXPECT_FALSE(processor.undoHistory.areCommitsOff());
    }

    // Undo is not left switched off by the refused loads: the next change is a step.
    setPlain(processor, paramIds::mix, 0.5f);
    EXPECT_EQ(processor.undoStack.size(), 2u);

    // The first undo takes back the mix and the second the whole preset, which returns the state
    // to its start and the preset name to empty.
    processor.undo();
    processor.undo();
    EXPECT_TRUE(processor.apvts.copyState().isEquivalentTo(before));
    EXPECT_EQ(processor.getPresetName(), "");
}

TEST(FactoryPresets, ReadAsModifiedOnlyWhileTheStateDepartsFromTheLoadedPreset)
{
    QuillstreamProcessor processor;
    processor.loadFactoryPreset(tapeWowId);
    ASSERT_FALSE(processor.isModified());

    // Read before the change so that exactly this value can be put back: the modified mark comes
    // from comparing states, not from noticing that an edit took place.
    const float amount = rawValue(processor, paramIds::amount);
    setPlain(processor, paramIds::amount, amount - 0.2f);
    EXPECT_TRUE(processor.isModified());
    setPlain(processor, paramIds::amount, amount);
    EXPECT_FALSE(processor.isModified());

    // The drawing counts through its points text.
    const float cell = processor.getPaintCell(100);
    // The new value takes the opposite sign, or 0.5 for a cell at 0, so the cell is sure to change
    // whatever the shape holds there.
    processor.setPaintCell(100, cell > 0.0f ? -0.5f : 0.5f);
    // Painting a cell does not by itself update the points text in the state, so the drawing has
    // to be written there before each comparison.
    processor.writeDrawingToState();
    EXPECT_TRUE(processor.isModified());
    processor.setPaintCell(100, cell);
    processor.writeDrawingToState();
    EXPECT_FALSE(processor.isModified());

    // A limit moved at the same tempo is a change.
    const float slow = rawValue(processor, paramIds::slowLimit);
    // This moves the parameter alone, without a new tempo to account for it, so it reads as an
    // edit, unlike limits that follow the tempo.
    setPlain(processor, paramIds::slowLimit, slow - 5.0f);
    EXPECT_TRUE(processor.isModified());
    setPlain(processor, paramIds::slowLimit, slow);
    EXPECT_FALSE(processor.isModified());
}
