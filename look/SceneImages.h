#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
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
inline juce::Rectangle<int> scenePixelArea(juce::Rectangle<float> designArea)
{
    const juce::Rectangle<int> pixels(juce::roundToInt(designArea.getX() * 3.0f),
                                      juce::roundToInt(designArea.getY() * 3.0f),
                                      juce::roundToInt(designArea.getWidth() * 3.0f),
                                      juce::roundToInt(designArea.getHeight() * 3.0f));
    return pixels.getIntersection({scenePictureWidth, scenePictureHeight});
}

// A part of one of the hero's scene pictures (3300 x 1302): the design rectangle's pixels as a
// software image that owns them. A null image for an unknown name, data that does not decode, a
// picture of another size or an empty crop. Rows below the crop are not decoded.
juce::Image loadSceneImage(const char* fileName, juce::Rectangle<float> designArea);

// A part of the scene that is embedded on its own, cut from its full-frame layer by the pictures'
// generator: its file and where it lies in the hero's design units. Its picture holds exactly the
// pixels of scenePixelArea(designArea()) of the layer, so it lines up with the backdrop.
struct ScenePart
{
    const char* fileName;
    float x, y, width, height;

    juce::Rectangle<float> designArea() const noexcept { return {x, y, width, height}; }
};

inline constexpr ScenePart pivotPart{"pivot.png", 539.0f, 87.0f, 22.0f, 22.0f};
inline constexpr ScenePart rodPart{"rod.png", 505.0f, 89.0f, 90.0f, 214.0f};
inline constexpr ScenePart bobPart{"bob.png", 503.0f, 211.0f, 94.0f, 94.0f};

// The embedded picture of a part as a software image; null when it is missing, does not decode
// or is not of the part's size.
juce::Image loadScenePart(const ScenePart& part);

// The hero backdrop as the editor shows it at scale 1: the full-frame picture resampled to the
// design size, 1100 x 434, embedded so that an editor at that size decodes no full frame.
inline constexpr const char* backdropAtDesignSizeFile = "environment-1x.png";
inline constexpr const char* backdropFile = "environment.png";

// `picture` stretched over an opaque image of width x height at high quality: how the hero's
// backdrop cache and the pictures' generator resample the backdrop.
inline juce::Image resampleBackdrop(const juce::Image& picture, int width, int height)
{
    juce::Image resampled(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(resampled);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(picture, juce::Rectangle<int>(width, height).toFloat());
    return resampled;
}

// The hero backdrop, shared by every editor of the process: decoded once at the design size;
// the full frame only when a window needs another size, and not kept.
struct HeroPlate
{
    // The backdrop at the design size (1100 x 434); null when the picture is missing or of the
    // wrong size. In the shared plate its pixels are decoded while something reads them (a
    // drawing of it, a BitmapData) and let go when nothing does.
    juce::Image image;
    // The backdrop at three times the design size (3300 x 1302), decoded anew on each call, or
    // null; unset for a plate made by hand, which has only `image`.
    std::function<juce::Image()> fullFrame;
};

// The live plate, or a new one when nobody holds one. Any thread; the first caller decodes while
// the others wait.
std::shared_ptr<HeroPlate> sharedHeroPlate();
} // namespace quill
