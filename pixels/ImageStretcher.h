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

// Where each frame column of a stretch reads its source: the source pixel on its left and the
// weights of that pixel and the next, made once for a stretch's scale and offset.
struct StretchColumns
{
    // Columns `first`..`first + count` (kept from 0 on): frame column x shows the source at
    // (x + 0.5) / pixelsPerUnit - `offset` units, a source pixel being `unitsPerSource` units
    // wide, the last one `lastSource`.
    void prepare(int first, int count, float unitsPerSource, float offset, float pixelsPerUnit,
                 int lastSource);
    std::size_t size() const noexcept { return left.size(); }

    // Per frame column: the source pixel on its left, never the last one where there are two or
    // more (the last pixel alone is the one before it at no weight and the last at full weight:
    // the same sum, and the pair read always lies in the row).
    std::vector<int> left;
    // Per frame column: 256 less the weight four times, then the weight four times (one for each
    // byte of the two pixels read).
    std::vector<juce::uint16> weights;
};

// A source stretched over frame columns, one row of the frame at a time: each source row is
// spread to the frame's columns once (16-bit sums of two pixels weighted 0..256), then each frame
// row blends the two spread rows around it, as a bilinear resampling does. Sixteen bytes at a
// time where SSE2 is there, with the same arithmetic.
class ImageStretcher
{
public:
    ImageStretcher(const juce::Image& source, const StretchColumns& columnTable, int firstColumn,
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
    const StretchColumns& columns;
    const int x0, x1;
    std::vector<juce::uint16>& upper;
    std::vector<juce::uint16>& lower;
    const int lastColumn;
    int upperIndex = -1, lowerIndex = -1;
};
} // namespace quill
