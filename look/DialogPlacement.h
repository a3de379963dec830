#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// Places a dialog window that a component opens (an alert window of its own on the desktop, not
// shown yet) centred over the plug-in's editor that holds the component, or over its top-level
// window outside an editor: it opens where the user looks, also on a large or second screen,
// never in the middle of a screen the plug-in is not on. Placed once, before it shows: the
// dialog keeps no pointer to the editor, which may close first, and a visible alert window keeps
// its centre when it lays itself out again. Message thread.
void centreDialogOver(juce::TopLevelWindow& dialog, juce::Component& opener);
} // namespace quill
