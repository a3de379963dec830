// The block editor's own rule, without a canvas: which block still counts, which handle the
// pointer holds, when a drag or an edit asks to be stored, and which keys it uses.

#include "canvas/CanvasBlockEditor.h"
#include "tests/canvas/EditViewFake.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Steps 0..7 at -0.4, -0.3, .. 0.3, fitted to the grid, and an editor on them.
struct BlockOnDrawing
{
    BlockOnDrawing()
    {
        calls.listenTo(editor, drawing, view.steps);
        // The integer division gives 96 neighbouring cells one value: cells 288 to 383 all get i /
        // 96 = 3, so step 3 lies at -0.4 + 0.3 = -0.1, the value the later tests start from.
        for (int i = 0; i < drawingCellCount; ++i)
            drawing.setCell(i, -0.4f + 0.1f * static_cast<float>(i / 96));
        // Cleared after the cells are written, so the tests start with no grid fit pending.
        drawing.gridPending.store(false);
    }

    EditViewFake view;
    DrawingStore drawing;
    // Takes the drawing and the view, so both are declared before it.
    quill::CanvasBlockEditor editor{drawing, view};
    EditCalls calls;
};

// The setup is a base of its own so that a table-driven test can also build a fresh one for each
// case, while the fixture's own editor stays untouched.
struct BlockEditorFixture : ::testing::Test, BlockOnDrawing
{
};
} // namespace

TEST_F(BlockEditorFixture, ABlockCountsOnlyOnTheDrawingModeAndGridItWasMadeOn)
{
    struct Case
    {
        const char* what;
        std::function<void(EditViewFake&, DrawingStore&)> change;
        bool stillValid;
    };
    // Cell 700 lies in step 7 (700 / 96), away from the selected units: a change anywhere in the
    // drawing makes the block stale, not just one under it.
    const Case cases[] = {
        {"nothing changed", [](EditViewFake&, DrawingStore&) {}, true},
        {"a cell changed", [](EditViewFake&, DrawingStore& d) { d.setCell(700, 0.9f); }, false},
        {"another draw mode", [](EditViewFake& v, DrawingStore&) { v.mode = rampsMode; }, false},
        {"another grid", [](EditViewFake& v, DrawingStore&) { v.steps = 16; }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BlockOnDrawing fresh;
        fresh.editor.selectUnits(2, 4);
        c.change(fresh.view, fresh.drawing);
        EXPECT_EQ(fresh.editor.hasValidBlock(), c.stillValid);
        // Going stale doesn't remove the block. It stays held, though refused for edits, until
        // dropStale lets it go.
        EXPECT_TRUE(fresh.editor.hasBlock());
        EXPECT_EQ(fresh.editor.transform(invertBlock), c.stillValid) << "edits need a valid block";
        // In the first row the invert has just gone through, and the block must still survive
        // this: its own edit doesn't make it stale.
        fresh.editor.dropStale();
        EXPECT_EQ(fresh.editor.hasBlock(), c.stillValid) << "the tick drops a stale block";
    }
}

TEST_F(BlockEditorFixture, TheDraggedHandleKeepsThePointerAndANoOpDragIsTakenBack)
{
    editor.selectUnits(2, 4);
    const auto grip = editor.moveGripBounds().getCentre();
    // The second argument tells whether a stroke is running; with the same point, it alone decides
    // whether the grip is hovered.
    editor.hover(grip, false);
    EXPECT_EQ(editor.hoveredHandle(), moveHandle);
    editor.hover(grip, true);
    EXPECT_EQ(editor.hoveredHandle(), noHandle) << "a running stroke holds the pointer";

    // A press on the grip and a release where it began: the drag changed nothing.
    editor.beginDrag(moveHandle, grip);
    EXPECT_EQ(calls.begun, 1);
    editor.hover({10.0f, 10.0f}, false);
    EXPECT_EQ(editor.hoveredHandle(), moveHandle) << "the dragged handle, wherever the pointer";
    // False means nothing changed, so no store is asked for, though the drag did announce its
    // beginning.
    EXPECT_FALSE(editor.drop(grip));
    EXPECT_FALSE(editor.isDragging());
    EXPECT_EQ(calls.stored, 0);

    // Raised by 20 px (0.2 of the half height): stored once, at the drop, and still valid.
    editor.beginDrag(moveHandle, grip);
    // Screen y grows downwards, so -20 raises the block. Step 3 goes from -0.1 to 0.1 at once,
    // while storing waits for the drop.
    editor.drag(grip.translated(0.0f, -20.0f));
    EXPECT_NEAR(stepValue(drawing, 3), 0.1f, 1.0e-6f);
    EXPECT_FALSE(editor.transform(invertBlock)) << "no edit while the block is dragged";
    EXPECT_EQ(calls.stored, 0);
    EXPECT_TRUE(editor.drop(grip.translated(0.0f, -20.0f)));
    EXPECT_EQ(calls.stored, 1);
    EXPECT_TRUE(editor.hasValidBlock()) << "the block follows its own drag";
    EXPECT_FALSE(editor.cancelDrag()) << "nothing runs";
}

TEST_F(BlockEditorFixture, KeysDeleteNudgeAndLetGoOfTheBlock)
{
    using Key = juce::KeyPress;
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    // JUCE's commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier);
    struct Case
    {
        const char* what;
        Key key;
        bool used;
        float step3After; // -0.1 before
        bool blockAfter;
    };
    // One pixel is 0.01 of the half height, so Up takes step 3 from -0.1 to -0.09 and ten pixels
    // down take it to -0.2. Deleting drops the block along with its values, whereas Esc drops it
    // and leaves the drawing alone.
    const Case cases[] = {
        {"Delete sends it back to tempo", Key(Key::deleteKey), true, 0.0f, false},
        {"Backspace too", Key(Key::backspaceKey), true, 0.0f, false},
        {"Shift+Delete is not used", Key(Key::deleteKey, shift, 0), false, -0.1f, true},
        {"Up nudges by a pixel", Key(Key::upKey), true, -0.09f, true},
        {"Shift+Down by ten", Key(Key::downKey, shift, 0), true, -0.2f, true},
        {"Ctrl+Up is not used", Key(Key::upKey, ctrl, 0), false, -0.1f, true},
        {"Esc lets it go", Key(Key::escapeKey), true, -0.1f, false},
        {"a letter is not used", Key('x'), false, -0.1f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BlockOnDrawing fresh;
        fresh.editor.selectUnits(2, 4);
        EXPECT_EQ(fresh.editor.keyPressed(c.key), c.used);
        EXPECT_NEAR(stepValue(fresh.drawing, 3), c.step3After, 1.0e-6f);
        EXPECT_EQ(fresh.editor.hasBlock(), c.blockAfter);
        // The exact float comparison works because both sides come from the same literal, -0.1f. A
        // used key isn't always a stored one: Esc is used but changes no cell, so it expects 0.
        EXPECT_EQ(fresh.calls.stored, c.step3After != -0.1f ? 1 : 0);
    }

    // Without a block, or while its rectangle is drawn, no key is the block's.
    EXPECT_FALSE(editor.keyPressed(Key(Key::deleteKey)));
    editor.selectUnits(2, 4);
    editor.beginSelecting({100.0f, 100.0f});
    // Esc is left unused even though a block was selected just before, and the selection keeps
    // running, which is why cancelSelecting still finds something to cancel.
    EXPECT_FALSE(editor.keyPressed(Key(Key::escapeKey)));
    EXPECT_TRUE(editor.cancelSelecting());
}
