#pragma once

#include <functional>

// JUCE here runs without modal loops, as it does inside the plug-in, so whoever waits for a window
// runs the message loop: the host tool and the tests alike. A hosted VST3 plug-in's own messages
// and timers run on this loop once its view is attached (the host hands it its run loop).
// Message thread only.

// Runs the message loop for about `milliseconds`, dispatching everything posted meanwhile (async
// updates, timers, X events, deletions of dismissed windows).
void pumpMessageLoop(int milliseconds);

// Pumps until `done` returns true or `timeoutMilliseconds` pass; returns the last answer.
bool pumpMessageLoopUntil(const std::function<bool()>& done, int timeoutMilliseconds);

// Xlib's default error handler ends the process on any error, and outside a JUCE application
// nobody sets another: the first window that JUCE makes on a bare virtual X server asks for an
// atom the server lacks. Sets a handler that ignores errors, through the same libX11 that JUCE
// loads; call it before the first window. Does nothing without libX11.
void ignoreXErrors();
