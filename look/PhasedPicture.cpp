#include "look/PhasedPicture.h"

#include "look/DeviceGrid.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
// Clear device pixels around a resampled picture: the antialiased edges of a fit that starts
// within a pixel reach into the pixel before and after it.
constexpr int around = 1;

// A place in device pixels split into its whole pixel and its nearest quarter of one, the
// quarter 0..3 (a place past the last quarter belongs to the next pixel's first).
void splitIntoQuarters(float place, int& whole, int& quarter) noexcept
{
    const auto quarters = std::lround(place * PhasedPicture::quarters);
    whole = static_cast<int>(std::floor(static_cast<double>(quarters) / PhasedPicture::quarters));
    quarter = static_cast<int>(quarters - whole * PhasedPicture::quarters);
}
} // namespace

void PhasedPicture::reset()
{
    for (auto& image : resampled)
        image = {};
    source = {};
    width = height = 0.0f;
}

int PhasedPicture::resampledCount() const noexcept
{
    return static_cast<int>(std::count_if(resampled.begin(), resampled.end(),
                                          [](const juce::Image& image)
                                          { return image.isValid(); }));
}

void PhasedPicture::draw(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area)
{
    if (!picture.isValid() || area.isEmpty())
        return;
    const DeviceGrid grid(g);
    // The size from the scale alone: where the place lies must not change it by a rounding.
    const auto size = grid.pixelsPerUnit() * juce::Point<float>(area.getWidth(), area.getHeight());
    if (picture.getPixelData() != source.getPixelData() || size.x != width || size.y != height)
    {
        reset();
        source = picture;
        width = size.x;
        height = size.y;
    }

    const auto place = grid.toPixels(area).getPosition();
    int x = 0, y = 0, quarterX = 0, quarterY = 0;
    splitIntoQuarters(place.x, x, quarterX);
    splitIntoQuarters(place.y, y, quarterY);
    auto& image = resampled[static_cast<std::size_t>(quarterY * quarters + quarterX)];
    if (!image.isValid())
    {
        // The fit drawImage makes, in device pixels, starting at the quarter within the first.
        const float fromX = static_cast<float>(around) + static_cast<float>(quarterX) / quarters;
        const float fromY = static_cast<float>(around) + static_cast<float>(quarterY) / quarters;
        image = juce::Image(juce::Image::ARGB, static_cast<int>(std::ceil(fromX + width)) + around,
                            static_cast<int>(std::ceil(fromY + height)) + around, true,
                            juce::SoftwareImageType());
        juce::Graphics into(image);
        into.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        into.drawImage(picture, {fromX, fromY, width, height},
                       juce::RectanglePlacement::stretchToFit);
    }
    // One device pixel per pixel of the picture: JUCE copies it, at the opacity of `g`.
    grid.copy(g, image, {x - around, y - around});
}
} // namespace quill
