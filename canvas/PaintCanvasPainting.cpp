// PaintCanvas: painting, and the grid marks it draws.

#include "canvas/PaintCanvas.h"

#include "editor/Palette.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

std::vector<GridMark> PaintCanvas::gridMarks(int stepCount, double cycleLengthBars, int beatsPerBar)
{
    const int steps = std::max(1, stepCount);
    const int beats = std::max(1, beatsPerBar);
    const double beatsInCycle = std::max(0.0, cycleLengthBars) * beats;
    constexpr double tolerance = 1.0e-9;

    std::vector<GridMark> marks;
    marks.push_back({0.0, 2, 0, 1, 1});
    for (int e = 1; e < beatsInCycle - tolerance; ++e)
        marks.push_back(
            {e / beatsInCycle, e % beats == 0 ? 2 : 1, -1, e / beats + 1, e % beats + 1});

    const auto beatAndBarMarks = marks.size();
    for (int i = 1; i < steps; ++i)
    {
        const double position = static_cast<double>(i) / steps;
        const auto end = marks.begin() + static_cast<std::ptrdiff_t>(beatAndBarMarks);
        const auto same = std::find_if(marks.begin(), end,
                                       [position](const GridMark& m)
                                       { return std::abs(m.position - position) <= tolerance; });
        if (same != end)
            same->step = i;
        else
            marks.push_back({position, 0, i, 0, 0});
    }

    std::stable_sort(marks.begin(), marks.end(),
                     [](const GridMark& a, const GridMark& b) { return a.position < b.position; });
    return marks;
}

void PaintCanvas::paint(juce::Graphics& g)
{
    using namespace quill;

    g.fillAll(palette::panel);

    const auto plot = plotBounds();
    if (plot.getWidth() < 1.0f || plot.getHeight() < 1.0f)
        return;

    g.setColour(palette::groove);
    g.fillRect(plot);
    g.setColour(palette::hairline);
    g.drawRect(plot.expanded(0.5f), 1.0f);

    const float middle = plot.getCentreY();
    const float half = plot.getHeight() / 2.0f;
    g.setColour(palette::textMuted);
    g.fillRect(juce::Rectangle<float>{plot.getX(), middle - 0.5f, plot.getWidth(), 1.0f});

    // The drawing as its steps: one flat level per drawn step.
    const auto drawing = processor.getDrawing();
    const int steps = countDrawnSteps(drawing, gridStepCount());
    double values[drawingCellCount];
    downsampleCells(drawing, steps, values);

    juce::Path path;
    for (int i = 0; i < steps; ++i)
    {
        const float y = middle - half * static_cast<float>(values[i]);
        const float x0 = xFromPosition(static_cast<double>(i) / steps);
        const float x1 = xFromPosition(static_cast<double>(i + 1) / steps);
        if (i == 0)
            path.startNewSubPath(x0, y);
        else
            path.lineTo(x0, y);
        path.lineTo(x1, y);
    }
    g.saveState();
    g.reduceClipRegion(plot.toNearestInt());
    g.setColour(palette::textPrimary);
    g.strokePath(path, juce::PathStrokeType(1.5f));
    g.restoreState();
}
