/*
 * Assembles the menu afresh for the State it is given and maps a chosen id back to a transform
 * number. Both directions read one table, wholeDrawingEdits: wholeDrawingMenu turns its rows into
 * items, and wholeDrawingTransform searches it by id. The Smooth, Clear, block and history items
 * stand outside the table, so their ids give no transform and the caller has to act on them
 * itself.
 */
#include "canvas/CanvasEditMenu.h"

#include "processor/QuillstreamProcessor.h"

namespace quill::editMenu
{
namespace
{
// The whole-drawing items that are the processor's own whole-drawing edits.
struct WholeDrawingEdit
{
    int item;
    int transform; // a QuillstreamProcessor::DrawingTransform
    const char* text;
    bool separatorAfter;
};

// Row order is menu order. A new row both appears in the menu and resolves to its transform, with
// nothing else to change here.
constexpr WholeDrawingEdit wholeDrawingEdits[] = {
    {reverseDrawingItem, QuillstreamProcessor::reverse, "Reverse", false},
    {invertDrawingItem, QuillstreamProcessor::invert, "Invert", true},
    {doubleTimeDrawingItem, QuillstreamProcessor::doubleTime, "Double time", false},
    {tripleTimeDrawingItem, QuillstreamProcessor::tripleTime, "Triple time", true},
    {nudgeLeftItem, QuillstreamProcessor::oneStepEarlier, "Nudge left  (one grid step)", false},
    {nudgeRightItem, QuillstreamProcessor::oneStepLater, "Nudge right  (one grid step)", true},
};

const char* const smoothText = "Smooth  (round every edge)";

juce::PopupMenu wholeDrawingMenu(bool anythingDrawn)
{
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
    return whole;
}

// Adds its items enabled without a test, so it relies on a valid block being there; build() checks
// that first.
void addBlockItems(juce::PopupMenu& menu)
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
} // namespace

juce::PopupMenu build(const State& state)
{
    juce::PopupMenu menu;
    if (state.validBlock)
        addBlockItems(menu);
    menu.addItem(undoItem, "Undo", state.canUndo);
    menu.addItem(redoItem, "Redo", state.canRedo);
    menu.addItem(selectAllItem, "Select all  (Ctrl+A)", !state.allSelected);
    menu.addSeparator();

    const auto whole = wholeDrawingMenu(state.anythingDrawn);
    if (state.validBlock)
    {
        menu.addSubMenu("Edit the whole drawing", whole);
    }
    else
    {
        menu.addSectionHeader("Edit the whole drawing");
        // The same items are copied one by one into the open menu, separators and disabled state
        // included, so both layouts offer the same choices.
        for (juce::PopupMenu::MenuItemIterator items(whole); items.next();)
            menu.addItem(items.getItem());
    }
    return menu;
}

std::optional<int> wholeDrawingTransform(int item)
{
    for (const auto& edit : wholeDrawingEdits)
        if (edit.item == item)
            return edit.transform;
    return std::nullopt;
}
} // namespace quill::editMenu
