#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The canvas's EDIT menu: its items and what it offers as it opens, and which of the processor's
// whole-drawing edits an item asks for. The canvas opens it (the EDIT button, a right press on the
// plot or the block) and performs the item chosen.
namespace quill::editMenu
{
// The menu's result ids.
enum Item : int
{
    reverseDrawingItem = 1,
    invertDrawingItem = 2,
    doubleTimeDrawingItem = 3,
    tripleTimeDrawingItem = 4,
    nudgeLeftItem = 5,
    nudgeRightItem = 6,
    clearItem = 7,
    undoItem = 8,
    redoItem = 9,
    deleteBlockItem = 10,
    reverseBlockItem = 11,
    invertBlockItem = 12,
    doubleTimeBlockItem = 13,
    tripleTimeBlockItem = 14,
    selectAllItem = 15,
    smoothBlockItem = 16,
    smoothDrawingItem = 17,
};

// What the menu offers depends on, as it opens.
struct State
{
    bool anythingDrawn = false;
    bool validBlock = false;
    bool allSelected = false; // a valid block covers the whole cycle
    bool canUndo = false;
    bool canRedo = false;
};

// The block's items first when there is a valid block, then Undo, Redo and Select all, then the
// whole drawing's items (a submenu with a block, else a section), which need something drawn.
juce::PopupMenu build(const State& state);

// The processor's whole-drawing edit (a QuillstreamProcessor::DrawingTransform) that an item is,
// or none.
std::optional<int> wholeDrawingTransform(int item);
} // namespace quill::editMenu
