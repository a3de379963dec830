#pragma once

// Records what a component asks to have repainted instead of painting it, and tells whether two
// paints differ only there.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>

namespace quill::testing
{
// Keeps no picture: records each area its component asks to have repainted.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder(juce::Component& watched) : component(watched) {}

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate(component.getLocalBounds()); }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area);
        ++requests;
        return false;
    }
    void releaseResources() override {}

    // The units the recorded areas cover, each counted once.
    long coveredArea() const
    {
        long covered = 0;
        for (const auto& area : areas)
            covered += static_cast<long>(area.getWidth()) * area.getHeight();
        return covered;
    }

    juce::Component& component;
    juce::RectangleList<int> areas;
    int requests = 0;
};

// Puts a recorder on the component (which owns it) and returns it, empty.
inline RepaintRecorder& recordRepaints(juce::Component& component)
{
    auto* recorder = new RepaintRecorder(component);
    component.setCachedComponentImage(recorder);
    recorder->areas.clear();
    recorder->requests = 0;
    return *recorder;
}

// The pixels of two paints of a component at `scale` device pixels a unit that differ, as the
// units that hold them; `outside` counts those that no area of `areas` holds by more than
// `tolerance` levels of a premultiplied channel, and gives the first and its largest difference.
struct PaintDifference
{
    int differing = 0, outside = 0;
    juce::Point<int> firstOutside;
    int largestOutside = 0;
};

inline PaintDifference differencesOutside(const juce::Image& before, const juce::Image& after,
                                          float scale, const juce::RectangleList<int>& areas,
                                          int tolerance = 0)
{
    PaintDifference difference;
    const juce::Image::BitmapData first(before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(after, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
        {
            // Premultiplied, as the screen blends them: a faint pixel's colour counts little.
            const auto a = first.getPixelColour(x, y).getPixelARGB();
            const auto b = second.getPixelColour(x, y).getPixelARGB();
            if (a.getNativeARGB() == b.getNativeARGB())
                continue;
            ++difference.differing;
            const juce::Point<int> unit(static_cast<int>(static_cast<float>(x) / scale),
                                        static_cast<int>(static_cast<float>(y) / scale));
            const int largest = std::max(
                {std::abs(a.getAlpha() - b.getAlpha()), std::abs(a.getRed() - b.getRed()),
                 std::abs(a.getGreen() - b.getGreen()), std::abs(a.getBlue() - b.getBlue())});
            if (largest <= tolerance || areas.containsPoint(unit))
                continue;
            if (difference.outside++ == 0)
                difference.firstOutside = unit;
            difference.largestOutside = std::max(difference.largestOutside, largest);
        }
    return difference;
}
} // namespace quill::testing
