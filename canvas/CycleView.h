#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// The part of the cycle a drawing canvas shows across its plot: from start() on, fraction() of the
// cycle (1/32..1; 1 is the whole cycle, not zoomed), and the mapping between cycle positions and
// x on the plot. Zooming keeps a chosen position where it is on the plot; neither zoom nor scroll
// shows anything beyond the cycle.
class CycleView
{
public:
    double start() const noexcept { return viewStart; }
    double fraction() const noexcept { return viewFraction; }

    // Zooms by `factor` (above 1 zooms in) around the cycle position `position`. A factor that is
    // not a number zooms out fully; a view of more than 0.999 of the cycle becomes the whole.
    void zoomAround(double position, double factor) noexcept;
    // Moves the view by `delta` of the cycle, within the cycle.
    void scroll(double delta) noexcept;
    // Shows `fraction` of the cycle from `start`, as given: the caller keeps them sensible (a
    // fraction above 0; a start a little past 1 - fraction shows nothing beyond the cycle's end).
    void show(double start, double fraction) noexcept;

    // The position lies in the view (within 1e-9 of the cycle).
    bool shows(double position) const noexcept;
    // The cycle position under x on `plot` (not clamped), and back.
    double positionAt(float x, juce::Rectangle<float> plot) const noexcept;
    float xAt(double position, juce::Rectangle<float> plot) const noexcept;

    static constexpr double smallestFraction = 1.0 / 32.0;

private:
    double viewStart = 0.0;
    double viewFraction = 1.0;
};
} // namespace quill
