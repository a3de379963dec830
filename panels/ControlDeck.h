#pragma once

#include "canvas/PaintCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuillstreamProcessor;

namespace quill
{
// The lower block of the editor, 1100 x 388 design units, shown while the editor is expanded:
// the MOTION, SOUND and OUTPUT module panels with the compact drawing canvas and its pop-out
// button. This form holds the canvas and the pop-out button only; the parameter rows, the shape
// buttons and their notes and locks are not built yet. Message thread only.
class ControlDeck : public juce::Component
{
public:
    explicit ControlDeck(QuillstreamProcessor& processor);
    ~ControlDeck() override;

    // Asked to open the large drawing window (the pop-out button); nothing happens while empty.
    std::function<void()> onOpenLarge;

    // Brings the rows' notes and locks up to date with the parameters and the engine's latest
    // analysis; the editor calls it on every tick while the deck is shown.
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The compact drawing canvas, on the processor's drawing.
    PaintCanvas canvas;

private:
    juce::ShapeButton popOutButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControlDeck)
};
} // namespace quill
