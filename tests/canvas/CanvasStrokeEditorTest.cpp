// The stroke editor's own rule, without a canvas: what a stroke writes and when it asks to be
// stored, what Esc takes back, and which click a double click takes back.

#include "canvas/CanvasStrokeEditor.h"
#include "tests/canvas/EditViewFake.h"

#include <gtest/gtest.h>

using Point = juce::Point<float>;

namespace
{
// No PaintCanvas is built here: the tests call the editor's handlers directly, against a fake view
// and a real store.
struct StrokeEditorFixture : ::testing::Test
{
    StrokeEditorFixture() { calls.listenTo(editor, drawing, view.steps); }

    EditViewFake view;
    DrawingStore drawing;
    // Members are initialised in declaration order, so view and drawing have to stay above the
    // editor that is built from them.
    quill::CanvasStrokeEditor editor{drawing, view};
    EditCalls calls;
};
} // namespace

TEST_F(StrokeEditorFixture, AStrokeWritesTheCellsAsItGoesAndIsStoredOnceAtTheRelease)
{
    drawing.setCell(0, 0.0f); // drawn on the grid: nothing waits for a fit
    // Cleared after the cell is written, the same order drawCells uses.
    drawing.gridPending.store(false);

    editor.press({view.xOfStep(1), EditViewFake::yOf(0.5f)}, 1, false);
    ASSERT_TRUE(editor.isActive());
    EXPECT_EQ(calls.begun, 1);
    EXPECT_FLOAT_EQ(stepValue(drawing, 1), 0.5f) << "the press draws at once";

    editor.drag({view.xOfStep(3), EditViewFake::yOf(-0.25f)});
    EXPECT_FLOAT_EQ(stepValue(drawing, 3), -0.25f);
    EXPECT_EQ(calls.stored, 0) << "the audio plays the cells; the state waits for the release";

    editor.release({view.xOfStep(3), EditViewFake::yOf(-0.25f)});
    EXPECT_FALSE(editor.isActive());
    EXPECT_EQ(calls.stored, 1);
    EXPECT_FALSE(editor.isClickRestoreArmed()) << "a stroke that moved is no click";

    // Step 5 lies outside the finished stroke, so a drag that still drew would leave 1.0 there
    // instead of 0.0.
    editor.drag({view.xOfStep(5), EditViewFake::yOf(1.0f)});
    editor.release({view.xOfStep(5), EditViewFake::yOf(1.0f)});
    EXPECT_FLOAT_EQ(stepValue(drawing, 5), 0.0f) << "no stroke: a drag and release do nothing";
    EXPECT_EQ(calls.stored, 1);
}

TEST_F(StrokeEditorFixture, ACancelledStrokeIsNeverStored)
{
    drawing.setCell(0, 0.0f);
    drawing.gridPending.store(false);
    // A copy of the cells by value, so the stroke below can't change it.
    const auto before = drawing.get();

    // The result tells whether there was a stroke to take back: false here, true once one is
    // running.
    EXPECT_FALSE(editor.cancel()) << "nothing runs";
    editor.press({view.xOfStep(2), EditViewFake::yOf(-0.9f)}, 1, false);
    editor.drag({view.xOfStep(6), EditViewFake::yOf(0.9f)});
    EXPECT_TRUE(editor.cancel());
    EXPECT_FALSE(editor.isActive());
    const auto after = drawing.get();
    // Compares the whole drawing cell by cell, so a leftover anywhere between steps 2 and 6 fails
    // too.
    EXPECT_TRUE(std::equal(std::begin(after.cells), std::end(after.cells), before.cells));

    editor.release({view.xOfStep(6), EditViewFake::yOf(0.9f)});
    EXPECT_EQ(calls.stored, 0) << "the release after a cancel stores nothing";
    EXPECT_FALSE(editor.isClickRestoreArmed());
}

TEST_F(StrokeEditorFixture, ADoubleClickTakesBackTheDotOfItsFirstClickOnlyOnItsStep)
{
    struct Case
    {
        const char* what;
        int secondPressStep;
        bool blockTookThePress; // the press before the double click was a block's
        // The value of step 2, where the first click drew, even in the row whose second press
        // lands on step 3.
        float stepAfterSecondPress;
    };
    const Case cases[] = {
        {"the same step: the dot goes", 2, false, 0.4f},
        {"another step: the dot stays", 3, false, -0.6f},
        {"a block's press: nothing to take back", 2, true, -0.6f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        drawing.clear();
        // 0.4 differs from both the dot (-0.6) and a flattened step (0.0), so each outcome can be
        // told apart: on the same step the value goes 0.4, -0.6, back to 0.4, then 0.0.
        for (int i = 0; i < drawingCellCount; ++i)
            drawing.setCell(i, 0.4f);
        drawing.gridPending.store(false);
        calls = {};

        const Point dot{view.xOfStep(2), EditViewFake::yOf(-0.6f)};
        editor.noteClicks(1);
        editor.press(dot, 1, false);
        editor.release(dot);
        ASSERT_TRUE(editor.isClickRestoreArmed());
        ASSERT_FLOAT_EQ(stepValue(drawing, 2), -0.6f);
        if (c.blockTookThePress)
            editor.ignoreNextDoubleClick();

        // Same height as the dot, so the rows differ in the step alone.
        const Point second{view.xOfStep(c.secondPressStep), dot.y};
        editor.noteClicks(2);
        editor.press(second, 2, false);
        EXPECT_FALSE(editor.isActive()) << "a second press draws nothing";
        EXPECT_FLOAT_EQ(stepValue(drawing, 2), c.stepAfterSecondPress);

        // The double click flattens the step, unless a block took the press.
        const int storedBefore = calls.stored;
        editor.doubleClick(second);
        // This reads the second press's step. The block row can reuse the step 2 value because its
        // second press is on step 2 as well.
        EXPECT_FLOAT_EQ(stepValue(drawing, c.secondPressStep),
                        c.blockTookThePress ? c.stepAfterSecondPress : 0.0f);
        EXPECT_EQ(calls.stored, storedBefore + (c.blockTookThePress ? 0 : 1));
    }
}
