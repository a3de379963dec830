#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Where the look-and-feel puts the parts of its widgets, as pure functions of their sizes, so the
// drawing code only paints and the layouts can be checked by tables. All positions are in the
// widget's own pixels.
namespace quill
{
// The rectangle a one-pixel outline of a widget of this size is stroked on: inset by half a pixel
// so the line covers whole pixels.
juce::Rectangle<float> outlineRect(int width, int height);

// A toggle button drawn as a switch of its height: the track, the metal thumb at the left (off)
// or right (on) end, the indicator bar, and where the text starts.
struct SwitchGeometry
{
    juce::Rectangle<float> track;
    juce::Rectangle<float> thumb;
    juce::Rectangle<float> indicator;
    int textLeft = 0;
};
SwitchGeometry switchGeometry(float height, bool on);

// A popup menu item: the highlight bar, the tick bar, the text column, the shortcut column (empty
// without a shortcut) and the centre of the submenu chevron (none without a submenu).
struct PopupItemLayout
{
    juce::Rectangle<int> highlight;
    juce::Rectangle<int> tick;
    juce::Rectangle<int> text;
    juce::Rectangle<int> shortcut;
    std::optional<juce::Point<float>> chevron;
};
PopupItemLayout popupItemLayout(juce::Rectangle<int> area, bool hasSubMenu, bool hasShortcut);

// The width a popup item asks for with a text this wide (in the menu font): the text column of
// popupItemLayout holds the whole text with a sub-menu chevron after it, 6 px clear of the text.
// A menu is as wide as its widest item, and JUCE does not tell which items have a sub-menu, so
// every item leaves the chevron its room.
int popupItemIdealWidth(float textWidth);

// Where a combo box's label goes: a narrower inset in the deck.
juce::Rectangle<int> comboBoxTextBounds(int width, int height, bool deck);

// The centre of a combo box's arrow, a fixed distance from its right edge.
juce::Point<float> comboBoxArrowCentre(int width, int height);

// A text button's text laid out in its area (8 px in from each side), centred on one line: too
// long a text is cut short with an ellipsis, never squeezed. A text that misses those insets but
// fits 3 px in from each side (a short label on a narrow toolbar button) is kept whole.
juce::GlyphArrangement buttonTextGlyphs(const juce::Font& font, const juce::String& text, int width,
                                        int height);

// A deck slider of this size: its value box in the top-right corner, at most `valueWidth` wide
// and 16 high, and its track across the width under it, 5 px in from each side.
juce::Slider::SliderLayout deckSliderLayout(int width, int height, int valueWidth);

// Half the width of a deck slider's thumb, shadow included (px): at either end of the track the
// thumb reaches this far past it.
inline constexpr int deckThumbHalfWidth = 5;

// Whether a press at `point` is one for a deck slider laid out as `layout`: on its track, widened
// at each end by half the thumb so that a thumb at either end is wholly inside, or on its value
// box. The rest of its bounds (the name line of a deck row, left of the value box) takes none.
bool deckSliderTakesPress(const juce::Slider::SliderLayout& layout, juce::Point<int> point);

// The accent and amber parts of a deck slider's fill along x, from the fill origin to the thumb.
// With an extreme mark left of the thumb the accent stops at the mark and amber runs on to the
// thumb. Both are empty when the thumb sits within half a pixel of the origin.
struct DeckFill
{
    juce::Range<float> accent;
    juce::Range<float> amber;
};
DeckFill deckFill(float origin, float thumb, std::optional<float> mark);

// A rotary knob's centre and radius inside its bounds (2 px kept free around it).
struct KnobFrame
{
    juce::Point<float> centre;
    float radius = 0.0f;
};
KnobFrame knobFrame(int x, int y, int width, int height);

// The point at `radius` from `centre` at `angle` radians clockwise from 12 o'clock.
juce::Point<float> pointAtAngle(juce::Point<float> centre, float radius, float angle);

// The angle a knob's value arc starts from: the middle of the sweep for a bipolar range, else
// its end when asked, else its start.
float knobArcOrigin(float startAngle, float endAngle, bool bipolar, bool fromEnd);

// Whether the slider's range runs from below 0 to above 0.
bool isBipolar(const juce::Slider& slider);
} // namespace quill
