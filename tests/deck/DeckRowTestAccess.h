#pragma once

#include "deck/ChoiceRow.h"
#include "deck/ParamRow.h"

namespace quill
{
// The rows' private parts, for their tests.
struct DeckRowTestAccess
{
    static bool hasAttachment(const ChoiceRow& row) { return row.attachment != nullptr; }
    static bool hasGridLink(const ChoiceRow& row) { return row.gridLink != nullptr; }
    static bool hasAttachment(const ParamRow& row) { return row.attachment != nullptr; }
    // The note set from outside (setNote) and its colour, whatever the note line shows.
    static juce::String outsideNote(const ParamRow& row) { return row.noteText; }
    static juce::Colour outsideNoteColour(const ParamRow& row) { return row.noteColour; }
};
} // namespace quill
