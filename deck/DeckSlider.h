#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// The slider of a deck row: linear and horizontal, its value box at the right. It takes a press
// only where the look-and-feel lays out its track (with room for the thumb at either end) and its
// value box, so that a click on the row's name line, which lies over the slider's upper left,
// never moves the value. Message thread only.
class DeckSlider : public juce::Slider
{
public:
    DeckSlider();

    bool hitTest(int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeckSlider)
};
} // namespace quill
