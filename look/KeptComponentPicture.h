#pragma once

#include "look/PictureTiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quill
{
// A component's picture kept in device pixels, as a component buffered to an image keeps it
// (the same pixels), for a component that repaints small parts of itself many times a second:
// the parts it asked to repaint are joined into a few rectangles and drawn anew in one paint of
// the component clipped to them, and the picture is copied through PictureTiles, only the tiles
// that hold something and that the paint's clip reaches. Install with
// Component::setCachedComponentImage. Message thread.
class KeptComponentPicture : public juce::CachedComponentImage
{
public:
    explicit KeptComponentPicture(juce::Component& owner) noexcept : component(owner) {}

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    // The rectangles a paint draws anew at most (more are joined), and the area a join may add
    // whatever their number, in the component's units squared.
    static constexpr int mostRedrawnRectangles = 4;
    static constexpr int freeJoinArea = 24 * 24;

private:
    juce::Component& component;
    juce::Image image;
    PictureTiles tiles;
    std::vector<juce::Rectangle<int>> stale; // asked to repaint since the last paint, in units
    bool allStale = true;
};
} // namespace quill
