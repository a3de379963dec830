#pragma once

#include "editor/QuillstreamEditor.h"
#include "tests/support/gui/ComponentParts.h"

// The editor window's blocks and the header's and the status strip's parts, found through the
// components' public tree (tests/support/gui/ComponentParts.h), for the tests and benchmarks that
// drive the editor.
namespace editorParts
{
using quill::testing::findPart;
using quill::testing::partNamed;
using quill::testing::partOf;

inline quill::HeaderBar& header(QuillstreamEditor& e)
{
    return partOf<quill::HeaderBar>(e);
}
// The component that holds every block at the design size, scaled to the window.
inline juce::Component& content(QuillstreamEditor& e)
{
    return *header(e).getParentComponent();
}
inline quill::HeroPanel& hero(QuillstreamEditor& e)
{
    return partOf<quill::HeroPanel>(e);
}
inline quill::ControlDeck& deck(QuillstreamEditor& e)
{
    return partOf<quill::ControlDeck>(e);
}
inline quill::StatusStrip& status(QuillstreamEditor& e)
{
    return partOf<quill::StatusStrip>(e);
}
inline quill::ExpandTab& expandTab(QuillstreamEditor& e)
{
    return partOf<quill::ExpandTab>(e);
}
inline quill::HelpPanel& helpPanel(QuillstreamEditor& e)
{
    return partOf<quill::HelpPanel>(e);
}
// The large drawing window; nullptr until the editor made it.
inline quill::CanvasWindow* canvasWindow(QuillstreamEditor& e)
{
    return findPart<quill::CanvasWindow>(e);
}

// The header's buttons and preset row.
inline quill::HeaderBar::HistoryButton& undo(quill::HeaderBar& h)
{
    return partNamed<quill::HeaderBar::HistoryButton>(h, "Undo");
}
inline quill::HeaderBar::HistoryButton& redo(quill::HeaderBar& h)
{
    return partNamed<quill::HeaderBar::HistoryButton>(h, "Redo");
}
inline quill::HeaderBar::BrandButton& brand(quill::HeaderBar& h)
{
    return partOf<quill::HeaderBar::BrandButton>(h);
}
inline quill::PresetBar& presetBar(quill::HeaderBar& h)
{
    return partOf<quill::PresetBar>(h);
}
inline juce::ToggleButton& bypass(quill::HeaderBar& h)
{
    return partNamed<juce::ToggleButton>(h, "Bypass");
}

// The status strip's two labels: the help or the field status on the left, the rate on the
// right.
inline const juce::Label& message(const quill::StatusStrip& strip)
{
    return partOf<juce::Label>(strip, 0);
}
inline const juce::Label& detail(const quill::StatusStrip& strip)
{
    return partOf<juce::Label>(strip, 1);
}
} // namespace editorParts
