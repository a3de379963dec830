#include "tests/canvas/DrawingFixture.h"

#include "canvas/StrokeCells.h"
#include "processor/ParameterIds.h"

#include <optional>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;
using Point = juce::Point<float>;

namespace
{

void useSixteenSteps(QuillstreamProcessor& processor)
{
    setPlain(processor, paramIds::grid, 5.0f); // "1/16 Bar" in a bar
}

struct BlocksFixture : DrawingFixture
{
    const BlockSelection& block() { return canvas.blockEditor().selection(); }
    std::pair<int, int> range() { return {block().startStep, block().endStep}; }
};
} // namespace

TEST_F(BlocksFixture, ACtrlDragMakesABlockOfTheModesUnits)
{
    struct Case
    {
        const char* what;
        int mode;
        float fromX, toX;
        std::optional<std::pair<int, int>> block;
    };
    const Case cases[] = {
        {"steps it touches", stepsMode, 120, 250, std::pair{1, 3}},
        {"dragged leftwards", stepsMode, 250, 120, std::pair{1, 3}},
        {"a narrow rectangle is widened", stepsMode, 120, 121, std::pair{1, 1}},
        {"the grid points inside", rampsMode, 120, 250, std::pair{2, 3}},
        {"no grid point inside: no block", rampsMode, 120, 150, std::nullopt},
        {"the cells whose centres are inside", freeMode, 120, 250, std::pair{108, 302}},
        {"from the left edge to beyond the right", freeMode, 48, 580, std::pair{0, 767}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        canvas.setDrawMode(c.mode);
        pointer.down({c.fromX, 100}, ctrl);
        EXPECT_TRUE(canvas.blockEditor().isSelecting());
        EXPECT_EQ(block().startStep, -1); // a new rectangle lets the old block go
        pointer.drag({(c.fromX + c.toX) / 2, 30}, ctrl);
        pointer.drag({c.toX, 200}, ctrl);
        pointer.up({c.toX, 200}, ctrl);

        EXPECT_FALSE(canvas.blockEditor().isSelecting());
        if (c.block.has_value())
        {
            EXPECT_EQ(range(), *c.block);
            EXPECT_EQ(block().mode, c.mode);
            EXPECT_EQ(block().steps, 8);
            EXPECT_TRUE(canvas.hasValidBlock());
        }
        else
        {
            EXPECT_EQ(block().startStep, -1);
            EXPECT_FALSE(canvas.hasValidBlock());
        }
        EXPECT_FALSE(paint().isValid()); // selecting stores nothing
    }
}

TEST_F(BlocksFixture, SelectAllCoversTheCycleOfEachMode)
{
    for (const auto& [mode, end] : {std::pair{stepsMode, 7}, {rampsMode, 8}, {freeMode, 767}})
    {
        SCOPED_TRACE(mode);
        canvas.setDrawMode(mode);
        EXPECT_FALSE(canvas.isAllSelected());
        canvas.selectAll();
        EXPECT_EQ(range(), (std::pair{0, end}));
        EXPECT_TRUE(canvas.isAllSelected());
        canvas.clearSelection();
    }

    // Not while a stroke runs; and a block of the old mode is no longer valid.
    pointer.down({300, 100});
    canvas.selectAll();
    EXPECT_EQ(block().startStep, -1);
    pointer.up({300, 100});
    canvas.selectAll();
    canvas.setDrawMode(stepsMode);
    EXPECT_FALSE(canvas.hasValidBlock());
    EXPECT_FALSE(canvas.isAllSelected());
}

TEST_F(BlocksFixture, TheBoxGripAndHandlesFollowTheBlock)
{
    // Steps 2..3 at 0.5 and -0.3.
    drawSteps(processor, {0, 0, 0.5f, -0.3f, 0, 0, 0, 0});
    canvas.selectRange({180, 0, 100, 0});
    EXPECT_EQ(canvas.blockBounds(), (juce::Rectangle<float>{170, 90, 140, 92}));
    EXPECT_EQ(canvas.moveGripBounds(), (juce::Rectangle<float>{230, 126, 20, 20}));
    EXPECT_TRUE(canvas.hasTimeEdges());
    // Where the time and height edges meet, the time edge wins.
    EXPECT_EQ(canvas.blockEditor().hitTest({172, 92}), leftEdge);
    EXPECT_EQ(canvas.blockEditor().hitTest({240, 300}), noHandle);

    // A low block gets a box 44 px tall around its middle.
    drawSteps(processor, {0, 0, 0.5f, 0.4f, 0, 0, 0, 0});
    canvas.selectRange({180, 0, 100, 0});
    EXPECT_EQ(canvas.blockBounds(), (juce::Rectangle<float>{170, 79, 140, 44}));

    // A flat block has no height handles.
    drawSteps(processor, {0, 0, 0, 0.3f, 0, 0, 0, 0});
    canvas.selectRange({250, 0, 40, 0});
    EXPECT_EQ(canvas.blockBounds(), (juce::Rectangle<float>{234, 110, 76, 12}));
    EXPECT_EQ(canvas.blockEditor().hitTest({245, 110}), moveHandle);
    EXPECT_EQ(canvas.blockEditor().hitTest({245, 105}), noHandle);

    // A narrow block: its grip covers its time edges and is hit first.
    canvas.setDrawMode(freeMode);
    drawCells(processor, [](int i) { return i >= 300 && i <= 305 ? 0.5f : 0.0f; });
    canvas.selectRange({248.2f, 0, 3.5f, 0});
    ASSERT_EQ(range(), (std::pair{300, 305}));
    EXPECT_EQ(canvas.blockBounds(), (juce::Rectangle<float>{242, 90, 16, 12}));
    EXPECT_EQ(canvas.blockEditor().hitTest({243, 96}), moveHandle);

    // At the ends of the cycle the box stays 2 px inside the plot.
    canvas.selectAll();
    const auto all = canvas.blockBounds();
    EXPECT_EQ(all.getX(), 50.0f);
    EXPECT_EQ(all.getRight(), 558.0f);

    // A single RAMPS point has no time edges.
    canvas.setDrawMode(rampsMode);
    canvas.selectRange({170, 0, 10, 0});
    ASSERT_EQ(range(), (std::pair{2, 2}));
    EXPECT_FALSE(canvas.hasTimeEdges());
}

TEST_F(BlocksFixture, RaisingABlockPastTheTopPullsTheRestOfRush)
{
    drawSteps(processor, {0.6f, 0.4f, -0.5f, 0.3f, -0.2f, 0.7f, 0, 0.5f});
    commitDrawing();
    const auto before = undoSteps();
    canvas.selectRange({250, 0, 40, 0}); // step 3
    const auto grip = canvas.moveGripBounds().getCentre();
    ASSERT_EQ(grip, (Point{272, 116}));

    pointer.down(grip);
    EXPECT_EQ(canvas.interactionState().blockDragKind, moveHandle);
    pointer.drag({272, -154}); // one plot height above
    expectSteps({0, 0, -0.5f, 1, -0.2f, 0, 0, 0});
    EXPECT_EQ(canvas.blockEditor().pullSide(), 1);
    EXPECT_TRUE(canvas.hasValidBlock()); // while it is dragged

    pointer.drag({272, 96}); // back inside: raised by 0.2, the rest as it was
    expectSteps({0.6f, 0.4f, -0.5f, 0.5f, -0.2f, 0.7f, 0, 0.5f});
    EXPECT_EQ(canvas.blockEditor().pullSide(), 0);
    pointer.up({272, 96});

    EXPECT_EQ(canvas.interactionState().blockDragKind, 0);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_TRUE(canvas.hasValidBlock());
    processor.undo();
    expectSteps({0.6f, 0.4f, -0.5f, 0.3f, -0.2f, 0.7f, 0, 0.5f});
}

TEST_F(BlocksFixture, TheEdgesStretchTheHeight)
{
    drawSteps(processor, {0, 0, 0.2f, 0.4f, 0.6f, 0, 0, 0});
    canvas.selectRange({180, 0, 180, 0}); // steps 2..4, box (170, 80, 204, 52)
    ASSERT_EQ(canvas.blockEditor().hitTest({272, 80}), topEdge);
    pointer.stroke({272, 80}, {{272, 60}}); // up 20 px: the lowest value stays
    expectSteps({0, 0, 0.2f, 0.5f, 0.8f, 0, 0, 0});

    ASSERT_EQ(canvas.blockEditor().hitTest({272, 132}), bottomEdge);
    pointer.stroke({272, 132}, {{272, 152}}); // down 20 px: the highest value stays
    expectSteps({0, 0, 0, 0.4f, 0.8f, 0, 0, 0});

    pointer.stroke({272, 62}, {{272, 400}}); // the top dragged below the bottom: flat there
    expectSteps({0, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(BlocksFixture, TheTimeEdgesStretchTheBlockInEachMode)
{
    useSixteenSteps(processor);
    ASSERT_EQ(canvas.gridStepCount(), 16);

    // STEPS: 4..7 dragged by the right edge to grid line 12 fill 4..11, each old step twice.
    drawSteps(processor,
              {0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, -0.5f, -0.5f, -0.5f, -0.5f, 0, 0, 0, 0});
    commitDrawing();
    canvas.selectRange({180, 0, 100, 0});
    ASSERT_EQ(range(), (std::pair{4, 7}));
    ASSERT_EQ(canvas.blockEditor().hitTest({310, 121}), rightEdge);
    auto before = undoSteps();
    pointer.stroke({310, 121}, {{380, 121}, {432, 121}});
    expectSteps({0, 0, 0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.4f, 0.4f, 0, 0, 0, 0}, 16);
    EXPECT_EQ(range(), (std::pair{4, 11}));
    EXPECT_TRUE(canvas.hasValidBlock());
    EXPECT_EQ(undoSteps(), before + 1);

    // The left edge past the right keeps one step.
    pointer.stroke({170, 121}, {{500, 121}});
    EXPECT_EQ(range(), (std::pair{11, 11}));

    // RAMPS: points 4..8 (0.1 .. 0.5) to 4..12, every segment between rebuilt straight.
    canvas.setDrawMode(rampsMode);
    float ramp[drawingCellCount] = {};
    for (int k = 4; k <= 8; ++k)
        ramp[k * 48] = 0.1f * static_cast<float>(k - 3);
    quill::rebuildRampSegments(ramp, 16, 0, 15);
    drawCells(processor, [&ramp](int i) { return ramp[i]; });
    canvas.selectRange({170, 0, 140, 0});
    ASSERT_EQ(range(), (std::pair{4, 8}));
    ASSERT_EQ(canvas.blockEditor().hitTest({310, 116}), rightEdge);
    pointer.stroke({310, 116}, {{432, 116}});
    EXPECT_EQ(range(), (std::pair{4, 12}));
    for (const auto& [i, v] : {std::pair{192, 0.1f},
                               {288, 0.2f},
                               {384, 0.3f},
                               {408, 0.325f},
                               {576, 0.5f},
                               {600, 0.25f},
                               {168, 0.05f}})
        EXPECT_NEAR(cell(i), v, 1.0e-6f) << "cell " << i;

    // FREE: cells 192..383 to 192..575.
    canvas.setDrawMode(freeMode);
    drawSteps(processor,
              {0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, -0.5f, -0.5f, -0.5f, -0.5f, 0, 0, 0, 0});
    canvas.selectRange({176, 0, 128, 0});
    ASSERT_EQ(range(), (std::pair{192, 383}));
    ASSERT_EQ(canvas.blockEditor().hitTest({310, 121}), rightEdge);
    pointer.stroke({310, 121}, {{432, 121}});
    EXPECT_EQ(range(), (std::pair{192, 575}));
    for (int g = 0; g < 4; ++g)
        EXPECT_NEAR(cell(192 + 96 * g + 48), 0.1f * static_cast<float>(g + 1), 1.0e-6f);
    EXPECT_NEAR(cell(192), 0.1f, 1.0e-6f);
    EXPECT_NEAR(cell(575), 0.4f, 1.0e-6f);
    EXPECT_EQ(cell(576), 0.0f);
}

TEST_F(BlocksFixture, EditsTransformNudgeAndDeleteTheBlockOneUndoStepEach)
{
    drawSteps(processor, {0, 0, 0.5f, -0.3f, 0, 0, 0, 0});
    commitDrawing();
    EXPECT_FALSE(canvas.transformBlock(invertBlock)); // no block yet
    canvas.selectRange({180, 0, 100, 0});
    auto before = undoSteps();

    ASSERT_TRUE(canvas.transformBlock(reverseBlock));
    expectSteps({0, 0, -0.3f, 0.5f, 0, 0, 0, 0});
    ASSERT_TRUE(canvas.transformBlock(invertBlock));
    expectSteps({0, 0, 0.3f, -0.5f, 0, 0, 0, 0});
    ASSERT_TRUE(canvas.nudgeBlock(10.0f)); // 10 px of a 200 px plot
    expectSteps({0, 0, 0.4f, -0.4f, 0, 0, 0, 0});
    ASSERT_TRUE(canvas.nudgeBlock(-50.0f));
    expectSteps({0, 0, -0.1f, -0.9f, 0, 0, 0, 0});
    EXPECT_EQ(undoSteps(), before + 4);
    EXPECT_TRUE(canvas.hasValidBlock()); // the block stays on its edited cells
    EXPECT_FALSE(canvas.transformBlock(7));

    // Not while the block is dragged.
    const auto grip = canvas.moveGripBounds().getCentre();
    pointer.down(grip);
    EXPECT_FALSE(canvas.nudgeBlock(10.0f));
    EXPECT_FALSE(canvas.deleteBlock());
    EXPECT_FALSE(canvas.transformBlock(invertBlock));
    pointer.up(grip);

    ASSERT_TRUE(canvas.deleteBlock());
    expectSteps({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(block().startStep, -1);
    EXPECT_EQ(undoSteps(), before + 5);
    EXPECT_FALSE(canvas.deleteBlock());

    // RAMPS: the segments beside a deleted block lead straight to it.
    canvas.setDrawMode(rampsMode);
    drawCells(processor, [](int) { return 0.6f; });
    canvas.selectRange({170, 0, 70, 0}); // points 2..3
    ASSERT_EQ(range(), (std::pair{2, 3}));
    ASSERT_TRUE(canvas.deleteBlock());
    for (const auto& [i, v] :
         {std::pair{96, 0.6f}, {144, 0.3f}, {192, 0.0f}, {288, 0.0f}, {336, 0.3f}, {384, 0.6f}})
        EXPECT_NEAR(cell(i), v, 1.0e-6f) << "cell " << i;
}

TEST_F(BlocksFixture, SmoothingUsesAThreeTapKernelAtTwoHundredFiftySixSteps)
{
    setPlain(processor, paramIds::cycle, 7.0f); // "4 Bars"
    setPlain(processor, paramIds::grid, 7.0f);  // "1/64 Bar"
    ASSERT_EQ(canvas.gridStepCount(), 256);
    drawCells(processor, [](int i) { return i >= 300 ? 1.0f : 0.0f; });
    ASSERT_FALSE(processor.paintGridPending.load());
    canvas.selectRange({249, 0, 20, 0});
    ASSERT_EQ(range(), (std::pair{100, 110}));

    ASSERT_TRUE(canvas.transformBlock(smoothBlock));
    EXPECT_FLOAT_EQ(cell(299), 0.0f);
    EXPECT_FLOAT_EQ(cell(300), 0.75f); // 0.5 x 0 + 1 x 1 + 0.5 x 1, over 2
    EXPECT_FLOAT_EQ(cell(301), 1.0f);
    EXPECT_TRUE(canvas.hasValidBlock());
}

TEST_F(BlocksFixture, AHandleReleasedUnmovedStoresNothingAndKeepsAPendingGrid)
{
    // A fresh instance: a drawing waiting for the grid, no "paint" in the state.
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, 0.2f * static_cast<float>(i % 9) - 0.8f);
    ASSERT_TRUE(processor.paintGridPending.load());
    const auto drawing = processor.getDrawing();
    const auto before = undoSteps();

    canvas.selectAll();
    const auto grip = canvas.moveGripBounds().getCentre();
    pointer.down(grip);
    ASSERT_EQ(canvas.interactionState().blockDragKind, moveHandle);
    ASSERT_FALSE(processor.paintGridPending.load()); // the drag fitted it
    pointer.up(grip);

    EXPECT_EQ(canvas.interactionState().blockDragKind, 0);
    EXPECT_TRUE(processor.paintGridPending.load());
    for (int i = 0; i < drawingCellCount; ++i)
        ASSERT_EQ(cell(i), drawing.cells[i]) << "cell " << i;
    EXPECT_FALSE(paint().isValid());
    EXPECT_EQ(undoSteps(), before);
    EXPECT_TRUE(canvas.isAllSelected());

    // Dragged away and back before the release: no change, nothing stored either.
    pointer.stroke(grip, {{grip.x, grip.y - 40}, grip});
    EXPECT_EQ(undoSteps(), before);
    EXPECT_TRUE(processor.paintGridPending.load());

    // A drag cancelled midway comes back the same way.
    pointer.down(grip);
    pointer.drag({grip.x, grip.y - 40});
    ASSERT_TRUE(canvas.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    pointer.up({grip.x, grip.y - 40});
    EXPECT_TRUE(processor.paintGridPending.load());
    EXPECT_EQ(cell(100), drawing.cells[100]);
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(BlocksFixture, APressBesideTheBlockOnlyDropsIt)
{
    drawSteps(processor, {0, 0, 0.5f, -0.3f, 0, 0, 0, 0});
    commitDrawing();
    const auto before = undoSteps();
    canvas.selectRange({180, 0, 100, 0});

    pointer.doubleClick({500, 100});
    EXPECT_EQ(block().startStep, -1);
    expectSteps({0, 0, 0.5f, -0.3f, 0, 0, 0, 0});
    EXPECT_EQ(undoSteps(), before);

    // Without a block the next press draws again.
    pointer.stroke({500, 100});
    EXPECT_EQ(undoSteps(), before + 1);
}

TEST_F(BlocksFixture, TheTickDropsABlockThatNoLongerMatches)
{
    pointer.stroke({176, 96});
    canvas.selectRange({180, 0, 100, 0});
    Access::tick(canvas);
    EXPECT_TRUE(canvas.hasValidBlock()); // nothing changed

    processor.undo();
    EXPECT_EQ(block().startStep, 2); // until the tick sees it
    Access::tick(canvas);
    EXPECT_EQ(block().startStep, -1);

    // Another grid drops it too.
    canvas.selectRange({180, 0, 100, 0});
    useSixteenSteps(processor);
    Access::tick(canvas);
    EXPECT_EQ(block().startStep, -1);
}

TEST_F(BlocksFixture, APlotUnderFourPixelsMovesNoBlock)
{
    drawSteps(processor, {0, 0, 0.5f, -0.3f, 0, 0, 0, 0});
    canvas.setSize(588, 85);
    canvas.selectAll();
    const auto drawing = processor.getDrawing();
    EXPECT_FALSE(canvas.nudgeBlock(10.0f));
    pointer.stroke(canvas.moveGripBounds().getCentre(), {{300, -100}});
    for (int i = 0; i < drawingCellCount; ++i)
        ASSERT_EQ(cell(i), drawing.cells[i]);
}
