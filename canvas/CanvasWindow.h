#pragma once

#include "canvas/CanvasButtons.h"
#include "canvas/PaintCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuillstreamProcessor;

namespace quill
{
// The large drawing window: a panel floating over the editor's content with its own title bar
// (UNDO and REDO at the left, CLEAR and the close cross at the right) and a second PaintCanvas on
// the same drawing as the deck's, in its full form (the three mode buttons, its own Grid controls,
// the lower strip). The title bar moves it, the corner sizes it, both only inside its parent and
// never below 580 x 300; its bounds live in the state as "canvasWindowBounds", so it reopens where
// the user left it, also after the host reloads the project.
//
// Created invisible; its owner adds it to a parent, places it with placeWithin and shows it. The
// cross and Esc only hide it, so the owner can show the same window again. Message thread only.
class CanvasWindow : public juce::Component, private juce::Timer
{
public:
    explicit CanvasWindow(QuillstreamProcessor& processor);
    ~CanvasWindow() override;

    static constexpr int minimumWidth = 580;
    static constexpr int minimumHeight = 300;

    // Places the window inside `area` (the parent's local bounds): size limits from the area, the
    // stored bounds when they are at least 580 x 300, else a centred default; then shrunk to the
    // area and moved wholly inside it.
    void placeWithin(juce::Rectangle<int> area);
    // Stores the bounds as "canvasWindowBounds" ("x y w h") when at least 580 x 300; no undo.
    void saveBounds();
    // Stores the bounds, hides the window, then calls onClose: what the cross and Esc do.
    void close();

    // Where placeWithin puts a window with these stored bounds (empty when none) in `area`.
    static juce::Rectangle<int> placementFor(juce::Rectangle<int> area,
                                             juce::Rectangle<int> stored);

    // The children's places in a window of w x h.
    struct Layout
    {
        juce::Rectangle<int> close, clear, undo, redo, canvas, corner;
        int titleHeight = 0;
    };
    static Layout layoutFor(int width, int height);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    // The canvas sees each key first; else a plain Esc closes the window.
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    // Called after the window hid itself (cross or Esc) when set.
    std::function<void()> onClose;

private:
    // UNDO and REDO follow the histories, off while a stroke or block drag runs on the canvas.
    void timerCallback() override;
    void updateHistoryButtons();
    // After an undo or redo from the buttons: the canvas repainted, both buttons updated at once.
    void historyStepTaken();

    QuillstreamProcessor& processor;

public:
    // The window's canvas; its owner sets onHoveredStepChanged.
    PaintCanvas canvas;

private:
    juce::TextButton clearButton{"CLEAR"};
    juce::TextButton undoButton{"UNDO"};
    juce::TextButton redoButton{"REDO"};
    CloseCrossButton closeButton{"Close the large drawing"};
    juce::ComponentDragger dragger;
    bool dragging = false;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableCornerComponent resizer{this, &constrainer};

    friend struct CanvasWindowTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CanvasWindow)
};
} // namespace quill
