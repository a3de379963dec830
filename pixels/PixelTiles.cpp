#include "pixels/PixelTiles.h"

#include "look/NearestJoin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quill
{
void PixelTiles::reset(int pictureWidth, int pictureHeight, int tileSize)
{
    width = std::max(0, pictureWidth);
    height = std::max(0, pictureHeight);
    tile = std::max(1, tileSize);
    across = (width + tile - 1) / tile;
    down = (height + tile - 1) / tile;
    marks.assign(static_cast<std::size_t>(across * down), 0);
    firstRow = down;
    lastRow = -1;
}

void PixelTiles::mark(juce::Rectangle<int> pixels)
{
    pixels = pixels.getIntersection({width, height});
    if (pixels.isEmpty())
        return;
    const int x0 = pixels.getX() / tile, x1 = (pixels.getRight() - 1) / tile;
    const int y0 = pixels.getY() / tile, y1 = (pixels.getBottom() - 1) / tile;
    firstRow = std::min(firstRow, y0);
    lastRow = std::max(lastRow, y1);
    for (int ty = y0; ty <= y1; ++ty)
        std::fill_n(marks.begin() + ty * across + x0, x1 - x0 + 1, char(1));
}

void PixelTiles::runs(int factor, std::vector<juce::Rectangle<int>>& into) const
{
    // Tiles `factor` times as large: marked when any tile they hold is.
    const int size = tile * factor;
    const int coarseAcross = (across + factor - 1) / factor;
    const int coarseDown = (down + factor - 1) / factor;
    std::vector<char> row(static_cast<std::size_t>(coarseAcross));
    // The runs of the row above that may still grow downwards, as indices into `into`.
    std::vector<std::size_t> open, stillOpen;
    for (int cy = firstRow / factor; cy <= std::min(coarseDown - 1, lastRow / factor); ++cy)
    {
        // The row's marks: the grid's own at the tiles' size, else gathered a coarse tile at a
        // time; a row without any ends every run above it.
        const char* line = marks.data() + static_cast<std::ptrdiff_t>(cy) * across;
        if (factor > 1)
        {
            std::fill(row.begin(), row.end(), 0);
            for (int ty = cy * factor; ty < std::min(down, (cy + 1) * factor); ++ty)
            {
                const char* tiles = marks.data() + static_cast<std::ptrdiff_t>(ty) * across;
                for (int cx = 0; cx < coarseAcross; ++cx)
                {
                    const int from = cx * factor, to = std::min(across, from + factor);
                    if (std::find(tiles + from, tiles + to, char(1)) != tiles + to)
                        row[static_cast<std::size_t>(cx)] = 1;
                }
            }
            line = row.data();
        }
        if (std::memchr(line, 1, static_cast<std::size_t>(coarseAcross)) == nullptr)
        {
            open.clear();
            continue;
        }
        const int top = cy * size, bottom = std::min(height, (cy + 1) * size);
        stillOpen.clear();
        int cx = 0;
        while (cx < coarseAcross)
        {
            // On to the next marked tile of the row, if any.
            const auto* next = static_cast<const char*>(
                std::memchr(line + cx, 1, static_cast<std::size_t>(coarseAcross - cx)));
            if (next == nullptr)
                break;
            cx = static_cast<int>(next - line);
            int end = cx + 1;
            while (end < coarseAcross && line[end])
                ++end;
            const int left = cx * size, right = std::min(width, end * size);
            const auto joined =
                std::find_if(open.begin(), open.end(),
                             [&](std::size_t i)
                             { return into[i].getX() == left && into[i].getRight() == right; });
            if (joined != open.end())
            {
                into[*joined].setBottom(bottom);
                stillOpen.push_back(*joined);
            }
            else
            {
                into.emplace_back(
                    juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom));
                stillOpen.push_back(into.size() - 1);
            }
            cx = end;
        }
        std::swap(open, stillOpen);
    }
}

void PixelTiles::take(std::vector<juce::Rectangle<int>>& into, int mostRectangles)
{
    if (isEmpty())
        return;
    const auto start = into.size();
    // Joining pair by pair costs the square of the rectangles a step: coarser tiles first where
    // there are many more than wanted.
    const auto mostJoined = 4 * static_cast<std::int64_t>(std::max(1, mostRectangles));
    for (int factor = 1;; factor *= 2)
    {
        into.resize(start);
        runs(factor, into);
        if (static_cast<std::int64_t>(into.size() - start) <= mostJoined || factor >= across + down)
            break;
    }
    joinNearest(into, start, mostRectangles);
    std::fill(marks.begin() + firstRow * across, marks.begin() + (lastRow + 1) * across, char(0));
    firstRow = down;
    lastRow = -1;
}
} // namespace quill
