#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace quill
{
// A grid of square tiles over a picture, each marked or not: where a picture needs composing or
// came out changed. Marking costs a few bytes a tile whatever was marked before, and the marks
// read back as few rectangles: runs of marked tiles along each row of tiles, each joined to the
// run below it when both span the same columns.
class PixelTiles
{
public:
    // A clear grid of `tileSize`-pixel tiles over a picture of that size.
    void reset(int width, int height, int tileSize);

    // Marks every tile that `pixels` touches (clipped to the picture).
    void mark(juce::Rectangle<int> pixels);
    // Marks the tile that holds the pixel.
    void markPixel(int x, int y) noexcept
    {
        const int row = y / tile;
        marks[static_cast<std::size_t>(row * across + x / tile)] = 1;
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    }
    bool isEmpty() const noexcept { return lastRow < firstRow; }
    int getTileSize() const noexcept { return tile; }

    // The marked tiles as rectangles of pixels (clipped to the picture), then all cleared. When
    // they make more than `mostRectangles`, the two that join with the least area between them
    // are joined into their bounds, and again, until there are few enough: fewer rectangles that
    // cover little more than the marks. (Past a few times that many, tiles of twice the size, and
    // so on, are read first.)
    void take(std::vector<juce::Rectangle<int>>& into, int mostRectangles = 1 << 30);

private:
    void runs(int factor, std::vector<juce::Rectangle<int>>& into) const;

    std::vector<char> marks;
    int across = 0, down = 0, tile = 1, width = 0, height = 0;
    // The rows of tiles that may hold marks: none while lastRow < firstRow.
    int firstRow = 0, lastRow = -1;
};
} // namespace quill
