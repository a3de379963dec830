#pragma once

#include "deck/ChoiceRow.h"
#include "deck/ControlDeck.h"
#include "deck/ModulePanel.h"
#include "deck/ParamRow.h"
#include "deck/PopOutButton.h"
#include "tests/support/gui/ComponentParts.h"

// The control deck's panels, rows and buttons, found through its public tree of children
// (tests/support/gui/ComponentParts.h) as the user finds them: a panel by its title, a row by
// the name its control carries, a button by its text. For the tests and benchmarks that drive the
// deck, alone or in the editor.
namespace deckParts
{
using quill::testing::partNamed;
using quill::testing::partOf;
using quill::testing::partsOf;

// "MOTION", "SOUND" or "OUTPUT".
inline quill::ModulePanel& panel(const quill::ControlDeck& deck, const juce::String& title)
{
    return partNamed<quill::ModulePanel>(deck, title);
}

// The row whose slider (or box) carries `name` as its accessible title ("Jump", "Rush room").
inline quill::ParamRow& paramRow(const quill::ControlDeck& deck, const juce::String& name)
{
    for (auto* row : partsOf<quill::ParamRow>(deck))
        if (row->slider.getTitle() == name)
            return *row;
    throw std::runtime_error("no slider row named " + name.toStdString());
}
inline quill::ChoiceRow& choiceRow(const quill::ControlDeck& deck, const juce::String& name)
{
    for (auto* row : partsOf<quill::ChoiceRow>(deck))
        if (row->box.getTitle() == name)
            return *row;
    throw std::runtime_error("no choice row named " + name.toStdString());
}

// "SAVE SHAPE", "LOAD SHAPE", "CLEAR", "RE-SYNC".
inline juce::TextButton& button(const quill::ControlDeck& deck, const juce::String& text)
{
    return partNamed<juce::TextButton>(deck, text);
}
// "Host sync", "AUTO".
inline juce::ToggleButton& toggle(const quill::ControlDeck& deck, const juce::String& text)
{
    return partNamed<juce::ToggleButton>(deck, text);
}
inline quill::PopOutButton& popOut(const quill::ControlDeck& deck)
{
    return partOf<quill::PopOutButton>(deck);
}
} // namespace deckParts
