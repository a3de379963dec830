#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quill
{
// The tab at the bottom left of the hero that opens and closes the control deck: a tab shape with
// its label and a chevron pointing down while the deck is closed, up while it is open. Otherwise a
// plain toggling button: each click flips the toggle state before onClick runs, and the owner
// decides what a click does and sets the text.
class ExpandTab : public juce::Button
{
public:
    ExpandTab();

    // Where the label is drawn, leaving room for the chevron at the right.
    static juce::Rectangle<float> textArea(float width, float height);

    // The chevron's three points, left, tip and right: pointing down when off, up when on.
    static std::array<juce::Point<float>, 3> chevronPoints(float width, float height, bool on);

    // The tab's outline: the two corners towards the hero rounded (bottom when off, top when on).
    static juce::Path tabShape(float width, float height, bool on);

protected:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExpandTab)
};
} // namespace quill
