#pragma once

#include "canvas/PaintCanvas.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include <gtest/gtest.h>

#include <vector>

// A real processor and a 588 x 282 canvas on it: the plot is (48, 46, 512, 200) with its zero line
// at y 146, and the grid has 8 steps of 64 px (96 cells each). The tests drive the handlers and
// tick the canvas themselves.
struct DrawingFixture : ::testing::Test
{
    DrawingFixture()
    {
        canvas.setSize(588, 282);
        canvas.stopTimer();
    }

    // The value of each of the 8 steps, read at its middle cell; a step that is not flat reads
    // as NaN, which no expectation matches.
    std::vector<float> stepValues(int steps = 8) const
    {
        std::vector<float> values;
        const int length = drawingCellCount / steps;
        for (int k = 0; k < steps; ++k)
        {
            const float v = processor.getPaintCell(k * length);
            bool flat = true;
            for (int i = k * length; i < (k + 1) * length; ++i)
                flat = flat && processor.getPaintCell(i) == v;
            values.push_back(flat ? v : std::nanf(""));
        }
        return values;
    }

    void expectSteps(const std::vector<float>& expected, int steps = 8) const
    {
        const auto values = stepValues(steps);
        ASSERT_EQ(values.size(), expected.size());
        for (size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(values[k], expected[k], 1.0e-5f) << "step " << k;
    }

    float cell(int i) const { return processor.getPaintCell(i); }
    juce::ValueTree paint() const { return processor.apvts.state.getChildWithName(paintKey); }
    size_t undoSteps() const { return processor.undoStack.size(); }

    // Stores what is drawn so far as the baseline the tests edit from.
    void commitDrawing()
    {
        processor.writeDrawingToState();
        processor.commitUndoStep();
    }

    QuillstreamProcessor processor;
    PaintCanvas canvas{processor};
    canvaskit::Pointer pointer{canvas};
};
