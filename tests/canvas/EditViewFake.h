#pragma once

#include "canvas/CanvasEditView.h"
#include "canvas/StrokeCells.h"
#include "processor/DrawingStore.h"

#include <algorithm>
#include <cmath>

// A canvas as its editing parts see it, without a component: the plot (48, 46, 512, 200) with its
// zero line at y 146, the whole cycle in view, 8 grid steps of 64 px (96 cells each), no snapping
// levels. The draw mode and the pen are the test's to set.
struct EditViewFake : quill::CanvasEditView
{
    juce::Rectangle<float> plotBounds() const override { return {48.0f, 46.0f, 512.0f, 200.0f}; }
    double positionFromX(float x) const override { return (x - 48.0f) / 512.0; }
    float xFromPosition(double position) const override
    {
        return 48.0f + static_cast<float>(position * 512.0);
    }
    bool isPositionVisible(double position) const override
    {
        return position >= 0.0 && position <= 1.0;
    }
    int gridStepCount() const override { return steps; }
    int stepAtX(float x) const override
    {
        return std::clamp(static_cast<int>(std::floor(positionFromX(x) * steps)), 0, steps - 1);
    }
    int getDrawMode() const override { return mode; }
    int getPenShape() const override { return pen; }
    MagnetLevels buildMagnetLevels() const override { return {}; }

    // The canvas y of a cell height.
    static float yOf(float height) { return 146.0f - height * 100.0f; }
    // The canvas x of the middle of grid step k.
    float xOfStep(int k) const
    {
        return 48.0f + (static_cast<float>(k) + 0.5f) * 512.0f / static_cast<float>(steps);
    }

    int steps = 8;
    int mode = stepsMode;
    int pen = freehandPencil;
};

// What a part asked of its owner, counted.
struct EditCalls
{
    int begun = 0;
    int stored = 0;
    int pointerMoves = 0;

    void listenTo(quill::CanvasEditCallbacks& editor, DrawingStore& drawing, int steps)
    {
        editor.onEditBegins = [this, &drawing, steps]
        {
            ++begun;
            drawing.fitPendingGrid(steps);
        };
        editor.onEditStored = [this] { ++stored; };
        editor.onPointerMoved = [this](juce::Point<float>) { ++pointerMoves; };
    }
};

// The value of grid step k of 8, read at its middle cell.
inline float stepValue(const DrawingStore& drawing, int k)
{
    return drawing.cell(k * 96 + 48);
}
