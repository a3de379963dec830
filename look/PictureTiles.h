#pragma once

#include "look/DeviceGrid.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quill
{
// Which square tiles of a picture kept in device pixels hold a pixel that is not clear, and the
// picture's copy through them: only the tiles that hold something and that the paint's clip
// reaches are copied, each row's neighbours in one copy held to the box of what they hold (a
// thin line crosses many tiles and fills few of their pixels). A copy of a picture makes JUCE
// cut its whole box out of the clip line by line, which costs more the more rectangles the clip
// has; the copy of a few tiles costs only what they span. Each pixel comes out as the copy of
// the whole picture would leave it: a clear pixel left out blends to nothing. Message thread.
class PictureTiles
{
public:
    static constexpr int tileSize = 16; // device pixels

    // Measures every tile of `picture`.
    void measure(const juce::Image& picture);
    // Measures again the tiles that `pixels` of the picture touch (the rest keep their marks).
    void measure(const juce::Image& picture, juce::Rectangle<int> pixels);
    // Marks every tile as holding something: for a picture without alpha.
    void markAll(const juce::Image& picture);

    bool holdsAnything() const noexcept;
    // Whether the tile that holds the pixel holds something.
    bool holdsTileAt(int x, int y) const noexcept;

    // Copies `picture` onto `g`, whose grid is `grid`, with its top left on the device pixel `at`
    // from the grid's anchor: one device pixel per picture pixel, never resampled.
    void draw(juce::Graphics& g, const DeviceGrid& grid, const juce::Image& picture,
              juce::Point<int> at) const;

private:
    void resizeFor(const juce::Image& picture);
    // The pixels of the picture in a tile: a whole tile but at the picture's right and bottom.
    static juce::Rectangle<int> tileArea(int column, int row, const juce::Image& picture);

    // Of each tile, the box of its pixels that are not clear, in pixels from its corner: left,
    // top, right and bottom; all zero for a tile that holds nothing.
    struct Held
    {
        std::uint8_t left = 0, top = 0, right = 0, bottom = 0;
        bool holds() const noexcept { return right > left; }
    };

    std::vector<Held> held;
    int across = 0, down = 0;
};
} // namespace quill
