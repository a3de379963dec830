#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quill
{
// A picture stretched over a place that moves by fractions of a device pixel from paint to
// paint, as Graphics::drawImage stretches it at high quality. JUCE resamples a picture at every
// pixel of every paint; here it is resampled once for each quarter of a device pixel its place
// can start on, across and down, and each paint copies the one of its place's quarter onto whole
// device pixels (DeviceGrid), which JUCE does without resampling. The copy lands within an
// eighth of a device pixel of where drawImage puts the picture, and is what drawImage draws at
// the quarter itself, at the opacity `g` has, through any clip, wherever the origin of `g` falls.
// Kept for one picture, size and device scale at a time (another remakes them as they are asked
// for). Message thread.
class PhasedPicture
{
public:
    static constexpr int quarters = 4; // places a device pixel, across and down

    // Draws `picture` stretched to fit `area` (units of `g`).
    void draw(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area);

    // Forgets the resampled pictures.
    void reset();
    // How many places' pictures are held.
    int resampledCount() const noexcept;

private:
    // What the resampled pictures are of: the picture (held, so that its pixels stay its own),
    // its size in device pixels.
    juce::Image source;
    float width = 0.0f, height = 0.0f;
    std::array<juce::Image, quarters * quarters> resampled;
};
} // namespace quill
