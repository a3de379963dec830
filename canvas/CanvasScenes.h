#pragma once

#include "canvas/PaintFrame.h"

#include <juce_graphics/juce_graphics.h>

// The two scenes of a drawing canvas that CanvasPainter keeps in device pixels: the still scene
// (the panel, the plot's tints, the AUDIO envelope, the grid with its labels, the frame and zero
// line, the tempo-ratio lines and the BPM axis) and over it the drawing scene (the drawing with
// what plays of it and the auto-balance dashes, or the prompt to draw). Drawn from the frame's
// plain values alone; what is kept, and when it is drawn again, is the painter's business.
namespace quill::canvasScenes
{
// The panel's rounded corner, px.
inline constexpr float panelCorner = 4.0f;
// px above and below the plot that the drawing, and the marks over it, may show.
inline constexpr float drawingClipReach = 8.0f;
// px: a drawn height and the height that plays show apart from this gap on (the auto-balance
// dashes, and the part of a hovered run that is not reached).
inline constexpr float shownPlayGap = 2.0f;

// The panel alone: all that a canvas too small for a plot shows.
void paintPanel(juce::Graphics& g, juce::Rectangle<float> area);
// The still scene, then the drawing scene over it.
void paintScenes(juce::Graphics& g, const PaintFrame& frame);
// The panel is opaque but for its rounded ends: the part of `area` a picture of it may keep
// without alpha.
juce::Rectangle<float> opaqueInside(juce::Rectangle<float> area);

// The AUDIO envelope's geometry: the pixels of height of a meter level's square root (0 when no
// envelope shows), and the x of the envelope's corner at a bin's middle.
float envelopeScale(const StillScene& scene);
float envelopeBinX(const PlotMapping& map, int bin);
} // namespace quill::canvasScenes
