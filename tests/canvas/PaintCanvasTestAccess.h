#pragma once

#include "canvas/PaintCanvas.h"
#include "processor/QuillstreamProcessor.h"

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
    static const std::vector<juce::AudioProcessorParameter*>& listened(const PaintCanvas& c)
    {
        return c.listenedParameters;
    }
    static int hoveredStep(const PaintCanvas& c) { return c.hoveredStep; }

    // A view set without the hover update that zoom and scroll make.
    static void setView(PaintCanvas& c, double start, double fraction)
    {
        c.view.show(start, fraction);
    }
    static juce::Point<float> lastMouse(const PaintCanvas& c) { return c.lastMouse; }

    static void hoverMeter(PaintCanvas& c, quill::ConserveMeter::Part part)
    {
        c.conserveMeter.onPartHovered(part);
    }
    static quill::CanvasPainter& painter(PaintCanvas& c) { return c.painter; }
};
