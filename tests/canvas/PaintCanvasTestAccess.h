#pragma once

#include "canvas/PaintCanvas.h"
#include "processor/QuillstreamProcessor.h"

// The canvas's timer, for its tests: they tick it themselves, at the moments they choose. All
// else they reach through the canvas's public surface, its parts and its toolbar widgets
// (tests/canvas/CanvasWidgets.h).
struct PaintCanvasTestAccess
{
    static void tick(PaintCanvas& c) { static_cast<juce::Timer&>(c).timerCallback(); }
};
