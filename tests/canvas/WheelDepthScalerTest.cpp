// The wheel's depth scaling on its own: what it measures of a run, how a turn scales it, and when
// it commits. The canvas tests drive it through the wheel.

#include "canvas/WheelDepthScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using quill::WheelDepthScaler;

namespace
{
// Eight flat steps of 96 cells each, fitted to the grid.
MotionDrawing drawingOfEightSteps(std::array<float, 8> steps)
{
    // Only the cells and the two flags are set here; the rest of the drawing keeps its defaults.
    MotionDrawing drawing;
    drawing.gridPending = false;
    drawing.notEmpty = true;
    // Cell i takes the height of step i / 96, so steps[2] fills cells 192 to 287; a count above
    // 768 would index past the eight steps.
    for (int i = 0; i < drawingCellCount; ++i)
        drawing.cells[i] = steps[static_cast<size_t>(i / 96)];
    return drawing;
}

// At 120 BPM these limits are exactly half and twice the tempo.
AnalysisSnapshot tempo(double bpm)
{
    AnalysisSnapshot snapshot;
    snapshot.tempoBpm = bpm;
    snapshot.slowLimitBpm = 60.0;
    snapshot.fastLimitBpm = 240.0;
    return snapshot;
}

// First and last step, both inclusive, then the side: 1 is above the zero line.
const DrawnRun rushOnTwoAndThree{2, 3, 1};
} // namespace

TEST(WheelDepthScaler, MeasuresTheRunItsPeakAndItsRoomToFullHeight)
{
    const auto drawing = drawingOfEightSteps({0, 0, 0.5f, 0.4f, 0, -0.5f, 0, 0});
    const auto next = WheelDepthScaler::measure(drawing, 8, rushOnTwoAndThree, tempo(120.0));
    EXPECT_EQ(next.side, 1);
    EXPECT_FLOAT_EQ(next.runPeak, 0.5f);
    // The tallest step decides the room: 1 / 0.5 = 2, although the 0.4 step alone could grow by
    // 2.5.
    EXPECT_DOUBLE_EQ(next.maxScale, 2.0);
    // Positions are fractions of the cycle, from the start of step 2 (2 / 8) to the end of step 3
    // (4 / 8).
    EXPECT_DOUBLE_EQ(next.rangeStart, 0.25);
    EXPECT_DOUBLE_EQ(next.rangeEnd, 0.5);
    EXPECT_EQ(std::count(std::begin(next.mask), std::end(next.mask), true), 192);
    EXPECT_TRUE(next.mask[2 * 96] && next.mask[4 * 96 - 1] && !next.mask[4 * 96]);
    // One notch adds 5 % of the drawn size.
    EXPECT_DOUBLE_EQ(WheelDepthScaler::firstScale(next, 1.0f), 1.05);

    // A flat run and no run measure nothing; a run at full height has nothing to grow.
    const auto flat =
        WheelDepthScaler::measure(drawingOfEightSteps({}), 8, rushOnTwoAndThree, tempo(120));
    EXPECT_EQ(flat.side, 0);
    EXPECT_EQ(WheelDepthScaler::measure(drawing, 8, {}, tempo(120.0)).runPeak, 0.0f);
    const auto full = WheelDepthScaler::measure(drawingOfEightSteps({0, 0, 1, 1, 0, 0, 0, 0}), 8,
                                                rushOnTwoAndThree, tempo(120.0));
    // The peak is already 1, so the scale stays at 1 instead of reaching 1.05.
    EXPECT_EQ(WheelDepthScaler::firstScale(full, 1.0f), 1.0);
}

TEST(WheelDepthScaler, TurnsScaleTheRunAloneUpToFullHeightAndStopAtTheDrawnSize)
{
    const auto drawing = drawingOfEightSteps({0, 0, 0.5f, 0.4f, 0, -0.5f, 0, 0});
    WheelDepthScaler scaler;
    scaler.begin(WheelDepthScaler::measure(drawing, 8, rushOnTwoAndThree, tempo(120.0)),
                 drawing.cells);
    // Left uninitialised: turn has to fill in the cells outside the run too, as the check of step
    // 5 relies on.
    float cells[drawingCellCount];

    // Notches add up rather than compound: two give 1 + 2 * 0.05 = 1.1, so 0.5 becomes 0.55 and
    // 0.4 becomes 0.44, where 1.05 squared would give 0.55125.
    ASSERT_EQ(scaler.turn(2.0f, 1000, cells), WheelDepthScaler::Turn::changed);
    EXPECT_FLOAT_EQ(cells[2 * 96], 0.55f);
    EXPECT_FLOAT_EQ(cells[3 * 96], 0.44f);
    EXPECT_EQ(cells[5 * 96], -0.5f) << "outside the run";
    EXPECT_TRUE(scaler.isPendingCommit());

    // Up to full height, then the edge.
    EXPECT_EQ(scaler.turn(100.0f, 1010, cells), WheelDepthScaler::Turn::changed);
    // A hundred notches would ask for far more than the run's room, so the scale is held at 2 and
    // the peak lands on 1.
    EXPECT_FLOAT_EQ(cells[2 * 96], 1.0f);
    EXPECT_EQ(scaler.turn(1.0f, 1020, cells), WheelDepthScaler::Turn::atEdge);

    // Back down past the drawn size: it stops there, and further down is ignored.
    EXPECT_EQ(scaler.turn(-100.0f, 1030, cells), WheelDepthScaler::Turn::changed);
    EXPECT_FLOAT_EQ(cells[2 * 96], 0.5f);
    EXPECT_EQ(scaler.turn(-1.0f, 1040, cells), WheelDepthScaler::Turn::ignored);
    // Reaching the drawn size does not end the scaling: a notch up grows the run again.
    EXPECT_EQ(scaler.turn(1.0f, 1050, cells), WheelDepthScaler::Turn::changed);
}

TEST(WheelDepthScaler, CommitsOnceAfterThePendingTurnsAndRestsAfter350Ms)
{
    const auto drawing = drawingOfEightSteps({0, 0, 0.5f, 0.4f, 0, -0.5f, 0, 0});
    WheelDepthScaler scaler;
    EXPECT_FALSE(scaler.commit()) << "nothing pending";
    scaler.begin(WheelDepthScaler::measure(drawing, 8, rushOnTwoAndThree, tempo(120.0)),
                 drawing.cells);
    // The run covers 0.25 up to but not including 0.5, and only on its own side.
    EXPECT_TRUE(scaler.covers(0.3, 1));
    EXPECT_FALSE(scaler.covers(0.3, -1)) << "the other side of the zero line";
    EXPECT_FALSE(scaler.covers(0.5, 1)) << "past the run's end";
    // A scaling belongs to the tempo it was measured at, so even 1 BPM of change no longer
    // matches.
    EXPECT_TRUE(scaler.startedUnder(tempo(120.0)));
    EXPECT_FALSE(scaler.startedUnder(tempo(121.0)));

    float cells[drawingCellCount];
    scaler.turn(1.0f, 1000, cells);
    scaler.noteStored(cells);
    // The rest is counted from the turn at 1000 ms, and 350 ms later, at 1350, is already
    // included.
    EXPECT_FALSE(scaler.isResting(1349));
    EXPECT_TRUE(scaler.isResting(1350));
    // Read before the commit: storing the scaled cells leaves the committed ones at 0.5.
    EXPECT_EQ(scaler.record().committedCells[2 * 96], 0.5f) << "the cells before the turns";
    EXPECT_TRUE(scaler.commit());
    // The first commit used up the pending turn, so a second has nothing to commit.
    EXPECT_FALSE(scaler.commit());
    EXPECT_TRUE(scaler.isActive()) << "the next notch goes on from where it stands";
    // One notch from the drawn size: 0.5 * 1.05 = 0.525.
    EXPECT_FLOAT_EQ(scaler.record().currentCells[2 * 96], 0.525f);
}
