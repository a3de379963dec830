#pragma once

#include "look/PictureTiles.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <optional>

namespace quill
{
// A drawing kept in the device pixels it was drawn at, so that each later paint of it is a plain
// copy, pixel for pixel, instead of the drawing again. Made for the part `area` of a component
// (in the units a paint's graphics context draws in) at that context's scale and where its origin
// falls within a device pixel (DeviceGrid): the pixels are what the drawing straight onto the
// screen leaves, but that where shapes of one drawing overlap, the blend of the kept picture may
// differ from the straight drawing by the rounding of one step of 255, and an image it draws may
// be resampled a step differently where the picture's place rounds JUCE's sums otherwise. Only the
// pixels the
// drawing covers are kept. A part the drawing covers opaquely may be named: it is kept without
// alpha and copied without a blend, which is the most of a background's copy. A paint copies
// only the tiles of the kept pixels that hold something and that its clip reaches. Message
// thread.
class PixelCache
{
public:
    // Whether the cache holds a drawing of `area` as `g` places it.
    bool holds(juce::Graphics& g, juce::Rectangle<float> area) const;

    // Draws `area` anew into the cache with `draw`, which paints in the units of `g` as it would
    // onto `g` itself, at the device scale of `g`. The whole device pixels inside `opaque` (same
    // units) are kept without alpha when the drawing left every one of them opaque (else the
    // whole is kept with alpha).
    void render(juce::Graphics& g, juce::Rectangle<float> area,
                const std::function<void(juce::Graphics&)>& draw,
                juce::Rectangle<float> opaque = {});

    // Draws the part `part` (same units) of the kept drawing anew with `draw`, which paints the
    // whole area as for render(); the kept pixels around it stay as they are. Only a part that
    // lies within the kept opaque inside, and that the drawing leaves opaque, is redrawn: false,
    // with the cache unchanged, otherwise (render() the whole then). The part comes out within a
    // level of a drawing of the whole: JUCE may round a level of a shape's pixel differently
    // where the shape is cut, or drawn into an image placed elsewhere.
    bool redraw(juce::Graphics& g, juce::Rectangle<float> part,
                const std::function<void(juce::Graphics&)>& draw);

    // Copies the kept drawing onto `g` at full opacity (nothing when empty).
    void paint(juce::Graphics& g) const;

    // render() unless the cache already holds `area`, then paint().
    void paint(juce::Graphics& g, juce::Rectangle<float> area,
               const std::function<void(juce::Graphics&)>& draw,
               juce::Rectangle<float> opaque = {});

    // Forgets the drawing: the next paint() with a drawing function draws it anew.
    void clear() noexcept;

    // Whether the cache keeps no pixels: nothing drawn yet, or a drawing that covers none.
    bool isEmpty() const noexcept { return pixels.isEmpty(); }

    // Whether part of the drawing is kept without alpha (an opaque part was named and held).
    bool keepsOpaquePart() const noexcept
    {
        return parts[0].image.isValid() && parts[0].image.getFormat() == juce::Image::RGB;
    }

    // Where the kept pixels lie, in device pixels from the anchor of the context drawn into (the
    // device pixel nearest its origin: DeviceGrid).
    juce::Rectangle<int> keptPixels() const noexcept { return pixels; }

    // The device scale of `g`, held to 0.25..4.
    static float deviceScale(juce::Graphics& g);

private:
    struct Part
    {
        Part() = default;
        // Kept at `where`, with its tiles measured (every tile of a picture without alpha
        // holds something).
        Part(juce::Image picture, juce::Point<int> where);

        juce::Image image;
        juce::Point<int> at; // device pixels from the anchor
        PictureTiles tiles;
    };
    // The kept pixels: the whole with alpha in the first, or an opaque inside without alpha in
    // the first and the rim around it in the others.
    std::array<Part, 5> parts;
    juce::Rectangle<float> drawnArea;
    juce::Rectangle<int> pixels;    // where the kept pixels lie, in device pixels from the anchor
    std::optional<DeviceGrid> grid; // what they were drawn for; none before a drawing
};
} // namespace quill
