/*
 * Styles and places the parts of deck rows through functions that keep no state. A width measured
 * by labelTextWidth can serve as the offset accessoryBounds needs. layoutDeckRows settles one gap
 * and one shrink from all preferred heights before it sets any bounds.
 */
#include "deck/DeckRow.h"

#include "look/Fonts.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr int accessoryGap = 16; // px between the name's text and the accessory
constexpr int leastRowGap = 5;   // px between stacked rows, however tight the area

void styleRowLabel(juce::Label& label, float fontHeight, juce::Colour colour)
{
    label.setFont(fonts::regular(fontHeight));
    label.setColour(juce::Label::textColourId, colour);
    // Without a border, left-aligned text starts at x = 0, so its width alone tells where it ends.
    label.setBorderSize({0, 0, 0, 0});
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

void styleRowLabels(juce::Label& nameLabel, juce::Label& noteLabel)
{
    styleRowLabel(nameLabel, 12.0f, palette::textDim);
    styleRowLabel(noteLabel, 11.0f, palette::rowLabel);
}

juce::Rectangle<int> accessoryBounds(float textWidth, int room, int accessoryWidth, int height)
{
    const int x = static_cast<int>(std::ceil(textWidth));
    // Text 50.2 wide in a room of 120 gives x = 51, leaving 53 of a wanted 60.
    const int width = std::min(room - x - accessoryGap, accessoryWidth);
    return {x + accessoryGap, 0, width < 1 ? 0 : width, height};
}

float labelTextWidth(const juce::Label& label)
{
    return label.getFont().getStringWidthFloat(label.getText());
}

void layoutDeckRows(juce::Rectangle<int> area, std::initializer_list<DeckRow*> rows)
{
    const int count = static_cast<int>(rows.size());
    // The shrink below divides by the count.
    if (count == 0)
        return;

    int preferredSum = 0;
    for (const auto* row : rows)
        preferredSum += row->getPreferredHeight();

    const int gap =
        count == 1 ? 0 : std::max(leastRowGap, (area.getHeight() - preferredSum) / (count - 1));
    // Worked out once, so that every row gives up the same height.
    const int shrink = std::max(0, preferredSum + (count - 1) * gap - area.getHeight()) / count;

    for (auto* row : rows)
    {
        // Three rows of 40 in a height of 100: gap 5, shrink 10, height 30. The division's
        // remainder comes off the bottom through the outer min.
        const int height =
            std::min(std::max(1, row->getPreferredHeight() - shrink), area.getHeight());
        row->setBounds(area.removeFromTop(height));
        area.removeFromTop(gap);
    }
}
} // namespace quill
