#pragma once

#include "canvas/GridLink.h"
#include "deck/DeckRow.h"
#include "look/ParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quill
{
// A deck row for a choice parameter: its name over a combo box of the choices, with a note line
// under the box while the note holds text. For the Grid parameter ("hold") the combo holds the
// eight straight grids and a "T" toggle on the name line switches to the triplet of the chosen
// one; a GridLink keeps both in step with the parameter. The row itself takes no clicks.
//
// Message thread only.
class ChoiceRow : public DeckRow
{
public:
    // Binds the combo box to the choice parameter `parameterId` of `state`. An id that names no
    // choice parameter leaves the box empty.
    ChoiceRow(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
              const juce::String& name);
    ~ChoiceRow() override;

    void resized() override;
    // 40 (a 16 px name line over a 24 px box), 51 while the note line holds text.
    int getPreferredHeight() const override;

    juce::ComboBox box;
    juce::ToggleButton tripletButton{"T"}; // shown only on the Grid row
    juce::Label nameLabel;
    juce::Label noteLabel; // empty unless someone gives it text

private:
    juce::String labelText;
    juce::Component* accessory = nullptr;
    int accessoryWidth = 0;
    // Declared after the widgets they drive: destroyed first.
    std::unique_ptr<ParameterAttachment> attachment;
    std::unique_ptr<GridLink> gridLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceRow)
};
} // namespace quill
