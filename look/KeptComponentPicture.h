#pragma once

#include "look/PictureTiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <utility>

namespace quill
{
// A component's picture kept in device pixels, as a component buffered to an image keeps it,
// for a component that repaints small parts of itself many times a second: the bounds of the
// parts it asked to repaint are drawn anew, in one paint of the component clipped to that one
// rectangle (each rectangle of a clip makes every drawing under it clip a little more: a few
// small parts cost more than their bounds), and the picture is copied through PictureTiles, only
// the tiles that hold something and that the paint's clip reaches. The picture holds every
// device pixel the component touches, drawn where the component's origin falls within its first
// pixel (DeviceGrid), so it shows at any scale and place the pixels that painting the component
// straight onto the screen leaves, but for the one level that a fill may leave along the edge of
// a clip: along the bounds drawn anew here, along the parts themselves there.
// A component that shows text can ask instead to be painted straight onto the screen at a scale
// of no whole number of device pixels a unit.
// A component that always lies over the same opaque ground (a control on a panel's plate) can
// give the picture that ground: it is painted under the component into an opaque picture, so
// every pixel comes out as painting the two in turn onto the screen leaves it, and is copied
// without a blend. The ground is repainted whenever the component is.
// Install with Component::setCachedComponentImage. Message thread.
class KeptComponentPicture : public juce::CachedComponentImage
{
public:
    // What a paint does at a scale of no whole number of device pixels a unit.
    enum class Inexact
    {
        keep,        // kept at every scale
        drawDirectly // at a scale of no whole number, the component painted as if nothing is kept
    };

    // Paints, in the component's coordinates, what lies under it: all of its bounds, opaque.
    using Ground = std::function<void(juce::Graphics&)>;

    explicit KeptComponentPicture(juce::Component& owner, Inexact whenInexact = Inexact::keep,
                                  Ground groundUnder = {})
        : component(owner), inexact(whenInexact), ground(std::move(groundUnder))
    {
    }

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& component;
    const Inexact inexact;
    const Ground ground;
    juce::Image image;
    std::optional<DeviceGrid> drawnFor; // the grid the picture was drawn for
    juce::Point<int> at;                // its top left, in device pixels from that grid's anchor
    PictureTiles tiles;
    juce::Rectangle<int> stale; // the bounds of what was asked to repaint since the last paint
    bool allStale = true;
};
} // namespace quill
