#pragma once

#include "canvas/PaintCanvas.h"
#include "processor/QuillstreamProcessor.h"

// The canvas's 33 ms tick, which its tests run by hand at the moments they choose.
struct PaintCanvasTestAccess
{
    static void tick(PaintCanvas& c) { static_cast<juce::Timer&>(c).timerCallback(); }
};
