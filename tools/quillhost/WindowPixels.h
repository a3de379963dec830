#pragma once

#include <juce_graphics/juce_graphics.h>

// The pixels of an X window as the server shows them, its inferior windows included (the
// server's framebuffer, so the window must lie wholly on screen and unobscured). `windowId` is
// the native handle of a JUCE peer. Null when there is no display or the server gives no image.
juce::Image readWindowPixels(void* windowId);
