/*
 * Builds and lays out a deck row with a name, a combo box and an optional note. The constructor
 * picks one of two bindings: the grid parameter gets a GridLink that drives the combo and the
 * triplet button together, while other parameters get a plain attachment. The layout reads the
 * note's text afresh, so a changed note needs a new layout pass to show properly.
 */
#include "deck/ChoiceRow.h"

#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr int choiceNameHeight = 16;
constexpr int boxHeight = 24;
constexpr int choiceNoteHeight = 11;
constexpr int tripletWidth = 44;
} // namespace

ChoiceRow::ChoiceRow(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                     const juce::String& name)
    : labelText(name)
{
    tripletButton.setClickingTogglesState(true);
    nameLabel.setText(name, juce::dontSendNotification);
    styleRowLabels(nameLabel, noteLabel);
    box.getProperties().set(properties::deckControl, true);

    addAndMakeVisible(nameLabel);
    addAndMakeVisible(noteLabel);
    addAndMakeVisible(box);

    // Null both for an unknown id and for a parameter of another type; either way the row takes
    // the plain branch below.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*>(state.getParameter(parameterId));
    if (choice != nullptr && parameterId == paramIds::grid)
    {
        accessory = &tripletButton;
        accessoryWidth = tripletWidth;
        addAndMakeVisible(tripletButton);
        resized();
        // The link fills the combo with the straight grids; no attachment may fight it.
        gridLink = std::make_unique<GridLink>(*choice, box, tripletButton);
    }
    else
    {
        // Item ids start at 1 because a ComboBox keeps 0 for no selection. The items go in before
        // the attachment binds to the box.
        if (choice != nullptr)
            box.addItemList(choice->choices, 1);
        if (auto* parameter = state.getParameter(parameterId))
            attachment = std::make_unique<ParameterAttachment>(*parameter, box);
    }

    box.setTitle(name);
    setInterceptsMouseClicks(false, true);
}

ChoiceRow::~ChoiceRow() = default;

int ChoiceRow::getPreferredHeight() const
{
    return choiceNameHeight + boxHeight + (noteLabel.getText().isNotEmpty() ? choiceNoteHeight : 0);
}

void ChoiceRow::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int nameLine = std::min(height, choiceNameHeight);

    nameLabel.setBounds(0, 0, width, nameLine);

    if (accessory != nullptr)
    {
        accessory->setBounds(
            accessoryBounds(labelTextWidth(nameLabel), width, accessoryWidth, nameLine));
        accessory->toFront(false);
    }

    const bool hasNote = noteLabel.getText().isNotEmpty();
    // The name line is served first and the note second, so the box gives way when the row is
    // short. At height 51 the box gets 24 px and the note 11; at 40 with a note, the box shrinks
    // to 13.
    const int block =
        std::min(hasNote ? boxHeight + choiceNoteHeight : boxHeight, height - nameLine);
    const int note = hasNote ? std::min(block, choiceNoteHeight) : 0;
    noteLabel.setBounds(0, nameLine + block - note, width, note);
    box.setBounds(0, nameLine, width, block - note);
}
} // namespace quill
