#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quill
{
// One titled module of the control deck (MOTION, SOUND, OUTPUT): a shaded, etched plate with its
// title and a one-line subtitle over a divider. The panel lays nothing out: its owner places the
// panel's children in the panel's coordinates, under the 58 px that the title takes. The plate
// itself takes no clicks; its children do. Message thread only.
//
// The plate is drawn once per size and scale and kept in device pixels, so a repaint costs a copy
// rather than its gradients: its opaque inside as an opaque picture (a straight copy, no blend;
// about 0.6 MB for the MOTION panel at scale 1) and the band around it with its rounded corners as
// four strips with alpha.
class ModulePanel : public juce::Component
{
public:
    ModulePanel(juce::String titleText, juce::String subtitleText);

    // Draws the plate from a picture of it kept at the scale it was last painted at: the plate's
    // gradients are the deck's dearest drawing, and it only changes with the panel's size.
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Two rectangles (in the coordinates of `bounds`) that together cover the part of a panel at
    // `bounds` that its body paints fully opaque: everything but a 1 px rim and the rounded
    // corners. Empty for a panel too small to have one.
    static std::array<juce::Rectangle<int>, 2> opaqueCore(juce::Rectangle<int> bounds);

    const juce::String title;
    const juce::String subtitle;

private:
    void renderPlate(float scale);

    // One part of the plate in device pixels, and where it lies from the panel's origin.
    struct PlatePart
    {
        juce::Image image;
        juce::Point<int> at;
    };

    // The opaque inside (RGB) and the strips above, below, left and right of it (ARGB); all
    // null until painted.
    std::array<PlatePart, 5> plate;
    float plateScale = 0.0f; // physical pixels per unit of the context the plate was made for

public:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModulePanel)
};
} // namespace quill
