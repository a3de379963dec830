/*
 * Limits a slider's presses to parts its look-and-feel lays out.
 */
#include "deck/DeckSlider.h"

#include "look/LookAndFeelGeometry.h"

namespace quill
{
DeckSlider::DeckSlider() : juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight)
{
}

bool DeckSlider::hitTest(int x, int y)
{
    // Asking for the layout each time keeps it current after resizing.
    return juce::Slider::hitTest(x, y) &&
           deckSliderTakesPress(getLookAndFeel().getSliderLayout(*this), {x, y});
}
} // namespace quill
