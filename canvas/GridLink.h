#pragma once

#include "look/ParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// Keeps a Grid combo box (the eight straight grids) and a "T" triplet toggle in step with the
// Grid parameter "hold" (13 choices: eight straight, indexes 0..7, and five triplets, 8..12; the
// triplet of straight index k, k = 2..6, is k + 6), both ways. Owns neither widget and must die
// before them. Message thread.
class GridLink : private juce::ComboBox::Listener, private juce::Button::Listener
{
public:
    GridLink(juce::RangedAudioParameter& grid, juce::ComboBox& gridCombo,
             juce::Button& tripletToggle);
    ~GridLink() override;

    // The parameter index as the widgets show it (values outside 0..12 are clamped).
    static int comboIdFor(int gridIndex) noexcept;          // 1..8: a triplet shows its straight
    static bool isTripletOn(int gridIndex) noexcept;        // index above 7
    static bool isTripletAvailable(int gridIndex) noexcept; // the straight grid has a triplet
    // The parameter index that the widgets ask for: combo id 1..8 and the toggle.
    static int gridIndexFor(int comboId, bool tripletOn) noexcept;

    // Sends the widgets' choice to the parameter as one complete gesture (nothing without a
    // selection, no change when it is already in force), then shows the index that was chosen.
    void commitSelection();
    // Shows the index on the widgets without notifying anyone.
    void showParameterIndex(int gridIndex);

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;

    juce::ComboBox& combo;
    juce::Button& tripletButton;
    bool updating = false; // the link itself is setting the widgets
    ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GridLink)
};
} // namespace quill
