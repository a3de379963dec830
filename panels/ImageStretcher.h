#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

// Bilinear stretching of a premultiplied ARGB picture in integer steps, shared by the
// atmosphere's glow and the frame it is composed into.
namespace quill
{
// A source position, in source pixels from the first pixel's centre, split into the pixel on
// its left or top and a weight 0..256 of the next one. Past the edges the edge pixels repeat, as
// JUCE's own drawing does.
void splitPosition(float position, int last, int& index, int& weight) noexcept;

// A source stretched over frame columns, one row of the frame at a time: each source row is
// spread to the frame's columns once (16-bit sums of two pixels weighted 0..256), then each frame
// row blends the two spread rows around it, as a bilinear resampling does.
class ImageStretcher
{
public:
    ImageStretcher(const juce::Image& source, const std::vector<int>& columnTable, int firstColumn,
                   int endColumn, std::vector<juce::uint16>& upperRow,
                   std::vector<juce::uint16>& lowerRow)
        : data(source, juce::Image::BitmapData::readOnly), columns(columnTable), x0(firstColumn),
          x1(endColumn), upper(upperRow), lower(lowerRow), lastColumn(source.getWidth() - 1)
    {
        const auto values = static_cast<std::size_t>(4 * std::max(0, x1 - x0));
        upper.resize(values);
        lower.resize(values);
    }

    // The stretched row between source rows `row` and `row + 1` (weight 0..256 of the second),
    // for frame columns x0..x1, into `out`.
    void rowAt(int row, int weight, int lastRow, juce::uint32* out);

private:
    void spread(int row, std::vector<juce::uint16>& into) const;

    const juce::Image::BitmapData data;
    const std::vector<int>& columns;
    const int x0, x1;
    std::vector<juce::uint16>& upper;
    std::vector<juce::uint16>& lower;
    const int lastColumn;
    int upperIndex = -1, lowerIndex = -1;
};
} // namespace quill
