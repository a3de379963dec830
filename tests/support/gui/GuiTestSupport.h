#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// What the editor's window tests share: JUCE runs without modal loops (as in the plug-in), so the
// tests run its message loop themselves, and a bare virtual X server must not end the process
// over an X error.
namespace quill::testing
{
// Runs JUCE's message loop for about `milliseconds`, dispatching everything posted meanwhile
// (async updates, timers, deletions of dismissed windows).
void pumpMessages(int milliseconds = 50);

// Pumps until `done` returns true or `timeoutMilliseconds` pass; returns the last answer.
bool pumpUntil(const std::function<bool()>& done, int timeoutMilliseconds = 2000);

// Whether an X display is there to show windows on. Set up the error handler first.
bool hasDisplay();

// Where a test writes pictures for a person to look at (test-images/ in the build folder).
juce::File testImageFolder();

// Writes the image as a PNG named `name` into testImageFolder(); false when it could not.
bool writeTestImage(const juce::Image& image, const juce::String& name);

// The alert windows on the desktop (dialogs, and on Linux the "native" message boxes), back to
// front.
std::vector<juce::AlertWindow*> alertWindows();

// How many components are modal now: open menus, sub-menus and dialogs.
int modalCount();

// No alert window is left on the desktop and nothing is modal.
bool everythingClosed();

// The button among a window's children that shows `text`; nullptr when there is none.
juce::Button* buttonOf(juce::Component& window, const juce::String& text);

// A key as JUCE's key dispatch hands it to a window: through the component's own handler.
// Returns whether the window used it.
bool press(juce::Component& window, int keyCode);

// Puts the component on the desktop as a window of its own, its top left at `topLeft`, and
// waits until it shows; false when it never did.
bool showAsWindow(juce::Component& component, juce::Point<int> topLeft = {40, 40});

// The pointer as the display moves it over a component on the desktop, at `local` (the
// component's own pixels): the X pointer for the position JUCE reads, and an event through the
// peer of the component's window, which a warp alone does not deliver on a bare X server. With
// `buttons` held it is a press or a drag, without, a move or a release.
void pointerAt(juce::Component& component, juce::Point<int> local, juce::ModifierKeys buttons = {});

// A left click there: the pointer moved, pressed and released.
void clickAt(juce::Component& component, juce::Point<int> local);

// The mouse wheel turned there by `deltaY` (JUCE's units; one notch of a stepped wheel on X11 is
// 50 / 256), with the pointer moved there first.
void wheelAt(juce::Component& component, juce::Point<int> local, float deltaY);

// A key as the display delivers it to the component's window: through its peer, to the focused
// component and up its parents. Returns whether some component used it.
bool keyThroughPeer(juce::Component& component, const juce::KeyPress& key);
} // namespace quill::testing
