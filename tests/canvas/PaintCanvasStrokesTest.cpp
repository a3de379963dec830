#include "tests/canvas/DrawingFixture.h"

#include <cmath>
#include <string>

using namespace canvaskit;
using Point = juce::Point<float>;

namespace
{
// Checks of single cells: (cell, value).
using CellChecks = std::vector<std::pair<int, float>>;

// The first and last cell of each step from `first` on, of 8 steps, at its value.
CellChecks stepChecks(int first, std::initializer_list<float> values)
{
    CellChecks checks;
    int k = first;
    for (const float v : values)
    {
        checks.push_back({k * 96, v});
        checks.push_back({k * 96 + 95, v});
        ++k;
    }
    return checks;
}

int drawnCells(const QuillstreamProcessor& processor)
{
    int count = 0;
    for (int i = 0; i < drawingCellCount; ++i)
        count += processor.getPaintCell(i) != 0.0f;
    return count;
}

bool cursorIs(juce::Component& c, juce::MouseCursor::StandardCursorType type)
{
    return c.getMouseCursor() == type;
}
} // namespace

TEST_F(DrawingFixture, StrokesWriteTheUnitsOfTheirModeAsOneUndoStep)
{
    struct Case
    {
        const char* what;
        int mode, pen;
        bool shift;
        Point from;
        std::vector<Point> through;
        CellChecks cells;
        int drawn; // cells that are not 0 afterwards
    };
    const Point start{208, 66}; // step 2, height 0.8
    const Point end{464, 146};  // step 6, on the zero line
    const Case cases[] = {
        {"steps, pencil, level",
         stepsMode,
         freehandPencil,
         false,
         start,
         {{400, 66}},
         stepChecks(2, {0.8f, 0.8f, 0.8f, 0.8f}),
         384},
        {"steps, pencil, down to zero",
         stepsMode,
         freehandPencil,
         false,
         start,
         {end},
         stepChecks(2, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}),
         384},
        {"steps, straight pen",
         stepsMode,
         straightPen,
         false,
         start,
         {{300, 40}, end},
         stepChecks(2, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}),
         384},
        {"steps, arc pen",
         stepsMode,
         arcPen,
         false,
         start,
         {end},
         stepChecks(2, {0.8f, 0.75f, 0.6f, 0.35f, 0.0f}),
         384},
        {"steps, S pen",
         stepsMode,
         sPen,
         false,
         start,
         {end},
         stepChecks(2, {0.8f, 0.675f, 0.4f, 0.125f, 0.0f}),
         384},
        // Point 2 is cell 192; the segments on both sides are straight lines to it.
        {"ramps, a click",
         rampsMode,
         freehandPencil,
         false,
         {176, 96},
         {},
         {{192, 0.5f}, {144, 0.25f}, {240, 0.25f}, {96, 0.0f}, {288, 0.0f}},
         191},
        // Point 8 is point 0's cell: the last segment and the first are rebuilt.
        {"ramps, a click at the right edge",
         rampsMode,
         freehandPencil,
         false,
         {559, 96},
         {},
         {{0, 0.5f}, {48, 0.25f}, {720, 0.25f}, {672, 0.0f}, {96, 0.0f}},
         191},
        {"free, a click", freeMode, freehandPencil, false, {300, 100}, {}, {{378, 0.46f}}, 1},
        {"steps with Shift draws free",
         stepsMode,
         freehandPencil,
         true,
         {300, 100},
         {},
         {{378, 0.46f}},
         1},
        {"ramps with Shift draws free",
         rampsMode,
         freehandPencil,
         true,
         {300, 100},
         {},
         {{378, 0.46f}},
         1},
        {"free with Shift draws steps",
         freeMode,
         freehandPencil,
         true,
         {300, 100},
         {},
         stepChecks(3, {0.46f}),
         96},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        processor.clearDrawing();
        canvas.setDrawMode(c.mode);
        canvas.setPenShape(c.pen);
        const auto before = undoSteps();
        const auto mods = c.shift ? juce::ModifierKeys::shiftModifier : 0;

        pointer.down(c.from, mods);
        EXPECT_TRUE(canvas.interactionState().strokeActive);
        for (const auto p : c.through)
            pointer.drag(p, mods);
        pointer.up(c.through.empty() ? c.from : c.through.back(), mods);

        EXPECT_FALSE(canvas.interactionState().strokeActive);
        for (const auto& [i, v] : c.cells)
            EXPECT_NEAR(cell(i), v, 1.0e-6f) << "cell " << i;
        EXPECT_EQ(drawnCells(processor), c.drawn);
        EXPECT_TRUE(processor.paintNotEmpty.load());
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_TRUE(static_cast<bool>(paint()[asDrawnKey]));
        EXPECT_EQ(paint()[pointsKey].toString(), processor.formatDrawingPoints());
    }
}

TEST_F(DrawingFixture, SnappedHeightsStickToTheMagnetsOfTheLimits)
{
    std::vector<std::string> labels;
    for (const auto& level : canvas.buildMagnetLevels())
        labels.push_back(level.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1/4x", "1/3x", "1/2x", "2/3x", "3/4x", "3/2x",
                                                "2x", "3x", "4x"}));

    // 4 px above the zero line: the 3/2x line, 6.8 px up, is nearer than the zero line.
    pointer.stroke({300, 142});
    expectSteps({0, 0, 0, 0.0681818f, 0, 0, 0, 0});
    // Free, the same point is not snapped.
    canvas.setDrawMode(freeMode);
    pointer.stroke({300, 142});
    EXPECT_NEAR(cell(378), 0.04f, 1.0e-6f);

    processor.setTempoLimits(60.0f, 240.0f, 120.0);
    const auto magnets = canvas.buildMagnetLevels();
    labels.clear();
    for (const auto& level : magnets)
        labels.push_back(level.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1/2x", "2/3x", "3/4x", "4/3x", "3/2x", "2x"}));
    EXPECT_FLOAT_EQ(magnets.levels[0].value, -1.0f);
    EXPECT_FLOAT_EQ(magnets.levels[5].value, 1.0f);

    // With no magnet near, the zero line takes the pointer within 5 px.
    processor.clearDrawing();
    canvas.setDrawMode(stepsMode);
    pointer.stroke({300, 142});
    pointer.stroke({400, 150});
    pointer.stroke({100, 151.5f});
    expectSteps({-0.055f, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(processor.paintNotEmpty.load());
}

TEST_F(DrawingFixture, APenClickStampsTheLastPenStrokeUntilThePenChanges)
{
    canvas.setPenShape(straightPen);
    pointer.stroke({208, 66}, {{336, 126}}); // 128 px right, 60 px down
    expectSteps({0, 0, 0.8f, 0.5f, 0.2f, 0, 0, 0});
    ASSERT_TRUE(canvas.strokeEditor().lastPenStroke().valid);

    pointer.stroke({80, 66}); // the same line from step 0
    expectSteps({0.8f, 0.5f, 0.2f, 0.5f, 0.2f, 0, 0, 0});
    EXPECT_TRUE(canvas.strokeEditor().lastPenStroke().valid); // a click does not replace it

    canvas.setPenShape(straightPen);
    pointer.stroke({80, 86}); // forgotten: a dot
    expectSteps({0.6f, 0.5f, 0.2f, 0.5f, 0.2f, 0, 0, 0});

    // The pencil remembers nothing.
    canvas.setPenShape(freehandPencil);
    pointer.stroke({80, 66}, {{336, 126}});
    EXPECT_FALSE(canvas.strokeEditor().lastPenStroke().valid);
}

TEST_F(DrawingFixture, AClickThenADoubleClickMakeTwoUndoSteps)
{
    drawCells(processor, [](int) { return 0.3f; });
    commitDrawing();
    const auto before = undoSteps();

    pointer.doubleClick({176, 96}); // step 2: a dot at 0.5, then flattened
    expectSteps({0.3f, 0.3f, 0, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f});
    EXPECT_EQ(undoSteps(), before + 2);
    EXPECT_FALSE(canvas.strokeEditor().isClickRestoreArmed());

    processor.undo();
    expectSteps({0.3f, 0.3f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f});
    processor.undo();
    expectSteps({0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f});

    // A double click flattens a grid step in every mode, a RAMPS drawing too.
    canvas.setDrawMode(rampsMode);
    pointer.doubleClick({400, 96});
    expectSteps({0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0, 0.3f, 0.3f});
}

TEST_F(DrawingFixture, PullingPastTheEdgeFlattensTheRestOfThatSide)
{
    const float steps[] = {0.6f, 0.4f, -0.5f, 0.3f, -0.2f, 0.7f, 0.0f, 0.5f};
    drawCells(processor, [&steps](int i) { return steps[i / 96]; });
    commitDrawing();
    const auto before = undoSteps();

    pointer.down({176, 66});   // step 2 at 0.8
    pointer.drag({176, -154}); // one plot height above the plot
    EXPECT_TRUE(canvas.strokeEditor().isPulling());
    EXPECT_TRUE(cursorIs(canvas, juce::MouseCursor::UpDownResizeCursor));
    expectSteps({0, 0, 1, 0, -0.2f, 0, 0, 0});

    pointer.drag({176, -54}); // half a plot height
    expectSteps({0.3f, 0.2f, 1, 0.15f, -0.2f, 0.35f, 0, 0.25f});

    pointer.drag({176, 100}); // back inside: the rest comes back
    EXPECT_FALSE(canvas.strokeEditor().isPulling());
    expectSteps({0.6f, 0.4f, 0.46f, 0.3f, -0.2f, 0.7f, 0, 0.5f});
    EXPECT_EQ(undoSteps(), before);

    pointer.drag({176, 446}); // one plot height below: the DRAG side flattens
    expectSteps({0.6f, 0.4f, -1, 0.3f, 0, 0.7f, 0, 0.5f});
    pointer.up({176, 446});
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_FALSE(canvas.strokeEditor().isPulling());
}

TEST_F(DrawingFixture, AFreePullKeepsEveryCellItSwept)
{
    canvas.setDrawMode(freeMode);
    drawCells(processor, [](int) { return 0.5f; });
    pointer.down({176, 100}); // cell 192
    pointer.drag({176, -54}); // half a plot height above
    pointer.drag({240, -54}); // sweeps cells 192..288
    pointer.drag({208, -54}); // back over them: they stay
    EXPECT_FLOAT_EQ(cell(192), 1.0f);
    EXPECT_FLOAT_EQ(cell(280), 1.0f);
    EXPECT_FLOAT_EQ(cell(288), 1.0f);
    EXPECT_FLOAT_EQ(cell(289), 0.25f);
    EXPECT_FLOAT_EQ(cell(100), 0.25f);

    pointer.drag({208, 100}); // inside again: the swept cells keep the pull, the rest comes back
    EXPECT_FLOAT_EQ(cell(200), 1.0f);
    EXPECT_NEAR(cell(240), 0.46f, 1.0e-6f); // the pencil's own cell
    EXPECT_FLOAT_EQ(cell(289), 0.5f);
    pointer.up({208, 100});
}

TEST_F(DrawingFixture, HoverFollowsTheDrawnStepAndSetsTheCursor)
{
    processor.clearDrawing(); // 8 drawn steps
    std::vector<int> reported;
    canvas.onHoveredStepChanged = [&reported](int step) { reported.push_back(step); };

    pointer.move({300, 100});
    EXPECT_TRUE(cursorIs(canvas, juce::MouseCursor::CrosshairCursor));
    pointer.move({20, 100});
    EXPECT_TRUE(cursorIs(canvas, juce::MouseCursor::NormalCursor));

    // A stroke keeps the pointer "in the plot" outside it, and an exit changes nothing.
    pointer.down({100, 100});
    pointer.drag({10, 100});
    canvas.mouseExit(pointer.at({-5, 100}));
    EXPECT_TRUE(cursorIs(canvas, juce::MouseCursor::CrosshairCursor)) << "still in the plot";
    pointer.up({10, 100});
    canvas.mouseExit(pointer.at({-5, 100}));
    EXPECT_EQ(reported, (std::vector<int>{3, -1, 0, -1}));

    // Over a block: its handles.
    drawCells(processor, [](int i) { return i / 96 == 2 ? 0.5f : (i / 96 == 3 ? -0.3f : 0.0f); });
    canvas.selectRange({180, 100, 100, 10}); // steps 2..3: box (170, 90, 140, 92)
    struct Case
    {
        Point at;
        int handle;
        juce::MouseCursor::StandardCursorType cursor;
    };
    for (const auto c : {Case{{240, 136}, moveHandle, juce::MouseCursor::DraggingHandCursor},
                         Case{{200, 150}, moveHandle, juce::MouseCursor::DraggingHandCursor},
                         Case{{171, 136}, leftEdge, juce::MouseCursor::LeftRightResizeCursor},
                         Case{{309, 100}, rightEdge, juce::MouseCursor::LeftRightResizeCursor},
                         Case{{200, 91}, topEdge, juce::MouseCursor::UpDownResizeCursor},
                         Case{{200, 181}, bottomEdge, juce::MouseCursor::UpDownResizeCursor},
                         Case{{400, 100}, noHandle, juce::MouseCursor::CrosshairCursor}})
    {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        pointer.move(c.at);
        EXPECT_EQ(canvas.blockEditor().hoveredHandle(), c.handle);
        EXPECT_TRUE(cursorIs(canvas, c.cursor));
    }
}

TEST_F(DrawingFixture, ACancelledStrokeLeavesAFreshInstanceGridPending)
{
    // A fresh instance: a drawing waiting for the grid, and no "paint" in the state yet.
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, 0.25f * static_cast<float>((i / 7) % 5) - 0.5f);
    ASSERT_TRUE(processor.paintGridPending.load());
    ASSERT_FALSE(paint().isValid());
    const auto drawing = processor.getDrawing();
    const auto before = undoSteps();

    pointer.down({176, 66});
    pointer.drag({400, 66});
    ASSERT_FALSE(processor.paintGridPending.load()); // the stroke fitted it
    ASSERT_TRUE(canvas.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));

    EXPECT_FALSE(canvas.interactionState().strokeActive);
    EXPECT_TRUE(processor.paintGridPending.load());
    EXPECT_TRUE(processor.paintNotEmpty.load());
    for (int i = 0; i < drawingCellCount; ++i)
        ASSERT_EQ(cell(i), drawing.cells[i]) << "cell " << i;
    EXPECT_FALSE(paint().isValid());
    EXPECT_EQ(undoSteps(), before);

    // The release after Esc stores nothing.
    pointer.up({400, 66});
    EXPECT_EQ(undoSteps(), before);
    EXPECT_TRUE(processor.paintGridPending.load());
}

TEST_F(DrawingFixture, OnlyTheLeftButtonInsideThePlotDraws)
{
    // The right press opens the EDIT menu, seen here without a display.
    int menusShown = 0;
    canvas.presentEditMenu = [&menusShown](juce::PopupMenu&, const juce::PopupMenu::Options&,
                                           std::function<void(int)>) { ++menusShown; };
    pointer.button = juce::ModifierKeys::rightButtonModifier;
    pointer.stroke({300, 100}, {{400, 60}});
    EXPECT_EQ(menusShown, 1);
    pointer.button = juce::ModifierKeys::leftButtonModifier;
    pointer.stroke({20, 100}, {{400, 60}});  // beside the plot
    pointer.stroke({300, 260}, {{400, 60}}); // under it
    EXPECT_EQ(drawnCells(processor), 0);
    EXPECT_FALSE(canvas.interactionState().strokeActive);
    EXPECT_FALSE(paint().isValid());
}

TEST_F(DrawingFixture, APlotUnderFourPixelsWritesNothing)
{
    canvas.setSize(588, 85); // a plot 3 px high
    ASSERT_EQ(canvas.plotBounds().getHeight(), 3.0f);
    for (const int pen : {freehandPencil, arcPen})
    {
        canvas.setPenShape(pen);
        pointer.stroke({176, 47}, {{400, 47}, {400, -300}});
    }
    EXPECT_EQ(drawnCells(processor), 0);

    canvas.setSize(588, 86); // 4 px: it draws
    pointer.stroke({176, 47});
    EXPECT_GT(drawnCells(processor), 0);
}
