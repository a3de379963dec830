// PaintCanvas: what it adds to the parts that edit the drawing (the callbacks that store their
// edits, the block's members with the pointer's hover after the block changed under it, no block
// edit while a stroke runs), the keys, the EDIT menu and clearing the drawing.

#include "canvas/PaintCanvas.h"

#include "canvas/CanvasKeys.h"
#include "canvas/StrokeCells.h"
#include "processor/QuillstreamProcessor.h"

#include <cmath>

namespace
{
bool isLetter(const juce::KeyPress& key, juce::juce_wchar upperCase)
{
    const int code = key.getKeyCode();
    return code == static_cast<int>(upperCase) ||
           code == static_cast<int>(juce::CharacterFunctions::toLowerCase(upperCase));
}
} // namespace

//==================================================================================================
// The parts and the drawing

void PaintCanvas::wireEditors()
{
    for (quill::CanvasEditCallbacks* part : {static_cast<quill::CanvasEditCallbacks*>(&strokes),
                                             static_cast<quill::CanvasEditCallbacks*>(&blocks),
                                             static_cast<quill::CanvasEditCallbacks*>(&wheel)})
    {
        part->onRepaint = [this] { repaint(); };
        part->onPointerMoved = [this](juce::Point<float> position) { updateHover(position); };
        part->onEditBegins = [this] { processor.applyPendingGrid(); };
        part->onEditStored = [this] { storeEdit(); };
    }
}

void PaintCanvas::storeEdit()
{
    processor.writeDrawingToState();
    analysisPart.requestRushRoomRefit();
}

MagnetLevels PaintCanvas::buildMagnetLevels() const
{
    const auto snapshot = analysisPart.getAnalysisSnapshot();
    return quill::buildMagnetLevels(snapshot.tempoBpm, snapshot.slowLimitBpm,
                                    snapshot.fastLimitBpm);
}

void PaintCanvas::cancelStroke()
{
    if (strokes.cancel())
        updateHoverAfterCancel();
}

void PaintCanvas::finishOpenEdits()
{
    commitRunScale();
    morphBar.endWheelGesture();
}

//==================================================================================================
// The block: making and dropping it

void PaintCanvas::selectRange(juce::Rectangle<float> area)
{
    blocks.selectRange(area);
}

void PaintCanvas::selectAll()
{
    if (isPointerBusy())
        return;
    blocks.selectAll();
    strokes.reset(); // no click to take back
    updateHover(lastMouse);
}

void PaintCanvas::clearSelection()
{
    blocks.clear();
}

bool PaintCanvas::hasValidBlock() const
{
    return blocks.hasValidBlock();
}

bool PaintCanvas::isAllSelected() const
{
    return blocks.isAllSelected();
}

bool PaintCanvas::hasTimeEdges() const
{
    return blocks.hasTimeEdges();
}

//==================================================================================================
// The block's geometry

juce::Rectangle<float> PaintCanvas::blockBounds() const
{
    return blocks.blockBounds();
}

juce::Rectangle<float> PaintCanvas::moveGripBounds() const
{
    return blocks.moveGripBounds();
}

int PaintCanvas::hitTestBlock(juce::Point<float> point) const
{
    return blocks.hitTest(point);
}

//==================================================================================================
// Block drags and edits

void PaintCanvas::cancelBlockDrag()
{
    if (blocks.cancelDrag())
        updateHoverAfterCancel();
}

bool PaintCanvas::transformBlock(int kind)
{
    return !strokes.isActive() && blocks.transform(kind);
}

bool PaintCanvas::nudgeBlock(float pixels)
{
    return !strokes.isActive() && blocks.nudge(pixels);
}

bool PaintCanvas::deleteBlock()
{
    return !strokes.isActive() && blocks.deleteBlock();
}

bool PaintCanvas::isPointerOnBlockHandle() const
{
    return blocks.hoveredHandle() != 0 && hasValidBlock();
}

//==================================================================================================
// Keys

bool PaintCanvas::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool escape = key.getKeyCode() == juce::KeyPress::escapeKey;

    // Esc ends what runs: the stroke or drag comes back undone, a selection rectangle closes.
    if (escape && quill::isPlainKey(mods))
    {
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
        if (strokes.isActive())
            cancelStroke();
        else
            cancelBlockDrag();
        return isLetter(key, 'Z') && !mods.isShiftDown();
    }

    if (quill::ctrlHeld(mods) && !mods.isAltDown() && !mods.isShiftDown() && isLetter(key, 'A'))
    {
        selectAll(); // does nothing while something runs
        return true;
    }

    // The block's own keys: delete, nudge, let go.
    return !strokes.isActive() && blocks.keyPressed(key);
}

//==================================================================================================
// The edit menu

void PaintCanvas::showEditMenu(bool atMouse, juce::Point<int> screenPosition)
{
    quill::editMenu::State state;
    for (const auto& cell : processor.paintCells)
        state.anythingDrawn =
            state.anythingDrawn || std::abs(cell.load(std::memory_order_relaxed)) > 1.0e-6f;
    state.validBlock = hasValidBlock();
    state.allSelected = isAllSelected();
    state.canUndo = processor.canUndo();
    state.canRedo = processor.canRedo();
    auto menu = quill::editMenu::build(state);
    menu.setLookAndFeel(&getLookAndFeel());

    // The canvas stays the target at the pointer too: the menu takes the editor's scale, and JUCE
    // closes it when the canvas goes.
    auto options = juce::PopupMenu::Options().withTargetComponent(
        atMouse ? static_cast<juce::Component*>(this) : &editButton);
    if (atMouse)
        options = options.withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1});
    if (presentEditMenu)
        presentEditMenu(menu, options, editMenuCallback());
}

std::function<void(int)> PaintCanvas::editMenuCallback()
{
    return [safeThis = juce::Component::SafePointer<PaintCanvas>(this)](int id)
    {
        if (auto* canvas = safeThis.getComponent())
            canvas->applyEditMenuResult(id);
    };
}

void PaintCanvas::applyEditMenuResult(int id)
{
    using namespace quill::editMenu;
    if (const auto transform = wholeDrawingTransform(id))
    {
        processor.transformDrawing(*transform); // fits a pending grid, one undo step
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
        transformBlock(reverseBlock + (id - reverseBlockItem));
        break;
    case smoothBlockItem:
        transformBlock(smoothBlock);
        break;
    case selectAllItem:
        selectAll();
        if (isShowing())
            grabKeyboardFocus();
        break;
    case smoothDrawingItem:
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
    strokes.reset();
    clearSelection();

    processor.clearDrawing(); // every cell 0, both flags false, one undo step
    analysisPart.requestRushRoomRefit();
    repaint();
}
