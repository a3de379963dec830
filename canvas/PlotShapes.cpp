/*
 * Builds the plot's outlines in pixels with y growing downwards, so a smaller y lies higher.
 * closedDownTo and staircaseRects join each level to its neighbour in the list, so both need the
 * levels in order from left to right. unreachedBands sweeps the steps and the played levels
 * together, gathers a band's two edges through addLevel and hands them to closeBand where the band
 * ends. Nothing is kept between calls.
 */
#include "canvas/PlotShapes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quill
{
juce::Path dashedStroke(const juce::Path& path, std::initializer_list<float> dashes,
                        float thickness)
{
    const juce::PathStrokeType stroke(thickness);
    juce::Path out;
    juce::Path part;
    juce::Path dashedPart;
    // Dashes the sub-path gathered in part and empties it, so that it is not dashed again with the
    // next one. At the path's first start part is still empty and nothing is added.
    const auto flush = [&]
    {
        if (part.isEmpty())
            return;
        stroke.createDashedStroke(dashedPart, part, std::data(dashes),
                                  static_cast<int>(dashes.size()));
        out.addPath(dashedPart);
        part.clear();
    };
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
            flush();
            part.startNewSubPath(it.x1, it.y1);
            break;
        case juce::Path::Iterator::lineTo:
            part.lineTo(it.x1, it.y1);
            break;
        case juce::Path::Iterator::quadraticTo:
            part.quadraticTo(it.x1, it.y1, it.x2, it.y2);
            break;
        case juce::Path::Iterator::cubicTo:
            part.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3);
            break;
        case juce::Path::Iterator::closePath:
            part.closeSubPath();
            break;
        }
    }
    // No further start follows the last sub-path, so it is flushed here.
    flush();
    return out;
}

void addLevel(std::vector<juce::Point<float>>& edge, float xa, float xb, float y)
{
    // Merging drops xa, so the new level has to start where the last one ended: (0, 5), (10, 5)
    // with 10..20 added at 5 becomes (0, 5), (20, 5).
    if (edge.size() >= 2 && edge.back().y == y && edge[edge.size() - 2].y == y)
    {
        edge.back().x = xb;
        return;
    }
    edge.push_back({xa, y});
    edge.push_back({xb, y});
}

std::vector<Level> levelsWithin(const std::vector<Level>& levels, float left, float right)
{
    std::vector<Level> within;
    // The strict tests drop a level that only touches a bound: within 10..20, a level 0..12
    // becomes 10..12 and one at 20..30 goes.
    for (const auto& level : levels)
        if (level.x1 > left && level.x0 < right)
            within.push_back({std::max(level.x0, left), std::min(level.x1, right), level.y});
    return within;
}

juce::Path closedDownTo(const std::vector<Level>& levels, float y0)
{
    juce::Path path;
    for (const auto& level : levels)
    {
        if (path.isEmpty())
            path.startNewSubPath(level.x0, level.y);
        else
            path.lineTo(level.x0, level.y);
        path.lineTo(level.x1, level.y);
    }
    if (!levels.empty())
    {
        path.lineTo(levels.back().x1, y0);
        path.lineTo(levels.front().x0, y0);
        path.closeSubPath();
    }
    return path;
}

SplitRectangles staircaseRects(const std::vector<Level>& levels, float thickness, float splitY,
                               float left, float right)
{
    SplitRectangles parts;
    const auto add = [&](juce::Rectangle<float> r)
    {
        if (r.getRight() < left || r.getX() > right || r.isEmpty())
            return;
        // A rectangle across splitY goes into both lists, cut there: y 9..31 split at 20 gives
        // 9..20 above and 20..31 below.
        if (r.getY() < splitY)
            parts.above.addWithoutMerging(r.withBottom(std::min(r.getBottom(), splitY)));
        if (r.getBottom() > splitY)
            parts.below.addWithoutMerging(r.withTop(std::max(r.getY(), splitY)));
    };

    const float half = thickness / 2.0f;
    for (std::size_t k = 0; k < levels.size(); ++k)
    {
        const auto& level = levels[k];
        const bool turnsIn = k > 0 && levels[k - 1].y != level.y;
        const bool turnsOut = k + 1 < levels.size() && levels[k + 1].y != level.y;
        // Flat pieces stop half a thickness short of a turn, leaving the corner to the vertical
        // piece. With thickness 2, levels 0..20 at y 10 and 20..40 at y 30 give a flat piece over
        // x 0..19, a vertical one over x 19..21 and y 9..31, and a flat one from x 21.
        const float x0 = level.x0 + (turnsIn ? half : 0.0f);
        const float x1 = level.x1 - (turnsOut ? half : 0.0f);
        if (x1 > x0)
            add({x0, level.y - half, x1 - x0, thickness});
        if (turnsOut)
        {
            const float next = levels[k + 1].y;
            add({level.x1 - half, std::min(level.y, next) - half, thickness,
                 std::abs(next - level.y) + thickness});
        }
    }
    return parts;
}

void closeBand(juce::Path& path, std::vector<juce::Point<float>>& upper,
               std::vector<juce::Point<float>>& lower)
{
    if (!upper.empty())
    {
        path.startNewSubPath(upper.front());
        for (std::size_t i = 1; i < upper.size(); ++i)
            path.lineTo(upper[i]);
        // The lower edge is walked backwards so that the outline runs round the band instead of
        // crossing it.
        for (auto p = lower.rbegin(); p != lower.rend(); ++p)
            path.lineTo(*p);
        path.closeSubPath();
    }
    upper.clear();
    lower.clear();
}

// k only moves forward, also from one step to the next, so both lists must be sorted by x. The
// steps must adjoin as well, because a band stays open across their boundary.
juce::Path unreachedBands(const std::vector<Level>& steps, const std::vector<Level>& played,
                          float y0)
{
    juce::Path bands;
    std::vector<juce::Point<float>> upper;
    std::vector<juce::Point<float>> lower;
    std::size_t k = 0;
    for (const auto& step : steps)
    {
        for (float x = step.x0; x < step.x1;)
        {
            // Skipping levels that end at or before x leaves every candidate for end beyond x, so
            // the inner loop always advances.
            while (k < played.size() && played[k].x1 <= x)
                ++k;
            float end = step.x1;
            float playedY = y0; // nothing played
            if (k < played.size())
            {
                if (played[k].x0 > x)
                    end = std::min(end, played[k].x0);
                else
                {
                    playedY = played[k].y;
                    end = std::min(end, played[k].x1);
                }
            }
            const bool rush = step.y < y0;
            // With y0 100, a step at 40 and a played level at 70 give a band 40..70; played at
            // 120, across the zero line, gives 40..100; played at 30 leaves bottom above top, so
            // no band.
            const float top = rush ? step.y : std::max(playedY, y0);
            const float bottom = rush ? std::min(playedY, y0) : step.y;
            if (bottom > top)
            {
                addLevel(upper, x, end, top);
                addLevel(lower, x, end, bottom);
            }
            else
            {
                closeBand(bands, upper, lower);
            }
            x = end;
        }
    }
    closeBand(bands, upper, lower);
    return bands;
}

} // namespace quill
