/*
 * Maps between cycle positions and plot x through a start and a fraction that zoomAround, scroll
 * and show change.
 */
#include "canvas/CycleView.h"

#include <algorithm>

namespace quill
{
void CycleView::zoomAround(double position, double factor) noexcept
{
    // The comparison is false for NaN, so such a factor becomes 1e-6 and the clamp then yields the
    // whole cycle.
    const double fraction =
        std::clamp(viewFraction / (factor > 1.0e-6 ? factor : 1.0e-6), smallestFraction, 1.0);
    const double next = fraction > 0.999 ? 1.0 : fraction;
    // Zooming by 2 around 0.5 from the full view gives a start of 0.25, so 0.5 stays mid-plot;
    // near the cycle's ends the clamp wins and the position shifts.
    viewStart =
        std::clamp(position - (position - viewStart) / viewFraction * next, 0.0, 1.0 - next);
    viewFraction = next;
}

void CycleView::scroll(double delta) noexcept
{
    viewStart = std::clamp(viewStart + delta, 0.0, 1.0 - viewFraction);
}

void CycleView::show(double start, double fraction) noexcept
{
    viewStart = start;
    viewFraction = fraction;
}

bool CycleView::shows(double position) const noexcept
{
    constexpr double tolerance = 1.0e-9;
    return viewStart - tolerance <= position && position <= viewStart + viewFraction + tolerance;
}

double CycleView::positionAt(float x, juce::Rectangle<float> plot) const noexcept
{
    // The least width of 1 avoids dividing by zero on an empty plot.
    return static_cast<double>(x - plot.getX()) / std::max(1.0, double(plot.getWidth())) *
               viewFraction +
           viewStart;
}

float CycleView::xAt(double position, juce::Rectangle<float> plot) const noexcept
{
    return static_cast<float>((position - viewStart) / viewFraction * plot.getWidth() +
                              plot.getX());
}
} // namespace quill
