/*
 * Blends frame rows from two horizontally spread source rows, kept between calls in the caller's
 * buffers. Asking for rows from top to bottom lets most of that work be reused.
 */
#include "panels/ImageStretcher.h"

#include <cmath>

namespace quill
{
void splitPosition(float position, int last, int& index, int& weight) noexcept
{
    const float below = std::floor(position);
    index = static_cast<int>(below);
    // May round up to 256, which means the next pixel alone: 2.999 gives index 2, weight 256.
    weight = static_cast<int>(std::lround((position - below) * 256.0f));
    // Position -0.5 floors to -1 with weight 128, so both are reset to show the edge pixel.
    if (index < 0)
        index = weight = 0;
    else if (index >= last)
    {
        index = last;
        weight = 0;
    }
}

void ImageStretcher::rowAt(int row, int weight, int lastRow, juce::uint32* out)
{
    const int below = std::min(row + 1, lastRow);
    if (row != upperIndex)
    {
        if (row == lowerIndex)
        {
            // Moving down one row, the old lower row becomes the upper one; swapping the vectors
            // exchanges their storage without copying pixels.
            std::swap(upper, lower);
            lowerIndex = upperIndex;
        }
        else
        {
            spread(row, upper);
        }
        upperIndex = row;
    }
    if (below != lowerIndex)
    {
        spread(below, lower);
        lowerIndex = below;
    }
    const auto wUpper = static_cast<juce::uint32>(256 - weight);
    const auto wLower = static_cast<juce::uint32>(weight);
    const juce::uint16* u = upper.data();
    const juce::uint16* l = lower.data();
    // Byte for byte in memory order, as the spread rows hold them: a loop the compiler vectorises.
    auto* bytes = reinterpret_cast<juce::uint8*>(out);
    const int count = 4 * (x1 - x0);
    // Both weightings total 256 x 256, hence the shift by 16, and 32768 rounds to nearest. Full
    // bytes give 255 x 65536 + 32768, which shifts back to 255.
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<juce::uint8>((u[i] * wUpper + l[i] * wLower + 32768u) >> 16);
}

void ImageStretcher::spread(int row, std::vector<juce::uint16>& into) const
{
    const auto* line = data.getLinePointer(row);
    juce::uint16* sums = into.data();
    for (int x = x0; x < x1; ++x)
    {
        // The table is indexed by the absolute frame column, the sums from x0.
        const int column = columns[static_cast<std::size_t>(2 * x)];
        const int wx = columns[static_cast<std::size_t>(2 * x + 1)];
        // Zero at the last column, so b repeats a instead of reading past the row.
        const int next = std::min(column + 1, lastColumn) - column;
        const auto* a = line + column * 4;
        const auto* b = a + next * 4;
        auto* sum = sums + 4 * (x - x0);
        // At most 255 x 256 = 65280, which fits 16 bits.
        for (int k = 0; k < 4; ++k)
            sum[k] = static_cast<juce::uint16>(a[k] * (256 - wx) + b[k] * wx);
    }
}
} // namespace quill
