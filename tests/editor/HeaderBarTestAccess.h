/*
 * Gives tests direct access to a HeaderBar's child widgets and to the tempo it shows. The widgets
 * come back as references into the header, so they last no longer than it does; the tempo and its
 * area are copies.
 */
#pragma once

#include "editor/HeaderBar.h"

// The header's parts, for its tests and the product menu's window tests.
namespace quill
{
struct HeaderBarTestAccess
{
    static HeaderBar::HistoryButton& undo(HeaderBar& h) { return h.undoButton; }
    static HeaderBar::HistoryButton& redo(HeaderBar& h) { return h.redoButton; }
    static HeaderBar::BrandButton& brand(HeaderBar& h) { return h.brandButton; }
    static PresetBar& presetBar(HeaderBar& h) { return h.presetBar; }
    static ProductMenu& menu(HeaderBar& h) { return h.productMenu; }
    static juce::ToggleButton& bypass(HeaderBar& h) { return h.bypassButton; }
    static double displayedTempo(const HeaderBar& h) { return h.displayedHostTempo; }
    static juce::Rectangle<int> tempoArea(const HeaderBar& h) { return h.tempoArea; }
};
} // namespace quill
