#pragma once

#include "look/PixelCache.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace quill
{
// The knobs' body picture, kept only as the knobs show it: the square a knob takes, in the device
// pixels it was drawn at, instead of the whole 768 x 768 picture (2.25 MiB). The picture is decoded
// when a square of a new size, position within its knob or scale is first drawn, and let go as
// soon as that square is kept; the knobs of one size share their square; a dimmed knob draws the
// picture straight. What is drawn from the kept square is the picture as drawn there itself,
// within the rounding of its resampling. Message thread only.
class KnobBody
{
public:
    // The picture comes from `decode` whenever it is needed; a null image means there is none,
    // and is not asked for again.
    explicit KnobBody(std::function<juce::Image()> decode);

    // Draws the picture stretched over `square` (in the units of `g`, whose origin lies on a
    // whole device pixel) at `opacity`, high-quality resampled. False, drawing nothing, when there
    // is no picture. Exactly as drawn straight when the origin of `g` is the device's (as in a
    // component's buffered image); elsewhere the resampling may round a step differently.
    bool draw(juce::Graphics& g, juce::Rectangle<float> square, float opacity);

    // From now on `picture` stands for the decoded one and is kept; a null image means no picture.
    void usePicture(juce::Image picture);

    // The picture as it would be drawn from: the stand-in, or a freshly decoded one.
    juce::Image picture() const;

private:
    struct Kept
    {
        PixelCache pixels;
        float opacity = 0.0f;
        juce::uint32 lastUse = 0;
    };

    std::function<juce::Image()> decode;
    juce::Image standIn;
    bool useStandIn = false;
    bool missing = false;     // decode gave nothing once: nothing is drawn, nothing decoded again
    std::array<Kept, 2> kept; // a knob's square enabled and disabled, or two sizes of knob
    juce::uint32 uses = 0;
};
} // namespace quill
