/*
 * Translates between one grid index and the pair of widgets that shows it, a combo box and a
 * triplet toggle. A user's change runs through commitSelection to the parameter, and a parameter
 * change comes back through the attachment to showParameterIndex. The updating flag separates the
 * two directions, so setting the widgets from the parameter does not commit again.
 */
#include "canvas/GridLink.h"

#include "look/ComponentProperties.h"

namespace quill
{
namespace
{
constexpr int straightGridCount = 8;
constexpr int lastGridIndex = 12;
constexpr int tripletOffset = 6;            // triplet index = straight index + 6
constexpr int firstStraightWithTriplet = 2; // "1/2 Bar"
constexpr int lastStraightWithTriplet = 6;  // "1/32 Bar"

int straightIndexOf(int gridIndex) noexcept
{
    const int h = juce::jlimit(0, lastGridIndex, gridIndex);
    // Index 9 is a triplet and maps to straight index 3, which the combo box shows as id 4.
    return h < straightGridCount ? h : h - tripletOffset;
}
} // namespace

int GridLink::comboIdFor(int gridIndex) noexcept
{
    return straightIndexOf(gridIndex) + 1;
}

bool GridLink::isTripletOn(int gridIndex) noexcept
{
    return juce::jlimit(0, lastGridIndex, gridIndex) >= straightGridCount;
}

bool GridLink::isTripletAvailable(int gridIndex) noexcept
{
    const int s = straightIndexOf(gridIndex);
    return s >= firstStraightWithTriplet && s <= lastStraightWithTriplet;
}

int GridLink::gridIndexFor(int comboId, bool tripletOn) noexcept
{
    const bool hasTriplet =
        comboId >= firstStraightWithTriplet + 1 && comboId <= lastStraightWithTriplet + 1;
    // Id 4 with the toggle on gives 4 + 6 - 1 = 9, and with it off gives 3. Ids 1 and 8 have no
    // triplet, so the toggle is ignored for them.
    return tripletOn && hasTriplet ? comboId + tripletOffset - 1 : comboId - 1;
}

GridLink::GridLink(juce::RangedAudioParameter& grid, juce::ComboBox& gridCombo,
                   juce::Button& tripletToggle)
    : combo(gridCombo), tripletButton(tripletToggle),
      attachment(grid, [this](float value) { showParameterIndex(juce::roundToInt(value)); })
{
    // Ids start at 1 because a ComboBox uses 0 for no selection. A parameter of another type adds
    // no items here.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&grid))
        for (int k = 0; k < straightGridCount && k < choice->choices.size(); ++k)
            if (choice->choices[k].isNotEmpty())
                combo.addItem(choice->choices[k], k + 1);

    tripletButton.setTitle("Triplet grid");
    tripletButton.setDescription("Triplet grid: three steps in the time of two");
    tripletButton.getProperties().set(properties::helpText,
                                      "T: a triplet grid -- three steps in the time of two. Draw "
                                      "straight, switch T on, and draw more: both stay in the "
                                      "drawing.");
    tripletButton.setClickingTogglesState(true);

    combo.addListener(this);
    tripletButton.addListener(this);
    // Comes after the items are added, since a combo box can only select an id it already holds.
    attachment.sendInitialUpdate();
}

GridLink::~GridLink()
{
    // The widgets outlive this object, so they must not keep a pointer to it as their listener.
    combo.removeListener(this);
    tripletButton.removeListener(this);
}

void GridLink::comboBoxChanged(juce::ComboBox*)
{
    if (!updating)
        commitSelection();
}

void GridLink::buttonClicked(juce::Button*)
{
    if (!updating)
        commitSelection();
}

void GridLink::commitSelection()
{
    const int id = combo.getSelectedId();
    if (id < 1)
        return;

    const int index = gridIndexFor(id, tripletButton.getToggleState());
    attachment.setValueAsCompleteGesture(static_cast<float>(index));
    // The parameter's own callback shows the index too when it changed; this also puts back a
    // toggle that asked for a triplet the grid does not have.
    showParameterIndex(index);
}

void GridLink::showParameterIndex(int gridIndex)
{
    // Restores the flag's previous value on every way out, so nested calls keep it set until the
    // outermost one ends.
    const juce::ScopedValueSetter<bool> quiet(updating, true);
    combo.setSelectedId(comboIdFor(gridIndex), juce::dontSendNotification);
    tripletButton.setToggleState(isTripletOn(gridIndex), juce::dontSendNotification);
    tripletButton.setEnabled(isTripletAvailable(gridIndex));
}
} // namespace quill
