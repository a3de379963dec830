// PaintCanvas: the keys, the edit menu and clearing the drawing.

#include "canvas/PaintCanvas.h"

#include "canvas/CanvasKeys.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// The whole-drawing items that are the processor's own whole-drawing edits.
struct WholeDrawingEdit
{
    // The menu id by which applyEditMenuResult finds the row again.
    int item;
    int transform; // a QuillstreamProcessor::DrawingTransform
    const char* text;
    // Groups the menu: a true here draws a line below this item.
    bool separatorAfter;
};

// The order of the rows is the order in the menu. buildEditMenu shows them and applyEditMenuResult
// looks a chosen id up here before its switch, so a new row needs no case of its own, but its id
// must differ from the ids in that switch.
constexpr WholeDrawingEdit wholeDrawingEdits[] = {
    {PaintCanvas::reverseDrawingItem, QuillstreamProcessor::reverse, "Reverse", false},
    {PaintCanvas::invertDrawingItem, QuillstreamProcessor::invert, "Invert", true},
    {PaintCanvas::doubleTimeDrawingItem, QuillstreamProcessor::doubleTime, "Double time", false},
    {PaintCanvas::tripleTimeDrawingItem, QuillstreamProcessor::tripleTime, "Triple time", true},
    {PaintCanvas::nudgeLeftItem, QuillstreamProcessor::oneStepEarlier,
     "Nudge left  (one grid step)", false},
    {PaintCanvas::nudgeRightItem, QuillstreamProcessor::oneStepLater,
     "Nudge right  (one grid step)", true},
};

// Shared by the whole-drawing and the block item. Smooth has no row in the table because it runs
// as a block edit over a full selection.
const char* const smoothText = "Smooth  (round every edge)";

// Gives nullptr for an id without a row, which sends applyEditMenuResult on to its switch. The
// pointer leads into the constant table, so it stays good after the call.
const WholeDrawingEdit* findWholeDrawingEdit(int item)
{
    for (const auto& edit : wholeDrawingEdits)
        if (edit.item == item)
            return &edit;
    return nullptr;
}

// Pass the capital letter: the lower-case form is derived from it and both are compared, so 'Z'
// matches key codes 'Z' and 'z', while passing 'z' would match the small one alone. Modifiers are
// left to the caller.
bool isLetter(const juce::KeyPress& key, juce::juce_wchar upperCase)
{
    const int code = key.getKeyCode();
    return code == static_cast<int>(upperCase) ||
           code == static_cast<int>(juce::CharacterFunctions::toLowerCase(upperCase));
}
} // namespace

//==================================================================================================
// Keys

bool PaintCanvas::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;

    // Esc ends what runs: the stroke or drag comes back undone, a selection rectangle closes.
    if (escape && quill::isPlainKey(mods))
    {
        // The first thing found running takes the key, so one Esc ends one thing. With nothing to
        // end, Esc falls through to the block's own keys at the bottom.
        if (strokes.isActive())
        {
            cancelStroke();
            return true;
        }
        if (blocks.isDragging())
        {
            cancelBlockDrag();
            return true;
        }
        if (blocks.cancelSelecting())
            return true;
    }

    // Undo or redo in the middle of a stroke or drag takes back only what runs. Ctrl+Z stops
    // here; Ctrl+Y and Ctrl+Shift+Z travel on to the editor, which redoes.
    if (isEditRunning() && quill::ctrlHeld(mods) && (isLetter(key, 'Z') || isLetter(key, 'Y')))
    {
        // isEditRunning covers a stroke or a block drag, so without an active stroke it is the
        // drag that is taken back.
        if (strokes.isActive())
            cancelStroke();
        else
            cancelBlockDrag();
        return isLetter(key, 'Z') && !mods.isShiftDown();
    }

    // Ctrl+Shift+A and Ctrl+Alt+A are left out here and go on to the block's keys. Ctrl+A itself
    // is used up even when selectAll does nothing, so the parent does not get it.
    if (quill::ctrlHeld(mods) && !mods.isAltDown() && !mods.isShiftDown() && isLetter(key, 'A'))
    {
        selectAll(); // does nothing while something runs
        return true;
    }

    // The block's own keys: delete, nudge, let go.
    return !strokes.isActive() && blocks.keyPressed(key);
}

// Wider than isEditRunning, as a selection rectangle counts too. Hover and wheel ask this one:
// while it holds, the hover stays on outside the plot and the wheel is passed on.
bool PaintCanvas::isPointerBusy() const noexcept
{
    return isEditRunning() || blocks.isSelecting();
}

//==================================================================================================
// The edit menu

juce::PopupMenu PaintCanvas::buildEditMenu() const
{
    // The items are greyed when no cell is further than 1.0e-6 from zero; the absolute value lets
    // a cell of -0.5 count as drawn. The loads can be relaxed because each cell is judged by
    // itself and no other data hangs on their order.
    bool anythingDrawn = false;
    for (const auto& cell : processor.paintCells)
        anythingDrawn = anythingDrawn || std::abs(cell.load(std::memory_order_relaxed)) > 1.0e-6f;

    // Built apart from the main menu because it ends up either as a submenu or copied in line,
    // depending on the block.
    juce::PopupMenu whole;
    for (const auto& edit : wholeDrawingEdits)
    {
        whole.addItem(edit.item, edit.text, anythingDrawn);
        if (edit.separatorAfter)
            whole.addSeparator();
    }
    whole.addItem(smoothDrawingItem, smoothText, anythingDrawn);
    whole.addSeparator();
    whole.addItem(clearItem, "Clear", anythingDrawn);

    juce::PopupMenu menu;
    // The block's items carry no enabled flag: they are added only when there is a valid block to
    // work on.
    const bool block = hasValidBlock();
    if (block)
    {
        menu.addSectionHeader("Edit the block");
        menu.addItem(reverseBlockItem, "Reverse");
        menu.addItem(invertBlockItem, "Invert");
        menu.addSeparator();
        menu.addItem(doubleTimeBlockItem, "Double time");
        menu.addItem(tripleTimeBlockItem, "Triple time");
        menu.addSeparator();
        menu.addItem(smoothBlockItem, smoothText);
        menu.addSeparator();
        menu.addItem(deleteBlockItem, "Delete  (Del)");
        menu.addSeparator();
    }
    menu.addItem(undoItem, "Undo", processor.canUndo());
    menu.addItem(redoItem, "Redo", processor.canRedo());
    menu.addItem(selectAllItem, "Select all  (Ctrl+A)", !isAllSelected());
    menu.addSeparator();

    // With a block the whole-drawing edits step back into a submenu, so that two items named
    // "Reverse" do not stand side by side. Without one they are copied in line, separators
    // included, and keep their ids, so the result is handled the same either way.
    if (block)
    {
        menu.addSubMenu("Edit the whole drawing", whole);
    }
    else
    {
        menu.addSectionHeader("Edit the whole drawing");
        for (juce::PopupMenu::MenuItemIterator items(whole); items.next();)
            menu.addItem(items.getItem());
    }
    return menu;
}

void PaintCanvas::showEditMenu(bool atMouse, juce::Point<int> screenPosition)
{
    auto menu = buildEditMenu();
    // The popup is no child of the canvas, so it has to be given the canvas's look explicitly.
    menu.setLookAndFeel(&getLookAndFeel());

    // The canvas stays the target at the pointer too: the menu takes the editor's scale, and JUCE
    // closes it when the canvas goes.
    auto options = juce::PopupMenu::Options().withTargetComponent(
        atMouse ? static_cast<juce::Component*>(this) : &editButton);
    // Must come after withTargetComponent, which sets the target area to the component's own
    // bounds. This replaces it with one pixel at the pointer, in screen coordinates.
    if (atMouse)
        options = options.withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1});
    // Showing the menu is left to this hook; while it is empty the call has no effect.
    if (presentEditMenu)
        presentEditMenu(menu, options);
}

std::function<void(int)> PaintCanvas::editMenuCallback()
{
    // The menu answers later, when the canvas may be gone. The SafePointer is then null and the
    // result is dropped, where a captured this would dangle.
    return [safeThis = juce::Component::SafePointer<PaintCanvas>(this)](int id)
    {
        if (auto* canvas = safeThis.getComponent())
            canvas->applyEditMenuResult(id);
    };
}

void PaintCanvas::applyEditMenuResult(int id)
{
    if (const auto* edit = findWholeDrawingEdit(id))
    {
        processor.transformDrawing(edit->transform); // fits a pending grid, one undo step
        // The edit changed the heights that the rush room was fitted to.
        analysisPart.requestRushRoomRefit();
        repaint();
        return;
    }

    switch (id)
    {
    case clearItem:
        clearDrawing();
        break;
    case undoItem:
        processor.undo();
        repaint();
        break;
    case redoItem:
        processor.redo();
        repaint();
        break;
    case deleteBlockItem:
        deleteBlock();
        break;
    case reverseBlockItem:
    case invertBlockItem:
    case doubleTimeBlockItem:
    case tripleTimeBlockItem:
        // Turns the menu id into a block transform by its distance from the first. This holds only
        // while the four ids and the four transforms stand in the same order without gaps: an id
        // one above reverseBlockItem gives reverseBlock + 1.
        transformBlock(reverseBlock + (id - reverseBlockItem));
        break;
    case smoothBlockItem:
        transformBlock(smoothBlock);
        break;
    case selectAllItem:
        selectAll();
        // Focus lets the block's keys, such as Del, reach keyPressed right after the choice. JUCE
        // expects a component to be on screen when it takes the focus.
        if (isShowing())
            grabKeyboardFocus();
        break;
    case smoothDrawingItem:
        // Smoothing the whole drawing borrows the block edit: select everything, smooth that
        // block, let it go. The order matters since transformBlock works on the selection, and a
        // block selected before is lost.
        selectAll();
        transformBlock(smoothBlock);
        clearSelection();
        break;
    default:
        break; // dismissed
    }
}

//==================================================================================================
// The drawing

void PaintCanvas::clearDrawing()
{
    // The stroke state and the block are let go before the cells become zero, so neither goes on
    // standing for cells that are no longer there.
    strokes.reset();
    clearSelection();

    processor.clearDrawing(); // every cell 0, both flags false, one undo step
    analysisPart.requestRushRoomRefit();
    repaint();
}
