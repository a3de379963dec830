#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace quill
{
// One row of the control deck: a parameter's name on top, its control below and a one-line note
// under the control. The deck stacks rows by the heights they ask for. Message thread only.
class DeckRow : public juce::Component
{
public:
    // The height (px) at which the row shows everything it holds.
    virtual int getPreferredHeight() const = 0;
};

// The look both kinds of row give their labels: the name in the regular 12 px font and the dim
// text colour, the note in the regular 11 px font and the row label colour; no border, and clicks
// pass through both to whatever lies under them.
void styleRowLabels(juce::Label& nameLabel, juce::Label& noteLabel);

// Where an extra control goes on a row's name line: 16 px right of the name's text (textWidth,
// px, rounded up), at most `accessoryWidth` wide and never past `room`, the width the name line
// may use; a width below 1 becomes 0.
juce::Rectangle<int> accessoryBounds(float textWidth, int room, int accessoryWidth, int height);

// The width (px, unrounded) of the label's own text in its own font.
float labelTextWidth(const juce::Label& label);

// Stacks the rows top to bottom at the area's full width. Spare height is spread evenly between
// them (at least 5 px apart); when the area is too low every row gives up the same height (each
// keeps at least 1 px) and no row reaches past the area's bottom.
void layoutDeckRows(juce::Rectangle<int> area, std::initializer_list<DeckRow*> rows);
} // namespace quill
