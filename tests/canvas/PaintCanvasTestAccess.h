#pragma once

#include "canvas/PaintCanvas.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <vector>

// The canvas's private parts, for its tests.
struct PaintCanvasTestAccess
{
    static void tick(PaintCanvas& c) { static_cast<juce::Timer&>(c).timerCallback(); }
    static quill::ModeButton& cycleModeButton(PaintCanvas& c) { return c.cycleModeButton; }
    static quill::ModeButton& modeButton(PaintCanvas& c, int k)
    {
        return c.modeButtons[static_cast<size_t>(k)];
    }
    static juce::TextButton& drawButton(PaintCanvas& c) { return c.drawButton; }
    static juce::TextButton& editButton(PaintCanvas& c) { return c.editButton; }
    static quill::PenShapeButton& penButton(PaintCanvas& c, int k)
    {
        return c.penButtons[static_cast<size_t>(k)];
    }
    static juce::ComboBox& gridCombo(PaintCanvas& c) { return c.gridCombo; }
    static juce::ToggleButton& tripletToggle(PaintCanvas& c) { return c.tripletToggle; }
    static const quill::GridLink* gridLink(const PaintCanvas& c) { return c.gridLink.get(); }
    static quill::ConserveMeter& conserveMeter(PaintCanvas& c) { return c.conserveMeter; }
    static quill::MorphBar& morphBar(PaintCanvas& c) { return c.morphBar; }
    static quill::ConserveMeter::Part hoveredMeterPart(const PaintCanvas& c)
    {
        return c.hoveredMeterPart;
    }
    static PenStroke& lastPenStroke(PaintCanvas& c) { return c.lastPenStroke; }
    static const std::vector<juce::AudioProcessorParameter*>& listened(const PaintCanvas& c)
    {
        return c.listenedParameters;
    }
    static int hoveredStep(const PaintCanvas& c) { return c.hoveredStep; }

    // Strokes and blocks.
    static BlockSelection& selection(PaintCanvas& c) { return c.selection; }
    static bool selecting(const PaintCanvas& c) { return c.selecting; }
    static bool pulling(const PaintCanvas& c) { return c.pulling; }
    static int hoveredHandle(const PaintCanvas& c) { return c.hoveredHandle; }
    static int blockPullSide(const PaintCanvas& c) { return c.blockPullSide; }
    static bool clickRestoreArmed(const PaintCanvas& c) { return c.clickRestoreArmed; }
    static bool hoverInPlot(const PaintCanvas& c) { return c.hoverInPlot; }
    // A block over grid steps first..last made on the drawing as it is now, with a handle under
    // the pointer (0 none).
    static void selectBlock(PaintCanvas& c, int first, int last, int hoveredHandle)
    {
        c.selection = {first, last, c.getDrawMode(), std::max(c.gridStepCount(), 1)};
        for (int i = 0; i < drawingCellCount; ++i)
            c.selectionCells[i] = c.processor.getPaintCell(i);
        c.hoveredHandle = hoveredHandle;
    }
    static void setSelecting(PaintCanvas& c, bool selecting) { c.selecting = selecting; }

    // A view set without the hover update that zoom and scroll make.
    static void setView(PaintCanvas& c, double start, double fraction)
    {
        c.view.show(start, fraction);
    }
    static juce::Point<float> lastMouse(const PaintCanvas& c) { return c.lastMouse; }

    // Painting.
    static void setSelectionRectangle(PaintCanvas& c, juce::Point<float> anchor,
                                      juce::Point<float> current)
    {
        c.selecting = true;
        c.selectionAnchor = anchor;
        c.selectionCurrent = current;
    }
    static void setBlockDrag(PaintCanvas& c, int kind, int pullSide)
    {
        c.blockDragKind = kind;
        c.blockPullSide = pullSide;
    }
    static void hoverMeter(PaintCanvas& c, quill::ConserveMeter::Part part)
    {
        c.conserveMeter.onPartHovered(part);
    }
    static quill::CanvasPainter& painter(PaintCanvas& c) { return c.painter; }
};
