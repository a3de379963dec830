#pragma once

#include "canvas/PaintFrame.h"
#include "look/PixelCache.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace quill
{
// A block handle shows lit while it is dragged, or while nothing is dragged and it is under the
// pointer.
bool isBlockHandleLit(int handle, int dragKind, int hoveredHandle) noexcept;
// The move grip's colour: RUSH while a pull works on RUSH, DRAG on DRAG, else the text colour.
juce::Colour pullSideColour(int pullSide) noexcept;

// Paints a drawing canvas from a PaintFrame, in layers: the panel, the plot's tints, the AUDIO
// envelope, the grid, frame and zero line, the tempo-ratio lines and the BPM axis (the still
// scene); the drawing with what plays and the auto-balance dashes (the drawing scene); then the
// one-sided hint, the RAMPS points, the hovered run, the MORPH shading, the block, the selection,
// the zoom bar and the playhead, and the texts and readouts of CanvasReadouts over them all.
//
// At device scales 1 and 2, the still and drawing scenes are kept in device pixels
// (PixelCache) once they show what the paint before showed, and drawn anew only when either
// scene, the canvas's size or the device scale differs from the kept one; scenes that change from
// paint to paint, and every scene at other scales, are drawn straight. The AUDIO envelope's
// levels, which change a few bins at a time while audio plays, are kept too: only the columns of
// the changed bins are drawn again. The marks over them (up to the zoom bar) are kept with them in
// a second picture while they hold too, so that a paint while the transport plays copies that
// picture and draws the playhead and the readouts over it. Message thread.
class CanvasPainter
{
public:
    void paint(juce::Graphics& g, const PaintFrame& frame);

    // Marks the kept layers stale: the next paint draws them anew.
    void forgetKeptLayers() noexcept;
    // How many times the kept layers (alone, or with the marks over them) were drawn anew, whole
    // or in the columns of a changed envelope.
    int keptLayerRenders() const noexcept { return renders; }
    int keptLayerRedraws() const noexcept { return redraws; }

    // The still and drawing scenes drawn straight onto `g`, as the kept layers hold them.
    static void paintKeptLayers(juce::Graphics& g, const PaintFrame& frame);

private:
    // The header, the marks over the plot (the one-sided hint, the RAMPS points, the hovered run,
    // the MORPH shading, the block, the selection) and the zoom bar.
    static void paintMarks(juce::Graphics& g, const PaintFrame& frame);
    // The kept layers and the marks over them, kept together while they hold.
    void paintThroughMarked(juce::Graphics& g, const PaintFrame& frame);
    // The kept layers alone.
    void paintThroughKept(juce::Graphics& g, const PaintFrame& frame);
    // Whether the kept layers' picture shows the frame's layers, at the device scale of `g`.
    bool keptShows(juce::Graphics& g, const PaintFrame& frame) const;
    // Draws `draw` again into `cache` in the columns where the envelope's levels changed since
    // `cached`; false when more than the levels changed, or the columns could not be redrawn
    // (the cache is emptied then).
    static bool redrawChangedEnvelope(PixelCache& cache, const StillScene& cached,
                                      const PaintFrame& frame, juce::Graphics& g,
                                      const std::function<void(juce::Graphics&)>& draw);

    PixelCache kept;
    StillScene keptStill;
    DrawingScene keptDrawing;
    StillScene lastStill; // what the paint before showed
    DrawingScene lastDrawing;
    bool stale = true;

    PixelCache marked; // the kept layers with the marks over them
    PaintFrame markedScene;
    PaintFrame lastScene;
    bool markedStale = true;

    int renders = 0;
    int redraws = 0;
};
} // namespace quill
