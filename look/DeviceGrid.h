#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// Where the units of a graphics context fall on the device pixels it draws into, as JUCE's
// software renderer places them. Every picture the editor keeps in device pixels is drawn and
// copied through it (PixelCache, KeptComponentPicture, PictureTiles, PhasedPicture and the
// atmosphere's frame), so that a picture pixel is one device pixel wherever a component lies:
// hosts size the editor to any width, and a component's origin then falls between device pixels
// (design y 46 lies at 57.5 at 1.25 device pixels a unit). A picture is drawn with that fraction of
// a pixel (its phase) in it, exactly as the component would be drawn straight onto the screen, and
// copied onto whole pixels; JUCE never resamples it.
//
// Pixels are counted from the device pixel nearest the context's origin (its anchor): the same
// from paint to paint of a component that stays where it is, wherever the window's repaint lies.
// The editor neither rotates nor skews a component: each axis is a scale and a move. Message
// thread, as painting is.
class DeviceGrid
{
public:
    // The grid of `g` as it stands. A renderer other than JUCE's software one keeps its
    // transform to itself: its scale is taken, and its origin taken to fall on a whole pixel.
    explicit DeviceGrid(juce::Graphics& g);

    // Whether a picture drawn for this grid copies exactly onto `other`: the same scale and the
    // same phase (to well within the renderer's 256th of a pixel; the sums that place a
    // component from paint to paint differ in their last bits).
    bool placesAlike(const DeviceGrid& other) const noexcept;

    // The anchor, in the context's own device pixels.
    juce::Point<int> anchorPixel() const noexcept { return anchor; }

    // Device pixels a unit, across and down.
    juce::Point<float> pixelsPerUnit() const noexcept { return scale; }

    // Where a rectangle of units lies, in device pixels from the anchor.
    juce::Rectangle<float> toPixels(juce::Rectangle<float> units) const noexcept;
    // The whole device pixels it touches, from the anchor.
    juce::Rectangle<int> pixelsTouched(juce::Rectangle<float> units) const noexcept;
    // The device pixel nearest a point of units, from the anchor.
    juce::Point<int> nearestPixel(juce::Point<float> units) const noexcept;
    // The whole units that device pixels (from the anchor) touch.
    juce::Rectangle<int> unitsTouched(juce::Rectangle<int> pixels) const noexcept;

    // The transform that draws units into a picture whose top left pixel is the device pixel
    // `at` from the anchor: the phase and the scale of this grid.
    juce::AffineTransform toPicture(juce::Point<int> at) const noexcept;

    // The transform for drawImageTransformed that puts a picture's top left pixel on the device
    // pixel `at` from the anchor. Drawn at low resampling quality JUCE copies it pixel for pixel:
    // it rounds a transform that only moves a picture to whole pixels (at other qualities it
    // resamples when the move is off a whole pixel by an eighth or more, and the way back from
    // units leaves a little float error).
    juce::AffineTransform placing(juce::Point<int> at) const noexcept;

    // Copies `picture` onto `g` (the context of this grid) with its top left on the device pixel
    // `at` from the anchor, at the opacity of `g`.
    void copy(juce::Graphics& g, const juce::Image& picture, juce::Point<int> at) const;

private:
    juce::AffineTransform device;     // units to the context's device pixels
    juce::AffineTransform fromDevice; // and back
    juce::Point<int> anchor;          // the device pixel nearest the origin
    juce::Point<float> scale;         // device pixels a unit
    juce::Point<float> unitsPerPixel;
    juce::Point<float> phase; // where the origin lies from the anchor, in device pixels
};
} // namespace quill
