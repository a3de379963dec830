#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace quill
{
// The hero's scene pictures are drawn at three times the 1100 x 434 design units.
inline constexpr int scenePictureWidth = 3300;
inline constexpr int scenePictureHeight = 1302;

// One embedded file's bytes, found by its file name ("rod.png", compared exactly); nullptr and 0
// when there is no such file.
const char* findEmbeddedFile(const char* fileName, int& sizeInBytes);

// The picture pixels of a design rectangle: x, y, width and height each times three, rounded to
// the nearest integer (ties to even). A rectangle that holds the whole picture gives the whole
// picture; any other is clipped to it, and one that misses it gives an empty rectangle.
juce::Rectangle<int> scenePixelArea(juce::Rectangle<float> designArea);

// A part of one of the hero's scene pictures (3300 x 1302): the design rectangle's pixels as a
// software image that owns them. A null image for an unknown name, data that does not decode, a
// picture of another size or an empty crop. Rows below the crop are not decoded.
juce::Image loadSceneImage(const char* fileName, juce::Rectangle<float> designArea);

// The hero backdrop at three times the design size, decoded once for every editor of the process.
struct HeroPlate
{
    juce::Image image; // null when the picture is missing or of the wrong size
};

// The live plate, or a new one when nobody holds one. Any thread; the first caller decodes while
// the others wait.
std::shared_ptr<HeroPlate> sharedHeroPlate();
} // namespace quill
