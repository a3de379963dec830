#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The editor's pictures, drawn from code so that they can be made again and checked: the hero
// backdrop and the three pendulum layers share one 3300 x 1302 frame (three times the hero's
// 1100 x 434 design units), the knob body is 768 x 768. The plug-in embeds the backdrop (whole and
// at the design size) and of each pendulum layer only its part. Everything is deterministic: the
// same build draws the same pixels.
namespace quill::sceneart
{
inline constexpr int sceneWidth = 3300;
inline constexpr int sceneHeight = 1302;
inline constexpr float sceneScale = 3.0f; // picture pixels per design unit
inline constexpr int knobSize = 768;

// The opaque hero backdrop: brushed dark metal, the side plates with their knob wells, the etched
// tempo-arc groove, the MORPH track, the readout window and the pendulum's mount.
juce::Image drawEnvironment();

// The backdrop as the editor shows it at scale 1: drawEnvironment() resampled to the design size
// (1100 x 434) as the editor's backdrop cache resamples it.
juce::Image drawEnvironmentAtDesignSize();

// Full-frame scene layers, transparent except their part.
juce::Image drawPivot();
juce::Image drawRod();
juce::Image drawBob();

// Each layer's part alone, as the plug-in embeds it: the pixels of the part's design rectangle
// (quill::pivotPart, rodPart, bobPart) cut from the full frame.
juce::Image drawPivotPart();
juce::Image drawRodPart();
juce::Image drawBobPart();

// The rotary knob body: cap, value channel, bezel and a plain ring for the scale ticks.
juce::Image drawKnobBody();

struct Picture
{
    const char* fileName;
    juce::Image (*draw)();
};

// Every picture the generator writes, by the file name the plug-in embeds it under.
const std::array<Picture, 6>& pictures();

// The picture as an 8-bit RGBA PNG (what the generator writes); false when the file cannot be
// written.
bool writePng(const juce::Image& image, const juce::File& file);
} // namespace quill::sceneart
