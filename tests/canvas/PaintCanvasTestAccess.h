#pragma once

#include "canvas/PaintCanvas.h"
#include "processor/QuillstreamProcessor.h"

// The canvas's private parts, for its tests: the timer's tick, and the few rules nothing public
// shows. The toolbar widgets are found among its children (tests/canvas/CanvasWidgets.h).
struct PaintCanvasTestAccess
{
    static void tick(PaintCanvas& c) { static_cast<juce::Timer&>(c).timerCallback(); }

    // Which link the Grid choice runs through: shown twice, the canvas must not link it twice.
    static const quill::GridLink* gridLink(const PaintCanvas& c) { return c.gridLink.get(); }
};
