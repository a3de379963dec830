/*
 * Places, lays out and moves the floating panel around the large drawing, and runs its buttons and
 * keys. placeWithin reads the stored bounds and sets the window's size, which leads to resized and
 * so to the children's places. From then on a resize, the end of a press on the panel and a close
 * each write the bounds back through the processor. Undo and redo go to the processor, clearing
 * goes to the canvas, and a timer polls the histories so that edits made elsewhere reach the
 * buttons too.
 */
#include "canvas/CanvasWindow.h"

#include "look/ComponentProperties.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr int titleBarHeight = 28;
constexpr int historyIntervalMs = 100;
constexpr float windowCornerSize = 4.0f;
// More than any window: the constrainer then keeps the whole window inside its parent.
constexpr int wholeWindowOnScreen = (1 << 30) - 1;

const char* const windowHelp = "The drawing, large: the same drawing as the deck's. Drag the "
                               "title bar to move it, the corner to size it. Esc or the x closes "
                               "it.";

void setUpButton(juce::Button& button, const juce::String& title, const juce::String& tooltip,
                 const juce::String& help)
{
    button.setTitle(title);
    button.setTooltip(tooltip);
    button.getProperties().set(properties::helpText, help);
}
} // namespace

// Leaves the window without a size: nothing is laid out or stored until it is given bounds.
CanvasWindow::CanvasWindow(QuillstreamProcessor& p) : processor(p), canvas(p)
{
    setName("The drawing, large");
    setTitle("The drawing, large");
    getProperties().set(properties::helpText, windowHelp);

    addAndMakeVisible(canvas);
    canvas.useModeRow();
    canvas.showGridControls();
    canvas.showLowerStrip();

    const juce::String undoTip = "Undo the last edit (Ctrl+Z).";
    setUpButton(undoButton, "Undo the last edit", undoTip, undoTip);
    undoButton.onClick = [this]
    {
        processor.undo();
        historyStepTaken();
    };
    const juce::String redoTip = "Redo the last edit (Ctrl+Shift+Z).";
    setUpButton(redoButton, "Redo the last edit", redoTip, redoTip);
    redoButton.onClick = [this]
    {
        processor.redo();
        historyStepTaken();
    };
    const juce::String clearTip = "Flatten the drawing back to tempo. Undo brings it back.";
    setUpButton(clearButton, "Clear the drawing", clearTip, clearTip);
    // No historyStepTaken here: UNDO and REDO catch up at the next timer tick, about 100 ms later.
    clearButton.onClick = [this] { canvas.clearDrawing(); };
    setUpButton(closeButton, "Close the large drawing", {}, "Close the large drawing (Esc).");
    closeButton.onClick = [this] { close(); };

    addAndMakeVisible(undoButton);
    addAndMakeVisible(redoButton);
    addAndMakeVisible(clearButton);
    addAndMakeVisible(closeButton);

    // Holds until placeWithin sets limits fitted to the parent's area.
    constrainer.setMinimumSize(minimumWidth, minimumHeight);
    constrainer.setMinimumOnscreenAmounts(wholeWindowOnScreen, wholeWindowOnScreen,
                                          wholeWindowOnScreen, wholeWindowOnScreen);

    addAndMakeVisible(resizer);
    setWantsKeyboardFocus(true);

    updateHistoryButtons();
    startTimer(historyIntervalMs);
}

CanvasWindow::~CanvasWindow()
{
    // The callback reads the canvas and the processor, so the ticks end before any member is
    // destroyed.
    stopTimer();
}

//==================================================================================================
// Placing

juce::Rectangle<int> CanvasWindow::placementFor(juce::Rectangle<int> area,
                                                juce::Rectangle<int> stored)
{
    auto bounds = stored;
    // One side under its minimum discards the whole rectangle, its position included.
    if (bounds.getWidth() < minimumWidth || bounds.getHeight() < minimumHeight)
    {
        // For an area of 1000 x 700 at 0, 0: w is 780, h is the smaller of 406 and 660, so 406,
        // and the window is centred at 110, 147.
        const int w = std::max(minimumWidth, juce::roundToInt(0.78 * area.getWidth()));
        const int h =
            std::max(minimumHeight, std::min(juce::roundToInt(0.52 * w), area.getHeight() - 40));
        bounds = {area.getX() + area.getWidth() / 2 - w / 2,
                  area.getY() + area.getHeight() / 2 - h / 2, w, h};
    }

    // The area wins over the minimums: in one 500 px wide the window is 500 px wide, not 580.
    const int w = std::min(bounds.getWidth(), area.getWidth());
    const int h = std::min(bounds.getHeight(), area.getHeight());
    // A window hanging over the right edge slides left until it fits: 780 px wide at x = 400 in an
    // area of 1000 moves to x = 220. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp requires.
    const int x =
        std::clamp(bounds.getX(), area.getX(), std::max(area.getX(), area.getRight() - w));
    const int y =
        std::clamp(bounds.getY(), area.getY(), std::max(area.getY(), area.getBottom() - h));
    return {x, y, w, h};
}

void CanvasWindow::placeWithin(juce::Rectangle<int> area)
{
    // A parent smaller than the minimum lowers the minimum to its own size, so that the least size
    // never exceeds the greatest one passed below.
    const int leastWidth = std::max(0, std::min(minimumWidth, area.getWidth()));
    const int leastHeight = std::max(0, std::min(minimumHeight, area.getHeight()));
    constrainer.setSizeLimits(leastWidth, leastHeight, std::max(leastWidth, area.getWidth()),
                              std::max(leastHeight, area.getHeight()));

    const auto stored = juce::Rectangle<int>::fromString(
        processor.getEditorSetting(canvasWindowBoundsKey).toString());
    // setBounds does not go through the constrainer, which serves only the dragger and the corner,
    // so placementFor does its own clamping.
    setBounds(placementFor(area, stored)); // a new size lays out and stores the bounds
}

void CanvasWindow::saveBounds()
{
    // A window squeezed under the minimum by a small parent is not stored, so bounds saved earlier
    // outlast it.
    if (getWidth() >= minimumWidth && getHeight() >= minimumHeight)
        processor.setEditorSetting(canvasWindowBoundsKey, getBounds().toString());
}

void CanvasWindow::close()
{
    saveBounds();
    setVisible(false);
    if (onClose)
        onClose();
}

//==================================================================================================
// Layout and painting

CanvasWindow::Layout CanvasWindow::layoutFor(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    Layout layout;
    const int t = std::min(h, titleBarHeight);
    layout.titleHeight = t;

    // Slots are cut from the right edge first, then from the left, each limited to the width still
    // free, so in a narrow window they shrink to nothing instead of overlapping. At 780 px wide
    // the cross has 752 to 780, CLEAR 688 to 752, UNDO 6 to 54 and REDO 54 to 102, before the
    // insets.
    const int cross = std::min(w, titleBarHeight);
    layout.close = juce::Rectangle<int>{w - cross, 0, cross, cross}.reduced(4);
    const int beforeCross = w - cross;

    const int clearSlot = std::min(beforeCross, 64);
    layout.clear = juce::Rectangle<int>{beforeCross - clearSlot, 0, clearSlot, t}.reduced(3, 5);
    const int beforeClear = beforeCross - clearSlot;

    const int margin = std::min(beforeClear, 6);
    const int undoSlot = std::min(beforeClear - margin, 48);
    const int redoSlot = std::min(beforeClear - margin - undoSlot, 48);
    layout.undo = juce::Rectangle<int>{margin, 0, undoSlot, t}.reduced(2, 5);
    layout.redo = juce::Rectangle<int>{margin + undoSlot, 0, redoSlot, t}.reduced(2, 5);

    // The canvas ends 14 px above the window's bottom (34 + h - 48), just where the corner's
    // square begins.
    layout.canvas = {8, 34, std::max(0, w - 16), std::max(0, h - 48)};
    layout.corner = {w - 14, h - 14, 14, 14};
    return layout;
}

void CanvasWindow::resized()
{
    const auto layout = layoutFor(getWidth(), getHeight());
    closeButton.setBounds(layout.close);
    clearButton.setBounds(layout.clear);
    undoButton.setBounds(layout.undo);
    redoButton.setBounds(layout.redo);
    canvas.setBounds(layout.canvas);
    resizer.setBounds(layout.corner);
    resizer.toFront(false); // above the canvas
    // Covers sizing by the corner, whose mouse events go to the resizer and not to this window's
    // mouseUp.
    saveBounds();
}

void CanvasWindow::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto t = static_cast<float>(std::min(getHeight(), titleBarHeight));

    g.setColour(palette::background);
    g.fillRoundedRectangle({0.0f, 0.0f, w, h}, windowCornerSize);

    // Only the title bar's top corners are rounded.
    g.setColour(palette::outline.brighter(0.25f));
    g.fillRoundedRectangle({0.0f, 0.0f, w, t}, windowCornerSize);
    g.fillRect(juce::Rectangle<float>{0.0f, t / 2.0f, w, t - t / 2.0f});

    g.setColour(palette::frost);
    // The title starts 8 px after REDO's slot, which ends at 102, and stops 6 px before CLEAR's,
    // which starts at w - 92. Changing a slot's width in layoutFor means changing these numbers
    // too.
    drawTrackedText(g, "DRAW YOUR MOTION", {110.0f, 0.0f, std::max(w - 208.0f, 0.0f), t},
                    TextStyle{12.0f, 2.3f, false}, juce::Justification::centred);

    g.setColour(palette::hairline);
    g.drawRoundedRectangle({0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f)},
                           windowCornerSize, 1.0f);
}

//==================================================================================================
// Moving and keys

void CanvasWindow::mouseDown(const juce::MouseEvent& e)
{
    const int t = std::min(getHeight(), titleBarHeight);
    if (e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < t)
    {
        // Only a press in the title bar sets this, so a drag begun on the border around the canvas
        // moves nothing.
        dragging = true;
        dragger.startDraggingComponent(this, e);
    }
    // Takes the keyboard focus as well, so that Esc reaches keyPressed.
    toFront(true);
}

void CanvasWindow::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging)
        dragger.dragComponent(this, e, &constrainer);
}

void CanvasWindow::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    // A move without a change of size does not run resized, so the new position is stored here.
    saveBounds();
}

bool CanvasWindow::keyPressed(const juce::KeyPress& key)
{
    if (canvas.keyPressed(key))
        return true;
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() &&
        !mods.isCommandDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        close();
        return true;
    }
    // An unused key is passed on to the parent component.
    return false;
}

//==================================================================================================
// The histories

void CanvasWindow::timerCallback()
{
    updateHistoryButtons();
}

void CanvasWindow::historyStepTaken()
{
    canvas.repaint();
    updateHistoryButtons();
}

void CanvasWindow::updateHistoryButtons()
{
    // During a running edit both buttons are off, so a history step cannot change the drawing
    // under the stroke or block drag.
    const bool idle = !canvas.isEditRunning();
    undoButton.setEnabled(idle && processor.canUndo());
    redoButton.setEnabled(idle && processor.canRedo());
}
} // namespace quill
