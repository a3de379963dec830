#pragma once

// What one paint of a PaintCanvas works out before it draws, shared by its layers
// (PaintCanvasPainting.cpp, PaintCanvasReadouts.cpp). Built from scratch on every paint and
// dropped after it; nothing here outlives the call.

#include "canvas/PaintCanvas.h"
#include "look/Fonts.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace quill
{
// A path's outline in dashes of the given on and off lengths, as a path to fill. Each sub-path is
// dashed on its own: JUCE 7 carries a dash that is running at the end of an open sub-path on to
// the start of the next one, which would join separate runs with a line.
inline juce::Path dashedStroke(const juce::Path& path, std::initializer_list<float> dashes,
                               float thickness)
{
    const juce::PathStrokeType stroke(thickness);
    juce::Path out;
    juce::Path part;
    juce::Path dashedPart;
    const auto flush = [&]
    {
        if (part.isEmpty())
            return;
        stroke.createDashedStroke(dashedPart, part, std::data(dashes),
                                  static_cast<int>(dashes.size()));
        out.addPath(dashedPart);
        part.clear();
    };
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            flush();
            part.startNewSubPath(it.x1, it.y1);
            break;
        case juce::Path::Iterator::lineTo:
            part.lineTo(it.x1, it.y1);
            break;
        case juce::Path::Iterator::quadraticTo:
            part.quadraticTo(it.x1, it.y1, it.x2, it.y2);
            break;
        case juce::Path::Iterator::cubicTo:
            part.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
            break;
        case juce::Path::Iterator::closePath:
            part.closeSubPath();
            break;
        }
    }
    flush();
    return out;
}
} // namespace quill

struct PaintCanvas::PaintFrame
{
    // Held for the paint, so that every font it asks for comes from one live bank.
    std::shared_ptr<quill::fonts::Bank> fontBank;
    juce::Font regular(float height) const { return fontBank->fontFor(false, height); }
    juce::Font semiBold(float height) const { return fontBank->fontFor(true, height); }

    juce::Rectangle<float> area; // the local bounds less 2 px on every side
    juce::Rectangle<float> plot;
    float y0 = 0.0f;   // the zero line: tempo, height 0
    int y0i = 0;       // y0 rounded
    float half = 0.0f; // half the plot's height: the pixels of height 1

    AnalysisSnapshot snapshot; // limits carried to its tempo
    int gridSteps = 1;         // S
    int drawnSteps = 0;        // N
    // The engine's analysis and warp table are of this drawing.
    bool live = false;
    // Something is heard: mix up, not bypassed, not holding.
    bool audible = false;
    float playPhase = 0.0f; // 0..1
    int playStep = 0;       // grid step under the playhead
    float amount = 1.0f;    // MORPH, 0..1

    double values[drawingCellCount] = {}; // the drawn steps, N of them
    bool anyDrawn = false;

    // The simulated playback rates across the cycle (1 = the tempo), while anything drawn is
    // live; else none.
    const double* rates = nullptr;
    int rateCount = 0;

    // The heights auto-balance plays each drawn step at, or empty.
    std::vector<float> playedHeights;

    // The view, as the canvas maps it.
    double visibleStart = 0.0;
    double visibleFraction = 1.0;

    // The header line, the step card and the hints, placed so that none is drawn over another.
    PlotTexts texts;

    float x(double position) const
    {
        return static_cast<float>((position - visibleStart) / visibleFraction * plot.getWidth() +
                                  plot.getX());
    }
    float y(double height) const { return y0 - static_cast<float>(height) * half; }
    // The height of a playback rate under the analysis's tempo and limits.
    double heightOfRate(double rate) const { return PaintCanvas::rateToHeight(rate, snapshot); }
};
