#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quill
{
// Which square tiles of a picture kept in device pixels hold a pixel that is not clear, and the
// picture's copy through them: only the tiles that hold something and that the paint's clip
// reaches are copied, each row's neighbours in one copy. A copy of a picture makes JUCE cut its
// whole box out of the clip line by line, which costs more the more rectangles the clip has;
// the copy of a few tiles costs only what they span. Each pixel comes out as the copy of the
// whole picture would leave it. Message thread.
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

    // Copies `picture` onto `g` with its top left `at` device pixels from the origin of `g`, at
    // `scale` device pixels a unit of `g` (one device pixel per picture pixel: no resampling).
    void draw(juce::Graphics& g, const juce::Image& picture, juce::Point<int> at,
              float scale) const;

private:
    void resizeFor(const juce::Image& picture);

    std::vector<std::uint8_t> filled;
    int across = 0, down = 0;
};
} // namespace quill
