#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quill
{
// Joins the rectangles of `rects` from `start` on, pair by pair, into the bounds of the two whose
// bounds add the least area to their own (dropping any rectangle those bounds then hold), while
// there are more than `mostRectangles`: fewer rectangles that cover little more than the ones
// given (each rectangle of a repaint makes every drawing under it clip a little more). Costs the
// square of the rectangles a join.
void joinNearest(std::vector<juce::Rectangle<int>>& rects, std::size_t start, int mostRectangles);
} // namespace quill
