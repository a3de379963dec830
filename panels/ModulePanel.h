#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quill
{
// One titled module of the control deck (MOTION, SOUND, OUTPUT): a shaded, etched plate with its
// title and a one-line subtitle over a divider. The panel lays nothing out: its owner places the
// panel's children in the panel's coordinates, under the 58 px that the title takes. The plate
// itself takes no clicks; its children do. Message thread only.
class ModulePanel : public juce::Component
{
public:
    ModulePanel(juce::String titleText, juce::String subtitleText);

    void paint(juce::Graphics& g) override;

    // Two rectangles (in the coordinates of `bounds`) that together cover the part of a panel at
    // `bounds` that its body paints fully opaque: everything but a 1 px rim and the rounded
    // corners. Empty for a panel too small to have one.
    static std::array<juce::Rectangle<int>, 2> opaqueCore(juce::Rectangle<int> bounds);

    const juce::String title;
    const juce::String subtitle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModulePanel)
};
} // namespace quill
