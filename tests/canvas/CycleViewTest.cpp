// The canvas's view of the cycle on its own: zoom around a position, scroll, and the mapping to
// the plot. The canvas tests drive it through the wheel and the pinch.

#include "canvas/CycleView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quill::CycleView;

TEST(CycleView, ZoomKeepsThePositionInPlaceWithinItsLimits)
{
    const juce::Rectangle<float> plot{48.0f, 46.0f, 512.0f, 200.0f};
    CycleView view;
    const float x = view.xAt(0.6, plot);
    view.zoomAround(0.6, 2.0);
    EXPECT_DOUBLE_EQ(view.fraction(), 0.5);
    EXPECT_DOUBLE_EQ(view.start(), 0.3);
    EXPECT_NEAR(view.positionAt(x, plot), 0.6, 1.0e-6); // x is a float

    // Around a position beyond the cycle the view stops at the cycle's end.
    view.zoomAround(2.0, 2.0);
    EXPECT_DOUBLE_EQ(view.fraction(), 0.25);
    EXPECT_DOUBLE_EQ(view.start(), 0.75);

    view.zoomAround(0.5, 1000.0);
    EXPECT_DOUBLE_EQ(view.fraction(), CycleView::smallestFraction);
    view.zoomAround(0.5, 1.0 / 31.99); // to 0.9997 of the cycle: the whole
    EXPECT_DOUBLE_EQ(view.fraction(), 1.0);
    EXPECT_DOUBLE_EQ(view.start(), 0.0);

    view.show(0.25, 0.5);
    view.zoomAround(0.5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(view.fraction(), 1.0) << "a factor that is not a number zooms out";
}

TEST(CycleView, ScrollsAndShowsOnlyWithinTheCycle)
{
    CycleView view;
    view.scroll(0.3);
    EXPECT_DOUBLE_EQ(view.start(), 0.0) << "the whole cycle does not scroll";

    view.show(0.5, 0.25);
    view.scroll(0.5);
    EXPECT_DOUBLE_EQ(view.start(), 0.75);
    view.scroll(-2.0);
    EXPECT_DOUBLE_EQ(view.start(), 0.0);

    view.show(0.9, CycleView::smallestFraction);
    EXPECT_TRUE(view.shows(0.9 - 1.0e-10));
    EXPECT_TRUE(view.shows(0.9 + CycleView::smallestFraction));
    EXPECT_FALSE(view.shows(0.89));
}
