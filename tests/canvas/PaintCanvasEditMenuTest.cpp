/*
 * Checks the EDIT menu, the keyboard shortcuts and the mode and pen buttons of a PaintCanvas
 * without showing a window. The fixture replaces the canvas's menu presenter with one that records
 * the menu and its callback, so a test can compare the entries as text and then answer with an
 * item id. Edits arrive through that callback, through applyEditMenuResult or through keyPressed,
 * and are judged by the drawing's cells, the selected block and the growth of the undo history.
 * Tests that count undo steps commit their starting drawing first, so that only the edit under
 * test adds to the count.
 */
#include "tests/canvas/CanvasWidgets.h"
#include "tests/canvas/DrawingFixture.h"

#include <functional>
#include <memory>
#include <string>

using namespace canvaskit;
using Point = juce::Point<float>;
namespace editMenu = quill::editMenu;

namespace
{
const juce::ModifierKeys ctrlShift = ctrl.withFlags(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlAlt = ctrl.withFlags(juce::ModifierKeys::altModifier);

// One line per entry: "id text", "(off)" after a disabled item, "# text" for a section header,
// "> text" for a submenu, "---" for a separator.
std::vector<std::string> describe(const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();)
    {
        const auto& item = items.getItem();
        std::string line;
        if (item.isSeparator)
            line = "---";
        else if (item.isSectionHeader)
            line = "# " + item.text.toStdString();
        else if (item.subMenu != nullptr)
            line = "> " + item.text.toStdString();
        else
            line = std::to_string(item.itemID) + " " + item.text.toStdString();
        // Separators and headers cannot be chosen, so their enabled flag is left out of the text.
        // A disabled submenu does get the suffix.
        if (!item.isSeparator && !item.isSectionHeader && !item.isEnabled)
            line += " (off)";
        lines.push_back(line);
    }
    return lines;
}

// Returns the submenu of the first item with this text, or null if no item matches or the match is
// a plain item. The pointer belongs to the menu passed in and is valid only as long as that menu
// is.
const juce::PopupMenu* subMenu(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();)
        if (items.getItem().text == text)
            return items.getItem().subMenu.get();
    return nullptr;
}

// The whole drawing's items, each with " (off)" when nothing is drawn.
std::vector<std::string> wholeDrawingItems(bool enabled)
{
    const std::string off = enabled ? "" : " (off)";
    return {"1 Reverse" + off,
            "2 Invert" + off,
            "---",
            "3 Double time" + off,
            "4 Triple time" + off,
            "---",
            "5 Nudge left  (one grid step)" + off,
            "6 Nudge right  (one grid step)" + off,
            "---",
            "17 Smooth  (round every edge)" + off,
            "---",
            "7 Clear" + off};
}

std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Reads the cells one by one, so two processors can be compared for exact equality, not just step
// by step within a tolerance.
std::vector<float> cellsOf(const QuillstreamProcessor& processor)
{
    std::vector<float> cells;
    for (int i = 0; i < drawingCellCount; ++i)
        cells.push_back(processor.getPaintCell(i));
    return cells;
}

// The values are distinct, non-zero and not symmetric, so a reversed, inverted or cleared drawing
// cannot pass for the original.
const std::vector<float> eightSteps{0.1f, 0.2f, -0.3f, 0.4f, 0.5f, -0.6f, 0.7f, 0.8f};

// The canvas's EDIT menu seen without a display: what a click on EDIT opens, and where its result
// goes.
struct EditMenuFixture : DrawingFixture
{
    EditMenuFixture() { canvas.presentEditMenu = recorder(shown, result); }

    // Static, and given its targets as arguments, so that a second canvas can record into
    // variables of its own. The returned function holds references to both targets, which must
    // outlive any click on that canvas's EDIT button.
    static std::function<void(juce::PopupMenu&, const juce::PopupMenu::Options&,
                              std::function<void(int)>)>
    recorder(juce::PopupMenu& menu, std::function<void(int)>& onResult)
    {
        return [&menu, &onResult](juce::PopupMenu& opened, const juce::PopupMenu::Options&,
                                  std::function<void(int)> callback)
        {
            // A copy, so the entries can still be read after the call that opened the menu has
            // returned.
            menu = opened;
            onResult = std::move(callback);
        };
    }

    // Clicks EDIT and returns the recorded menu. The reference is to the shared member, which the
    // next call overwrites; copy it to keep it longer.
    const juce::PopupMenu& openMenu()
    {
        // Emptied first, so that a click that opens nothing cannot be taken for the menu of an
        // earlier call.
        shown = {};
        result = nullptr;
        click(canvaswidgets::editButton(canvas));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(result != nullptr) << "EDIT opened no menu";
        return shown;
    }

    const BlockSelection& block() { return canvas.blockEditor().selection(); }
    // Hands the key straight to the canvas, so no keyboard focus is needed. True means the canvas
    // used the key; false leaves it to the component's owner.
    bool press(int keyCode, juce::ModifierKeys mods = {})
    {
        return canvas.keyPressed(juce::KeyPress(keyCode, mods, 0));
    }

    juce::PopupMenu shown;
    std::function<void(int)> result;
};
} // namespace

//==================================================================================================
// The menu

TEST_F(EditMenuFixture, AnEmptyPlotOffersOnlyUndoRedoAndSelectAll)
{
    EXPECT_EQ(describe(openMenu()),
              joined({"8 Undo (off)", "9 Redo (off)", "15 Select all  (Ctrl+A)", "---",
                      "# Edit the whole drawing"},
                     wholeDrawingItems(false)));
}

TEST_F(EditMenuFixture, ABlockPutsItsItemsFirstAndTheWholeDrawingInASubmenu)
{
    drawSteps(processor, eightSteps);
    commitDrawing();
    // The rectangle spans x 180 to 280. The plot starts at x = 48 and its 8 steps are 64 px wide,
    // so it touches step 2 (176 to 240) and step 3 (240 to 304).
    canvas.selectRange({180, 0, 100, 0});
    ASSERT_TRUE(canvas.hasValidBlock());

    // Copied, since the pointer to the submenu taken below must not depend on the member that the
    // next openMenu clears.
    const auto menu = openMenu();
    EXPECT_EQ(describe(menu),
              (std::vector<std::string>{"# Edit the block", "11 Reverse", "12 Invert", "---",
                                        "13 Double time", "14 Triple time", "---",
                                        "16 Smooth  (round every edge)", "---", "10 Delete  (Del)",
                                        "---", "8 Undo", "9 Redo (off)", "15 Select all  (Ctrl+A)",
                                        "---", "> Edit the whole drawing"}));
    const auto* whole = subMenu(menu, "Edit the whole drawing");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(describe(*whole), wholeDrawingItems(true));

    // A block that went stale is no block.
    canvas.setDrawMode(freeMode);
    // The block remembers the mode it was made in, so changing the mode makes it invalid. The menu
    // then starts with Undo instead of the header for the block.
    EXPECT_EQ(describe(openMenu()).front(), "8 Undo");
}

TEST_F(EditMenuFixture, SelectAllIsOffOnceTheBlockCoversTheCycle)
{
    drawSteps(processor, eightSteps);
    for (const int mode : {stepsMode, rampsMode, freeMode})
    {
        SCOPED_TRACE(mode);
        canvas.setDrawMode(mode);
        // Covers only part of the cycle in each mode: steps 0 to 2 in STEPS, for example, and the
        // grid points 1 and 2 in RAMPS.
        canvas.selectRange({100, 0, 100, 0});
        ASSERT_TRUE(canvas.hasValidBlock());
        // With a valid block, ten lines of block items and separators come first, then a
        // separator, Undo and Redo, which puts "Select all" at index 13.
        EXPECT_EQ(describe(openMenu())[13], "15 Select all  (Ctrl+A)");
        canvas.selectAll();
        EXPECT_EQ(describe(openMenu())[13], "15 Select all  (Ctrl+A) (off)");
    }
    // A Ctrl-drag across the whole plot covers it too.
    canvas.selectRange({40, 0, 560, 0});
    // The rectangle runs from x = 40 to 600, past both ends of the plot, and the block is cut to
    // the cycle.
    EXPECT_EQ(describe(openMenu())[13], "15 Select all  (Ctrl+A) (off)");
}

TEST_F(EditMenuFixture, UndoAndRedoFollowTheHistories)
{
    drawSteps(processor, eightSteps);
    commitDrawing();
    canvas.applyEditMenuResult(editMenu::invertDrawingItem);
    // Opens the menu anew at each call, because the entries show the state at the time of the
    // click.
    const auto lines = [this] { return describe(openMenu()); };
    EXPECT_EQ(lines()[0], "8 Undo");
    EXPECT_EQ(lines()[1], "9 Redo (off)");

    canvas.applyEditMenuResult(editMenu::undoItem);
    expectSteps(eightSteps);
    EXPECT_EQ(lines()[1], "9 Redo");
    canvas.applyEditMenuResult(editMenu::redoItem);
    EXPECT_NEAR(cell(0), -0.1f, 1.0e-6f);
    EXPECT_EQ(lines()[1], "9 Redo (off)");
}

TEST_F(EditMenuFixture, WholeDrawingItemsEditTheCyclesCellsAsOneUndoStepEach)
{
    // Cell i holds a value that tells every cell apart.
    const auto original = [](int i) { return static_cast<float>(i % 384) / 384.0f - 0.5f; };
    struct Case
    {
        int item;
        std::function<float(int)> expected;
    };
    // Each function names the source of cell i. Double time reads cell 2i, wrapped: cell 400 takes
    // cell 32. A nudge moves by one grid step, 768 / 8 = 96 cells. The right nudge adds 768 before
    // subtracting, because % of a negative number is negative in C++: cell 0 takes cell 672.
    const Case cases[] = {
        {editMenu::reverseDrawingItem, [&](int i) { return original(767 - i); }},
        {editMenu::invertDrawingItem, [&](int i) { return -original(i); }},
        {editMenu::doubleTimeDrawingItem, [&](int i) { return original((2 * i) % 768); }},
        {editMenu::tripleTimeDrawingItem, [&](int i) { return original((3 * i) % 768); }},
        {editMenu::nudgeLeftItem, [&](int i) { return original((i + 96) % 768); }},
        {editMenu::nudgeRightItem, [&](int i) { return original((i + 768 - 96) % 768); }},
        {editMenu::clearItem, [](int) { return 0.0f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        // Redrawn and committed for each case, so no item works on the result of the one before.
        // The values run from -0.5 to just under 0.5 and start over at cell 384.
        drawCells(processor, original);
        commitDrawing();
        const auto before = undoSteps();

        canvas.applyEditMenuResult(c.item);
        for (int i = 0; i < drawingCellCount; ++i)
            ASSERT_NEAR(cell(i), c.expected(i), 1.0e-6f) << "cell " << i;
        EXPECT_EQ(undoSteps(), before + 1);
        EXPECT_TRUE(paint().isValid());
    }
}

TEST_F(EditMenuFixture, BlockItemsAreTheBlockEdits)
{
    // Each item on one canvas against the edit it names on a twin.
    struct Case
    {
        int item;
        std::function<void(PaintCanvas&)> edit;
    };
    const Case cases[] = {
        {editMenu::reverseBlockItem, [](PaintCanvas& c) { c.transformBlock(reverseBlock); }},
        {editMenu::invertBlockItem, [](PaintCanvas& c) { c.transformBlock(invertBlock); }},
        {editMenu::doubleTimeBlockItem, [](PaintCanvas& c) { c.transformBlock(doubleBlockTime); }},
        {editMenu::tripleTimeBlockItem, [](PaintCanvas& c) { c.transformBlock(tripleBlockTime); }},
        {editMenu::smoothBlockItem, [](PaintCanvas& c) { c.transformBlock(smoothBlock); }},
        {editMenu::deleteBlockItem, [](PaintCanvas& c) { c.deleteBlock(); }},
        {editMenu::selectAllItem, [](PaintCanvas& c) { c.selectAll(); }},
        {editMenu::smoothDrawingItem,
         [](PaintCanvas& c)
         {
             // transformBlock needs a block, so the whole cycle is selected first and the
             // selection cleared last. The menu item must likewise drop the block that was
             // selected before it.
             c.selectAll();
             c.transformBlock(smoothBlock);
             c.clearSelection();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        QuillstreamProcessor twinProcessor;
        PaintCanvas twin(twinProcessor);
        // Blocks are selected in pixels, so both canvases need the same size for the same
        // rectangle to give the same steps.
        twin.setSize(canvas.getWidth(), canvas.getHeight());
        // A tick can drop a block that no longer matches; without the timer the twin changes only
        // through the calls made here.
        twin.stopTimer();
        for (auto* target : {&processor, &twinProcessor})
        {
            drawSteps(*target, eightSteps);
            target->writeDrawingToState();
            target->commitUndoStep();
        }
        // x 180 to 310 touches steps 2 to 4, an odd number of steps.
        canvas.selectRange({180, 0, 130, 0});
        twin.selectRange({180, 0, 130, 0});
        const auto before = undoSteps();
        const auto twinBefore = twinProcessor.undoStack.size();

        canvas.applyEditMenuResult(c.item);
        c.edit(twin);
        EXPECT_EQ(cellsOf(processor), cellsOf(twinProcessor));
        // Compares the growth and not the sizes: the fixture's history goes on from case to case,
        // while the twin starts afresh in each.
        EXPECT_EQ(undoSteps() - before, twinProcessor.undoStack.size() - twinBefore);
        EXPECT_EQ(canvas.hasValidBlock(), twin.hasValidBlock());
        EXPECT_EQ(block().startStep, twin.blockEditor().selection().startStep);
        EXPECT_EQ(block().endStep, twin.blockEditor().selection().endStep);
        canvas.clearSelection();
    }
    // The smoothing of the whole drawing left no block.
    EXPECT_FALSE(canvas.hasValidBlock());
}

TEST_F(EditMenuFixture, BlockItemsWithoutABlockAndDismissalsDoNothing)
{
    drawSteps(processor, eightSteps);
    commitDrawing();
    const auto before = undoSteps();
    // 0 is what JUCE reports for a menu closed without a choice. 10 to 14 and 16 are the block
    // items, which need a block; 18 and -1 belong to no entry. 15, Select all, is left out because
    // it works without a block.
    for (const int item : {0, 10, 11, 12, 13, 14, 16, 18, -1})
    {
        SCOPED_TRACE(item);
        canvas.applyEditMenuResult(item);
        expectSteps(eightSteps);
        EXPECT_EQ(undoSteps(), before);
    }
}

TEST_F(EditMenuFixture, AResultForACanvasThatIsGoneIsDropped)
{
    drawSteps(processor, eightSteps);
    commitDrawing();
    const auto before = undoSteps();

    // Shares the fixture's processor, which outlives it, so a Clear that still got through would
    // show in the cells.
    auto doomed = std::make_unique<PaintCanvas>(processor);
    doomed->stopTimer();
    juce::PopupMenu doomedMenu;
    std::function<void(int)> callback;
    doomed->presentEditMenu = recorder(doomedMenu, callback);
    click(canvaswidgets::editButton(*doomed));
    ASSERT_TRUE(callback != nullptr);
    doomed.reset();
    callback(editMenu::clearItem);
    expectSteps(eightSteps);
    EXPECT_EQ(undoSteps(), before);

    // While the canvas lives, the same callback acts.
    openMenu();
    result(editMenu::clearItem);
    expectSteps(std::vector<float>(8, 0.0f));
}

//==================================================================================================
// Keys

TEST_F(EditMenuFixture, KeysUndoOnlyTheStrokeOrDragInProgress)
{
    drawSteps(processor, eightSteps);
    commitDrawing();
    const auto before = undoSteps();
    struct Case
    {
        const char* what;
        bool drag; // a block drag, else a stroke
        int key;
        juce::ModifierKeys mods;
        bool used;
    };
    // Ctrl+Y and Ctrl+Shift+Z also cancel what is in progress but report false, so the key can
    // still reach the owner. Ctrl+Z and Esc are used up by the cancel.
    const Case cases[] = {
        {"Ctrl+Z mid-stroke", false, 'Z', ctrl, true},
        {"ctrl+z mid-stroke", false, 'z', ctrl, true},
        {"Ctrl+Y mid-stroke", false, 'Y', ctrl, false},
        {"Ctrl+Shift+Z mid-stroke", false, 'Z', ctrlShift, false},
        {"Esc mid-stroke", false, juce::KeyPress::escapeKey, none, true},
        {"Ctrl+Y mid-drag", true, 'Y', ctrl, false},
        {"Ctrl+Z mid-drag", true, 'Z', ctrl, true},
        {"Esc mid-drag", true, juce::KeyPress::escapeKey, none, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.drag)
        {
            canvas.selectRange({180, 0, 100, 0});
            const auto grip = canvas.moveGripBounds().getCentre();
            pointer.down(grip);
            // 40 px down is -0.4 on the 200 px plot, so steps 2 and 3 go from -0.3 and 0.4 to -0.7
            // and 0 before the key puts them back.
            pointer.drag(grip + Point{0, 40});
            ASSERT_NE(canvas.interactionState().blockDragKind, 0);
        }
        else
        {
            pointer.down({100, 60});
            pointer.drag({300, 200});
            ASSERT_TRUE(canvas.interactionState().strokeActive);
        }

        EXPECT_EQ(press(c.key, c.mods), c.used);
        EXPECT_FALSE(canvas.interactionState().strokeActive);
        EXPECT_EQ(canvas.interactionState().blockDragKind, 0);
        expectSteps(eightSteps);
        EXPECT_EQ(undoSteps(), before); // the history is untouched
        pointer.up({300, 200});         // the release after a cancel stores nothing
        EXPECT_EQ(undoSteps(), before);
        // A press beside a block only drops it, so a block left over here would keep a following
        // stroke case from drawing.
        canvas.clearSelection();
    }
}

TEST_F(EditMenuFixture, KeysActOnTheBlock)
{
    struct Case
    {
        const char* what;
        int key;
        juce::ModifierKeys mods;
        bool used;
        std::vector<float> steps; // after the key
        bool blockAfter;
    };
    const std::vector<float> start{0, 0, 0.5f, -0.3f, 0, 0, 0, 0};
    // The plot's 200 px span -1 to 1, so 1 px is 0.01 and 10 px are 0.1. Modifiers count:
    // Shift+Delete, Ctrl+Up and Shift+Esc are not used and change nothing. Esc drops the block but
    // keeps its values, and Ctrl+A widens it to the whole cycle.
    const Case cases[] = {
        {"Delete", juce::KeyPress::deleteKey, none, true, {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"Backspace", juce::KeyPress::backspaceKey, none, true, {0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"Shift+Delete", juce::KeyPress::deleteKey, shift, false, start, true},
        {"Ctrl+Backspace", juce::KeyPress::backspaceKey, ctrl, false, start, true},
        {"Up: 1 px", juce::KeyPress::upKey, none, true, {0, 0, 0.51f, -0.29f, 0, 0, 0, 0}, true},
        {"Shift+Up: 10 px",
         juce::KeyPress::upKey,
         shift,
         true,
         {0, 0, 0.6f, -0.2f, 0, 0, 0, 0},
         true},
        {"Down: 1 px",
         juce::KeyPress::downKey,
         none,
         true,
         {0, 0, 0.49f, -0.31f, 0, 0, 0, 0},
         true},
        {"Shift+Down: 10 px",
         juce::KeyPress::downKey,
         shift,
         true,
         {0, 0, 0.4f, -0.4f, 0, 0, 0, 0},
         true},
        {"Ctrl+Up", juce::KeyPress::upKey, ctrl, false, start, true},
        {"Alt+Down", juce::KeyPress::downKey, alt, false, start, true},
        {"Esc", juce::KeyPress::escapeKey, none, true, start, false},
        {"Shift+Esc", juce::KeyPress::escapeKey, shift, false, start, true},
        {"Ctrl+A", 'A', ctrl, true, start, true},
        {"a letter", 'Q', none, false, start, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        drawSteps(processor, start);
        commitDrawing();
        const auto before = undoSteps();
        canvas.selectRange({180, 0, 100, 0});

        EXPECT_EQ(press(c.key, c.mods), c.used);
        expectSteps(c.steps);
        EXPECT_EQ(canvas.hasValidBlock(), c.blockAfter);
        // Only a key that changes the values stores an undo step; selecting or dropping a block
        // does not.
        EXPECT_EQ(undoSteps(), before + (c.steps != start ? 1 : 0));
        canvas.clearSelection();
    }
}

TEST_F(EditMenuFixture, WithoutABlockOnlyCtrlAIsUsed)
{
    drawSteps(processor, eightSteps);
    for (const auto& [key, mods] : {std::pair{juce::KeyPress::deleteKey, none},
                                    {juce::KeyPress::backspaceKey, none},
                                    {juce::KeyPress::upKey, none},
                                    {juce::KeyPress::downKey, shift},
                                    {juce::KeyPress::escapeKey, none}})
    {
        SCOPED_TRACE(key);
        EXPECT_FALSE(press(key, mods));
    }
    expectSteps(eightSteps);

    EXPECT_TRUE(press('a', ctrl));
    EXPECT_TRUE(canvas.isAllSelected());
    EXPECT_FALSE(press('A', ctrlShift)); // not Select all
    EXPECT_FALSE(press('A', ctrlAlt));

    // Mid-stroke Ctrl+A is used and selects nothing; the stroke goes on.
    canvas.clearSelection();
    pointer.down({100, 60});
    // The key counts as used even though it selects nothing here, so it is not passed on during a
    // stroke.
    EXPECT_TRUE(press('A', ctrl));
    EXPECT_TRUE(canvas.interactionState().strokeActive);
    EXPECT_EQ(block().startStep, -1);
    EXPECT_FALSE(press(juce::KeyPress::deleteKey)); // nothing acts on a block mid-stroke
    pointer.up({100, 60});
}

TEST_F(EditMenuFixture, EscClosesASelectionRectangleWithoutABlock)
{
    drawSteps(processor, eightSteps);
    pointer.down({100, 60}, ctrl);
    pointer.drag({300, 60}, ctrl);
    ASSERT_TRUE(canvas.blockEditor().isSelecting());
    // No release has been sent, so it is Esc alone that ends the selecting.
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_FALSE(canvas.blockEditor().isSelecting());
    EXPECT_EQ(block().startStep, -1);
    EXPECT_FALSE(press(juce::KeyPress::escapeKey)); // nothing left: the owner's
}

//==================================================================================================
// Buttons

TEST_F(EditMenuFixture, TheWindowsModeRowAndTheDrawButtonSetModeAndPen)
{
    canvas.useModeRow();
    for (const int mode : {freeMode, rampsMode, stepsMode})
    {
        click(canvaswidgets::modeButton(canvas, mode));
        EXPECT_EQ(canvas.getDrawMode(), mode);
        // The buttons are numbered by mode, and exactly the one just clicked may be lit.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(canvaswidgets::modeButton(canvas, k).getToggleState(), k == mode);
    }

    click(canvaswidgets::penButton(canvas, 1));
    EXPECT_EQ(canvas.getPenShape(), arcPen);
    // The DRAW button goes back to the freehand pencil, and the pen chosen before must lose its
    // lit state.
    click(canvaswidgets::drawButton(canvas));
    EXPECT_EQ(canvas.getPenShape(), freehandPencil);
    EXPECT_FALSE(canvaswidgets::penButton(canvas, 1).getToggleState());
    EXPECT_TRUE(canvaswidgets::drawButton(canvas).getToggleState());
}
