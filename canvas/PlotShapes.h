#pragma once

// The shapes the canvas's plot is drawn with: staircases of levels (the drawing and the played
// line), their outlines as rectangles, the bands between them, and dashed outlines. Pure
// geometry in canvas pixels; the painter only fills what these give.

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <vector>

namespace quill
{
// A path's outline in dashes of the given on and off lengths, as a path to fill. Each sub-path is
// dashed on its own: JUCE 7 carries a dash that is running at the end of an open sub-path on to
// the start of the next one, which would join separate runs with a line.
juce::Path dashedStroke(const juce::Path& path, std::initializer_list<float> dashes,
                        float thickness);

// One level of a staircase line: flat from x0 to x1 at y, the next level starting where it ends.
struct Level
{
    float x0;
    float x1;
    float y;
};

// The levels of a staircase that reach into left..right, cut to it: a shape made of them shows
// the same pixels as one made of them all, a pixel and more inside left..right.
std::vector<Level> levelsWithin(const std::vector<Level>& levels, float left, float right);

// The staircase's line closed down to y0 at its two ends; empty without levels.
juce::Path closedDownTo(const std::vector<Level>& levels, float y0);

struct SplitRectangles
{
    juce::RectangleList<float> above; // of splitY
    juce::RectangleList<float> below;
};

// A staircase line `thickness` thick as rectangles that do not overlap (but where a level is
// narrower than the line), parted at splitY: the pixels of its path stroked with mitered joints
// and butt ends, since every joint is a right angle whose corner square the vertical piece
// covers. Filling rectangles spares the stroker and the flattening of thousands of edges.
// Pieces wholly outside left..right are left out.
SplitRectangles staircaseRects(const std::vector<Level>& levels, float thickness, float splitY,
                               float left, float right);

// Adds a level from xa to xb to a band's edge: a run at the same level as the edge's last one only
// extends it, so the band has a corner only where its level changes.
void addLevel(std::vector<juce::Point<float>>& edge, float xa, float xb, float y);

// Adds a sub-path along the upper points and back along the lower ones, and empties both.
void closeBand(juce::Path& path, std::vector<juce::Point<float>>& upper,
               std::vector<juce::Point<float>>& lower);

// What the played line does not reach of the drawing (F less Tf) as bands: over each stretch
// where a step and a played level both hold, from the step's level to the played level when that
// lies on the step's side of the zero line and short of it, else to the zero line. Steps and
// played levels are staircases over the same x; before and after the played levels nothing is
// played. The same pixels as clipping to F and filling F with Tf even-odd, without a clip.
juce::Path unreachedBands(const std::vector<Level>& steps, const std::vector<Level>& played,
                          float y0);
} // namespace quill
