#pragma once

#include "canvas/PaintFrame.h"
#include "look/PixelCache.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace quill
{
// Paints a drawing canvas from a PaintFrame: its two scenes (canvasScenes), the marks over them
// (canvasMarks), the playhead and the texts and readouts (canvasReadouts) over them all. Its own
// job is what it keeps and what it draws again.
//
// At device scales 1 and 2, the still and drawing scenes are kept in device pixels
// (PixelCache) once they show what the paint before showed, and drawn anew only when either
// scene, the canvas's size or the device scale differs from the kept one; scenes that change from
// paint to paint, and every scene at other scales, are drawn straight. The AUDIO envelope's
// levels, which change a few bins at a time while audio plays, are kept too: only the columns of
// the changed bins are drawn again. The marks over them (up to the zoom bar) are kept with them in
// a second picture while they hold too, so that a paint while the transport plays copies that
// picture and draws the playhead and the readouts over it. Between paints, playingChange tells
// the canvas's tick which areas a moving transport changed. Message thread.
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

    // The units the playhead of a frame covers (a unit more each side), or none where it shows
    // none.
    static juce::Rectangle<int> playheadArea(const PaintFrame& frame);
    // What moves while the transport plays: the playhead's place and grid step, the step the
    // legend names after it, the lanes under the plot (the cycle's positions and the cycle-start
    // mark) and the AUDIO envelope's levels, taken into `frame` from `to`.
    static void takePlayingParts(PaintFrame& frame, const PaintFrame& to);
    // When a frame shows what the one before showed but for what moves while the transport plays,
    // as on most ticks then: the units that show something else (the playhead's column where it
    // was and is, the lanes, the legend's row, the envelope's columns where its levels moved).
    // Otherwise, or when the envelope's scale moved, nothing.
    static std::optional<juce::RectangleList<int>> playingChange(const PaintFrame& before,
                                                                 const PaintFrame& after);

private:
    using Draw = std::function<void(juce::Graphics&)>;

    // A picture kept of a scene, and the scene it shows.
    template <typename Scene> struct Kept
    {
        PixelCache picture;
        Scene scene;
        bool stale = true;

        bool shows(juce::Graphics& g, juce::Rectangle<float> area, const Scene& now) const
        {
            return !stale && picture.holds(g, area) && now == scene;
        }
    };

    // What the kept layers are drawn from.
    struct Layers
    {
        StillScene still;
        DrawingScene drawing;

        bool operator==(const Layers&) const = default;
    };
    static Layers layersOf(const PaintFrame& frame) { return {frame.still, frame.drawing}; }

    // The kept layers and the marks over them, kept together while they hold.
    void paintThroughMarked(juce::Graphics& g, const PaintFrame& frame);
    // The kept layers alone.
    void paintThroughKept(juce::Graphics& g, const PaintFrame& frame);
    // Paints `scene` from `kept`: a copy while the picture shows it, after drawing the columns
    // of a changed envelope with `drawColumns` when only the levels changed, or after drawing the
    // whole with `drawWhole` when the scene is `held` since the paint before. False, with
    // nothing painted, otherwise: the caller draws the scene straight.
    template <typename Scene>
    bool paintKept(Kept<Scene>& kept, juce::Graphics& g, juce::Rectangle<float> area,
                   const Scene& scene, bool held, const Draw& drawColumns, const Draw& drawWhole);

    Kept<Layers> kept;
    Kept<PaintFrame> marked; // the kept layers with the marks over them
    PaintFrame lastScene;    // the marked scene of the paint before

    int renders = 0;
    int redraws = 0;
};
} // namespace quill
