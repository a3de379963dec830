#pragma once

// The canvas of the analysis and fit tests: 588 x 282, so the plot is (48, 46, 512, 200) with its
// zero line at y 146 and 64 px per step of an eight-step drawing; limits 60 and 240 BPM at 120, so
// a step's height is its rate's distance from the tempo over 1 (RUSH) or 0.5 (DRAG). The tests
// tick the canvas themselves.

#include "canvas/PaintCanvas.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

struct LimitedCanvasFixture : ::testing::Test
{
    LimitedCanvasFixture()
    {
        canvas.setSize(588, 282);
        canvas.stopTimer();
        setPlain(processor, paramIds::slowLimit, 60.0f);
        setPlain(processor, paramIds::fastLimit, 240.0f);
    }

    // The pointer over drawn step k (of eight) at height y.
    void pointAt(int k, float y)
    {
        canvas.mouseMove(
            canvaskit::mouseEvent(canvas, {48.0f + 64.0f * static_cast<float>(k) + 32.0f, y}, {}));
    }

    QuillstreamProcessor processor;
    PaintCanvas canvas{processor};
};
