#pragma once

#include "canvas/PaintCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuillstreamProcessor;

namespace quill
{
// The large drawing window: a panel with a title bar that floats over the editor's content,
// holding a second canvas on the same drawing with the full tool set (mode row, Grid controls,
// lower strip). It moves by its title bar, sizes by its corner, always inside its parent, and
// closes with the cross or Esc; closing only hides it, so its owner can show it again. Its bounds
// live in the state as "canvasWindowBounds" (the text of a juce::Rectangle<int>).
//
// This form has the canvas, the close cross and the moving and sizing; UNDO, REDO and CLEAR in
// the title bar are not built yet. Created invisible and without bounds: the owner adds it to a
// parent, places it (placeWithin) and shows it. Message thread only.
class CanvasWindow : public juce::Component
{
public:
    explicit CanvasWindow(QuillstreamProcessor& processor);
    ~CanvasWindow() override;

    // Called after the window hid itself (the cross or Esc), when set.
    std::function<void()> onClose;

    // Places the window inside `area` (the parent's coordinates): its stored bounds, or a default
    // centred in the area when none of at least 580 x 300 are stored, shrunk to the area and
    // moved wholly inside it. The window can then be sized between 580 x 300 (or the area, when
    // smaller) and the area.
    void placeWithin(juce::Rectangle<int> area);

    // Stores the bounds in the state when the window is at least 580 x 300; no undo step.
    void saveBounds();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    static constexpr int minimumWidth = 580;
    static constexpr int minimumHeight = 300;

private:
    void close();
    int titleBarHeight() const;

    QuillstreamProcessor& processor;

public:
    // The window's canvas; the editor relays its hovered step to the hero.
    PaintCanvas canvas;

private:
    juce::ShapeButton closeButton;
    juce::ComponentDragger dragger;
    bool dragging = false;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableCornerComponent resizer{this, &constrainer};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CanvasWindow)
};

// Where a drawing window goes inside `area` given the stored bounds (empty or too small for
// none): the stored bounds or the centred default, shrunk to the area and moved inside it.
juce::Rectangle<int> canvasWindowPlacement(juce::Rectangle<int> area, juce::Rectangle<int> stored);
} // namespace quill
