#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// A draw-mode button of the canvas toolbar ("STEPS", "RAMPS", "FREE"): the deck's canvas has one
// that cycles through the modes, the large window's canvas a row of three.
class ModeButton : public juce::TextButton
{
public:
    ModeButton() = default;
    explicit ModeButton(const juce::String& buttonText) : juce::TextButton(buttonText) {}
};

// One of the three pen buttons (0 straight, 1 arc, 2 S), showing its curve. Clicking toggles it;
// the canvas turns the toggle into the pen (or back to the freehand pencil).
class PenShapeButton : public juce::Button
{
public:
    // The name is also the button's component ID and its accessible title.
    PenShapeButton(int penIndex, const juce::String& name);

    int getPenIndex() const noexcept { return penIndex; }

    // The pen's curve from the lower left to the upper right of a button of that size.
    static juce::Path glyphFor(int penIndex, float width, float height);

protected:
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    int penIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PenShapeButton)
};
} // namespace quill
