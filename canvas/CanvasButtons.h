#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// A draw-mode button of the canvas toolbar ("STEPS", "RAMPS", "FREE"): the deck's canvas has one
// that cycles through the modes, the large window's canvas a row of three. It draws the standard
// text-button face; "FREE" shows a pencil in place of its text.
class ModeButton : public juce::TextButton
{
public:
    ModeButton() = default;
    explicit ModeButton(const juce::String& buttonText) : juce::TextButton(buttonText) {}

    // The pencil of a w x h button: its outline (the body, where the sharpened part meets the body,
    // and the ferrule), to stroke, and its lead, to fill. The tip points to the lower left, the
    // pencil centred on the button.
    struct Pencil
    {
        juce::Path outline;
        juce::Path lead;
    };
    static Pencil pencilFor(float width, float height);

    // Exactly "FREE" (not "free", nor "FREE "): the text a pencil replaces.
    static bool showsPencil(const juce::String& buttonText);

protected:
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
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

// The close button of the large drawing window: an 8 x 8 cross, lit under the pointer.
class CloseCrossButton : public juce::Button
{
public:
    explicit CloseCrossButton(const juce::String& name) : juce::Button(name) {}

    // The cross's two diagonals around the centre of a w x h button.
    static juce::Path crossFor(float width, float height);

protected:
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CloseCrossButton)
};
} // namespace quill
