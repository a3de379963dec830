#pragma once

#include "deck/ControlDeck.h"

namespace quill
{
// The answers of the shape menu and the "Save shape" dialog, given as their windows give them:
// both are windows that need a display, which the deck's tests do without (ControlDeckOnScreen
// answers the real windows).
struct ControlDeckTestAccess
{
    // The callback that LOAD SHAPE gives its menu, built on these saved names.
    static std::function<void(int)> shapeMenuCallback(ControlDeck& d, juce::StringArray names)
    {
        return d.shapeMenuCallback(std::move(names));
    }
    // The dialog's end: Save is 1, Cancel 0; the name as typed.
    static void answerSaveDialog(ControlDeck& d, int result, const juce::String& name)
    {
        d.takeShapeName(result, name);
    }
};
} // namespace quill
