#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace quill
{
// One embedded file's bytes, found by its file name ("rod.png"); nullptr and 0 when there is no
// such file.
const char* findEmbeddedFile(const char* fileName, int& sizeInBytes);

// A part of one of the hero's scene pictures (3300 x 1302, three times the 1100 x 434 design
// units): the design rectangle times three, clipped to the picture, as a software image that owns
// its pixels. A null image for an unknown name, data that does not decode, a picture of another
// size or an empty crop.
juce::Image loadSceneImage(const char* fileName, juce::Rectangle<float> designArea);

// The hero backdrop at three times the design size, decoded once for every editor of the process.
struct HeroPlate
{
    juce::Image image; // null when the picture is missing or of the wrong size
};

// The live plate, or a new one when nobody holds one. Any thread.
std::shared_ptr<HeroPlate> sharedHeroPlate();
} // namespace quill
