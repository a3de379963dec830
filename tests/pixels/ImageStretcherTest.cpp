// A stretched row is, byte for byte, the four source pixels around each frame pixel weighted as
// JUCE's bilinear resampling weighs them, whatever the scale, offset and span of columns: at the
// edges where the edge pixels repeat, for pictures one or two pixels wide, and for spans whose
// lengths are not a whole number of the pixels worked at a time.

#include "pixels/ImageStretcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using quill::ImageStretcher;
using quill::StretchColumns;

// Premultiplied pixels of every level, clear and opaque among them, in a fixed sequence.
juce::Image stretcherSource(int width, int height)
{
    juce::Image source(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData bits(source, juce::Image::BitmapData::writeOnly);
    juce::Random random(17);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int pick = (x + 3 * y) % 5;
            const int alpha = pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt(256);
            auto* p = bits.getPixelPointer(x, y);
            p[3] = static_cast<juce::uint8>(alpha);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<juce::uint8>(random.nextInt(alpha + 1));
        }
    return source;
}

// One byte of the frame pixel at source position (column + wx / 256, row + wy / 256).
int weightedSum(const juce::Image::BitmapData& bits, int column, int wx, int row, int wy, int byte)
{
    const int lastColumn = bits.width - 1, lastRow = bits.height - 1;
    const int nextColumn = std::min(column + 1, lastColumn), nextRow = std::min(row + 1, lastRow);
    const auto at = [&](int x, int y) { return bits.getPixelPointer(x, y)[byte]; };
    const int sum = 32768 + (256 - wx) * (256 - wy) * at(column, row) +
                    wx * (256 - wy) * at(nextColumn, row) + (256 - wx) * wy * at(column, nextRow) +
                    wx * wy * at(nextColumn, nextRow);
    return sum >> 16;
}
} // namespace

TEST(ImageStretcher, WeighsTheFourPixelsAroundEachFramePixelAsJuceDoes)
{
    struct Case
    {
        int sourceWidth, sourceHeight;
        float pixelsPerSource, offset; // offset in source pixels
        int firstColumn, endColumn, frameRows;
    };
    const Case cases[] = {
        {43, 9, 2.0f, 0.0f, 0, 86, 18},    // the glow at 1x
        {43, 9, 4.0f, -1.75f, 0, 172, 36}, // at 2x, leaning left past the first pixel
        {43, 9, 3.0f, 2.3f, 17, 70, 30},   // at 1.5x leaning right, a span inside the row
        {43, 9, 2.0f, 0.4f, 5, 6, 18},     // a single column
        {43, 9, 2.0f, 0.4f, 3, 12, 18},    // an odd number of columns
        {40, 9, 0.25f, 0.0f, 0, 10, 3},    // shrunk: columns skip source pixels
        {2, 3, 7.0f, 0.0f, 0, 14, 21},     // two pixels wide
        {1, 1, 5.0f, 0.0f, 0, 5, 5},       // one pixel
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.sourceWidth << " x " << c.sourceHeight << " at " << c.pixelsPerSource
                     << ", columns " << c.firstColumn << ".." << c.endColumn);
        const auto source = stretcherSource(c.sourceWidth, c.sourceHeight);
        const juce::Image::BitmapData bits(source, juce::Image::BitmapData::readOnly);
        StretchColumns columns;
        columns.prepare(0, c.endColumn, 1.0f, c.offset, c.pixelsPerSource, c.sourceWidth - 1);
        std::vector<juce::uint16> upper, lower;
        ImageStretcher stretcher(source, columns, c.firstColumn, c.endColumn, upper, lower);
        std::vector<juce::uint32> out(static_cast<std::size_t>(c.endColumn - c.firstColumn));
        int wrong = 0;
        for (int y = 0; y < c.frameRows; ++y)
        {
            int row = 0, wy = 0;
            quill::splitPosition((static_cast<float>(y) + 0.5f) / c.pixelsPerSource - 0.5f,
                                 c.sourceHeight - 1, row, wy);
            stretcher.rowAt(row, wy, c.sourceHeight - 1, out.data());
            const auto* made = reinterpret_cast<const juce::uint8*>(out.data());
            for (int x = c.firstColumn; x < c.endColumn; ++x)
            {
                int column = 0, wx = 0;
                quill::splitPosition(
                    ((static_cast<float>(x) + 0.5f) / c.pixelsPerSource - c.offset) - 0.5f,
                    c.sourceWidth - 1, column, wx);
                for (int byte = 0; byte < 4; ++byte)
                    wrong += made[4 * (x - c.firstColumn) + byte] !=
                             weightedSum(bits, column, wx, row, wy, byte);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
