#include "look/Clock.h"
#include "tests/canvas/DrawingFixture.h"

#include <cmath>
#include <memory>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;
using Point = juce::Point<float>;

namespace
{
// The fixture's canvas inside a parent that records what the canvas passes on. Step k of the 8
// spans x 48 + 64k .. 112 + 64k; the zero line is at y 146.
struct WheelFixture : DrawingFixture
{
    WheelFixture() { parent.addAndMakeVisible(canvas); }

    void turn(Point at, float delta = x11Notch, juce::ModifierKeys mods = {})
    {
        canvas.mouseWheelMove(mouseEvent(canvas, at, mods), wheel(delta));
    }
    void turn(Point at, const juce::MouseWheelDetails& details, juce::ModifierKeys mods = {})
    {
        canvas.mouseWheelMove(mouseEvent(canvas, at, mods), details);
    }
    double start() const { return canvas.cycleView().start(); }
    double fraction() const { return canvas.cycleView().fraction(); }
    const RunDepthScale& scaling() const { return canvas.wheelEditor().scaler().record(); }
    void tickAt(double ms)
    {
        clock.set(ms);
        Access::tick(canvas);
    }

    quill::SteppedClock clock; // 1000 ms until moved
    RecordingParent parent;
};

// A RUSH run of 0.5 on steps 2..3 and a DRAG run of -0.5 on step 5.
const std::vector<float> twoRuns{0, 0, 0.5f, 0.5f, 0, -0.5f, 0, 0};
const Point overRush{200, 100}; // step 2, above the zero line
const Point overDrag{400, 200}; // step 5, below it
const Point rushSideOfDrag{400, 100};
} // namespace

//==================================================================================================
// Zoom and scroll

TEST_F(WheelFixture, CtrlWheelZoomsAroundThePointer)
{
    // One notch at the middle of the cycle from full view.
    turn({304, 100}, x11Notch, ctrl);
    const double shown = 1.0 / std::exp(0.95 * 0.234375);
    EXPECT_NEAR(fraction(), 0.800390, 1.0e-6);
    EXPECT_NEAR(fraction(), shown, 1.0e-12);
    EXPECT_NEAR(start(), 0.099805, 1.0e-6);
    EXPECT_NEAR(canvas.positionFromX(304), 0.5, 1.0e-12); // what was under the pointer stays

    // Zooming in stops at 1/32 of the cycle, the pointer's position kept while it can be.
    for (int notch = 0; notch < 30; ++notch)
        turn({304, 100}, x11Notch, ctrl);
    EXPECT_EQ(fraction(), 1.0 / 32.0);
    EXPECT_NEAR(canvas.positionFromX(304), 0.5, 1.0e-9);

    // A wheel without a vertical part and Ctrl leaves the view.
    turn({304, 100}, wheel(0.0f, 0.5f), ctrl);
    EXPECT_EQ(fraction(), 1.0 / 32.0);
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(WheelFixture, ZoomingOutSnapsToTheWholeCycle)
{
    showView(canvas, 0.3, 0.5);
    canvas.zoomAround(0.55, 0.5005); // to 0.999 of the cycle: the whole
    EXPECT_EQ(fraction(), 1.0);
    EXPECT_EQ(start(), 0.0);

    // A reversed wheel zooms the other way.
    auto reversed = wheel(x11Notch);
    reversed.isReversed = true;
    showView(canvas, 0.25, 0.5);
    turn({304, 100}, reversed, ctrl);
    EXPECT_GT(fraction(), 0.5);
}

TEST_F(WheelFixture, APinchZoomsInsideThePlotOnly)
{
    canvas.mouseMagnify(mouseEvent(canvas, {304, 100}, none), 2.0f);
    EXPECT_EQ(fraction(), 0.5);
    EXPECT_EQ(start(), 0.25);

    canvas.mouseMagnify(mouseEvent(canvas, {20, 100}, none), 2.0f); // beside the plot
    EXPECT_EQ(fraction(), 0.5);

    pointer.down({304, 100}); // nor during a stroke
    canvas.mouseMagnify(mouseEvent(canvas, {304, 100}, none), 2.0f);
    EXPECT_EQ(fraction(), 0.5);
    pointer.up({304, 100});
}

TEST_F(WheelFixture, ShiftWheelAndSidewaysSwipesScrollAZoomedView)
{
    // At full view there is nothing to scroll: the parent gets the wheel.
    turn({304, 100}, x11Notch, shift);
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].deltaY, x11Notch); // passed on as it came

    showView(canvas, 0.5, 0.25);
    turn({304, 100}, x11Notch, shift); // up scrolls back in time
    EXPECT_NEAR(start(), 0.5 - 0.45 * 0.234375 * 0.25, 1.0e-9);
    turn({304, 100}, wheel(0.01f, -0.2f)); // a swipe to the left moves forward
    EXPECT_NEAR(start(), 0.5 - 0.45 * 0.234375 * 0.25 + 0.45 * 0.2 * 0.25, 1.0e-6);

    for (int notch = 0; notch < 40; ++notch)
        turn({304, 100}, -x11Notch, shift);
    EXPECT_EQ(start(), 0.75); // the view ends with the cycle
    EXPECT_EQ(parent.received.size(), 1u);
}

TEST_F(WheelFixture, TheWheelOutsideThePlotOrWithoutARunGoesToTheParent)
{
    drawSteps(processor, twoRuns);
    turn({20, 100});      // beside the plot
    turn({200, 200});     // below the zero line of a RUSH run
    turn({500, 100});     // over a flat step
    turn(rushSideOfDrag); // above a DRAG run
    pointer.down({200, 100}, ctrl);
    turn(overRush); // a selection rectangle runs
    pointer.up({200, 100}, ctrl);
    EXPECT_EQ(parent.received.size(), 5u);
    expectSteps(twoRuns);
}

//==================================================================================================
// The runs

TEST_F(WheelFixture, RunsAreTheSignedStretchesOfTheDrawnSteps)
{
    drawSteps(processor, {0.4f, 0.5f, -0.2f, 0, 0.3f, 0.3f, -0.1f, -0.6f});
    const auto runs = canvas.analysis().drawnRuns();
    ASSERT_EQ(runs.size(), 4u);
    const std::pair<std::pair<int, int>, int> expected[] = {
        {{0, 1}, 1}, {{2, 2}, -1}, {{4, 5}, 1}, {{6, 7}, -1}};
    for (size_t k = 0; k < runs.size(); ++k)
    {
        EXPECT_EQ(runs[k].firstStep, expected[k].first.first) << k;
        EXPECT_EQ(runs[k].lastStep, expected[k].first.second) << k;
        EXPECT_EQ(runs[k].side, expected[k].second) << k;
    }

    // The run under the pointer, by its side of the zero line; none on a block handle.
    pointer.move({330, 100});
    EXPECT_EQ(canvas.runUnderPointer().firstStep, 4);
    pointer.move({330, 200});
    EXPECT_EQ(canvas.runUnderPointer().side, 0);
    pointer.move({500, 200});
    EXPECT_EQ(canvas.runUnderPointer().lastStep, 7);
    canvas.selectRange({450, 0, 100, 0});
    pointer.move(canvas.moveGripBounds().getCentre());
    EXPECT_EQ(canvas.runUnderPointer().side, 0);
}

//==================================================================================================
// Depth scaling

TEST_F(WheelFixture, ThreeNotchesScaleARunAndBecomeOneUndoStepAtRest)
{
    drawSteps(processor, twoRuns);
    commitDrawing();
    const auto before = undoSteps();
    pointer.move(overRush);

    for (int notch = 0; notch < 3; ++notch)
        turn(overRush);
    expectSteps({0, 0, 0.575f, 0.575f, 0, -0.5f, 0, 0});
    EXPECT_NEAR(scaling().scale, 1.15, 1.0e-9);
    EXPECT_TRUE(scaling().pendingCommit);
    EXPECT_TRUE(parent.received.empty());

    tickAt(1349);
    EXPECT_EQ(undoSteps(), before);
    tickAt(1350);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_FALSE(scaling().pendingCommit);

    // Still active: the next notch goes on from 1.15.
    EXPECT_TRUE(scaling().active);
    turn(overRush);
    expectSteps({0, 0, 0.6f, 0.6f, 0, -0.5f, 0, 0});
    EXPECT_TRUE(scaling().pendingCommit);
    tickAt(1800);
    EXPECT_EQ(undoSteps(), before + 2);

    processor.undo();
    processor.undo();
    expectSteps(twoRuns);
}

TEST_F(WheelFixture, TurningBackStopsAtTheDrawnSize)
{
    drawSteps(processor, twoRuns);
    commitDrawing();
    const auto before = undoSteps();
    pointer.move(overRush);

    for (const float delta : {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f})
        turn(overRush, delta * x11Notch);
    expectSteps(twoRuns);      // exactly the drawn 0.5
    turn(overRush, -x11Notch); // a fourth notch down is ignored
    expectSteps(twoRuns);
    EXPECT_EQ(scaling().accumulator, 0.0f);
    EXPECT_EQ(canvas.wheelEditor().scaler().hint().time, 0u);

    tickAt(1400);
    EXPECT_EQ(undoSteps(), before); // it ends where it began

    // After the commit the wheel may go on downwards.
    turn(overRush, -x11Notch);
    expectSteps({0, 0, 0.475f, 0.475f, 0, -0.5f, 0, 0});
}

TEST_F(WheelFixture, TheWheelUpShrinksADragRunAndStopsWhenFlat)
{
    drawSteps(processor, twoRuns);
    pointer.move(overDrag);
    turn(overDrag);
    expectSteps({0, 0, 0.5f, 0.5f, 0, -0.475f, 0, 0});

    for (int notch = 0; notch < 30; ++notch)
        turn(overDrag);
    expectSteps({0, 0, 0.5f, 0.5f, 0, 0, 0, 0});
    EXPECT_EQ(scaling().scale, 0.0);
    EXPECT_EQ(canvas.wheelEditor().scaler().hint().side, -1); // the edge of the field: flat
    EXPECT_NE(canvas.wheelEditor().scaler().hint().time, 0u);

    // One notch back brings it out of flat at once.
    turn(overDrag, -x11Notch);
    expectSteps({0, 0, 0.5f, 0.5f, 0, -0.025f, 0, 0});
}

TEST_F(WheelFixture, AFullHeightRunOnlySetsTheWheelHint)
{
    drawSteps(processor, {0, 0, 1, 0.6f, 0, -0.5f, 0, 0});
    commitDrawing();
    const auto before = undoSteps();
    clock.set(5000);
    pointer.move(overRush);
    turn(overRush);

    expectSteps({0, 0, 1, 0.6f, 0, -0.5f, 0, 0});
    EXPECT_FALSE(scaling().active);
    EXPECT_FALSE(scaling().pendingCommit);
    EXPECT_EQ(canvas.wheelEditor().scaler().hint().time, 5000u);
    EXPECT_EQ(canvas.wheelEditor().scaler().hint().side, 1);
    EXPECT_NEAR(canvas.wheelEditor().scaler().hint().position, canvas.positionFromX(overRush.x),
                1.0e-12);
    EXPECT_TRUE(parent.received.empty()); // kept: the wheel was over a run
    tickAt(6000);
    EXPECT_EQ(undoSteps(), before);

    // Down it shrinks, the largest step no longer at full height.
    turn(overRush, -x11Notch);
    expectSteps({0, 0, 0.975f, 0.585f, 0, -0.5f, 0, 0});
}

TEST_F(WheelFixture, LeavingTheRunTheCanvasOrPressingCommits)
{
    struct Case
    {
        const char* what;
        std::function<void(WheelFixture&)> leave;
    };
    const Case cases[] = {
        {"to another step",
         [](WheelFixture& f) {
             f.pointer.move({500, 100});
         }},
        {"to the other side",
         [](WheelFixture& f) {
             f.pointer.move({200, 200});
         }},
        {"out of the canvas",
         [](WheelFixture& f) {
             f.canvas.mouseExit(mouseEvent(f.canvas, {700, 100}, none));
         }},
        {"a press",
         [](WheelFixture& f) {
             f.pointer.down({500, 200});
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        drawSteps(processor, twoRuns);
        commitDrawing();
        const auto before = undoSteps();
        pointer.move(overRush);
        turn(overRush);
        pointer.move({210, 90}); // moving within the run keeps it pending
        EXPECT_TRUE(scaling().pendingCommit);
        c.leave(*this);
        EXPECT_FALSE(scaling().pendingCommit);
        EXPECT_EQ(undoSteps(), before + 1);
        pointer.up({500, 200});
    }
}

TEST_F(WheelFixture, ATrackpadsCoastingAndAWheelWithoutRiseDoNothing)
{
    drawSteps(processor, twoRuns);
    pointer.move(overRush);
    auto coasting = wheel(x11Notch);
    coasting.isInertial = true;
    turn(overRush, coasting);
    turn(overRush, wheel(0.0f, 0.0f));
    expectSteps(twoRuns);
    EXPECT_FALSE(scaling().active);
    EXPECT_TRUE(parent.received.empty()); // over a run the canvas keeps them

    // A smooth trackpad delta counts in notches of the standard wheel.
    turn(overRush, wheel(0.234375f / 2.0f, 0.0f, true));
    expectSteps({0, 0, 0.5125f, 0.5125f, 0, -0.5f, 0, 0});
}

TEST_F(WheelFixture, ADrawingChangedBehindTheScalingStartsANewOne)
{
    drawSteps(processor, twoRuns);
    pointer.move(overRush);
    turn(overRush);
    turn(overRush);
    // The other canvas (or an undo) changes the drawing: the scaling starts again from it.
    drawSteps(processor, {0, 0, 0.2f, 0.2f, 0, -0.5f, 0, 0});
    EXPECT_FALSE(canvas.wheelEditor().isCurrent(overRush, canvas.getAnalysisSnapshot()));
    turn(overRush);
    expectSteps({0, 0, 0.225f, 0.225f, 0, -0.5f, 0, 0});
    EXPECT_NEAR(scaling().scale, 1.125, 1.0e-6);
}

TEST(PaintCanvasWheel, DestroyingTheCanvasCommitsAPendingScaling)
{
    QuillstreamProcessor processor;
    drawSteps(processor, twoRuns);
    processor.writeDrawingToState();
    processor.commitUndoStep();
    const auto before = processor.undoStack.size();
    {
        PaintCanvas canvas(processor);
        canvas.setSize(588, 282);
        canvas.mouseMove(mouseEvent(canvas, overRush, none));
        canvas.mouseWheelMove(mouseEvent(canvas, overRush, none), wheel(x11Notch));
        EXPECT_EQ(processor.undoStack.size(), before);
    }
    EXPECT_EQ(processor.undoStack.size(), before + 1);
    EXPECT_NEAR(processor.getPaintCell(200), 0.525f, 1.0e-6f);
}
