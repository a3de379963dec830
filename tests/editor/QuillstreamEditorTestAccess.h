#pragma once

#include "editor/QuillstreamEditor.h"

// The editor's blocks and private steps, for its tests and benchmarks.
struct QuillstreamEditorTestAccess
{
    static juce::Component& content(QuillstreamEditor& e) { return e.content; }
    static quill::HeaderBar& header(QuillstreamEditor& e) { return e.header; }
    static quill::HeroPanel& hero(QuillstreamEditor& e) { return e.hero; }
    static quill::ControlDeck& deck(QuillstreamEditor& e) { return e.deck; }
    static quill::StatusStrip& status(QuillstreamEditor& e) { return e.status; }
    static quill::ExpandTab& expandTab(QuillstreamEditor& e) { return e.expandTab; }
    static quill::HelpPanel& helpPanel(QuillstreamEditor& e) { return e.helpPanel; }
    static quill::CanvasWindow* canvasWindow(QuillstreamEditor& e) { return e.canvasWindow.get(); }
    static bool helpFollowsFocus(const QuillstreamEditor& e) { return e.helpFollowsFocus; }

    static void tick(QuillstreamEditor& e) { e.timerCallback(); }
    static void setExpanded(QuillstreamEditor& e, bool expanded) { e.setExpanded(expanded); }
    static void openCanvasWindow(QuillstreamEditor& e) { e.openCanvasWindow(); }
};
