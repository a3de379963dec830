// The atmosphere blends whole rows of premultiplied pixels at a time: each comes out as JUCE's
// own PixelARGB blend makes it, whatever the opacity or a mask's coverage, and for rows of any
// length.

#include "pixels/PremultipliedPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Premultiplied pixels from a fixed sequence: clear, opaque, faint and every alpha between,
// each colour component no larger than its alpha.
std::vector<juce::uint32> premultipliedPixels(int count)
{
    juce::Random random(38);
    std::vector<juce::uint32> made;
    for (int i = 0; i < count; ++i)
    {
        const int alpha = i % 7 == 0 ? 0 : i % 7 == 1 ? 255 : random.nextInt(256);
        juce::uint32 pixel = static_cast<juce::uint32>(alpha) << 24;
        for (int shift : {0, 8, 16})
            pixel |= static_cast<juce::uint32>(random.nextInt(alpha + 1)) << shift;
        made.push_back(pixel);
    }
    return made;
}

juce::PixelARGB asPixel(juce::uint32 argb)
{
    return {static_cast<juce::uint8>(argb >> 24), static_cast<juce::uint8>(argb >> 16),
            static_cast<juce::uint8>(argb >> 8), static_cast<juce::uint8>(argb)};
}
} // namespace

TEST(PremultipliedPixels, ARowBlendsAsJuceBlendsEachPixel)
{
    // Lengths around the four pixels blended at a time; opacities from none to full.
    for (const int count : {1, 3, 4, 5, 37, 256})
        for (const juce::uint32 extra : {0u, 1u, 77u, 128u, 255u, 256u})
        {
            SCOPED_TRACE(juce::String(count) + " pixels, extra " + juce::String(extra));
            const auto source = premultipliedPixels(count);
            auto row = premultipliedPixels(count + 3);
            row.erase(row.begin(), row.begin() + 3); // other pixels than the source's
            auto expected = row;
            for (int i = 0; i < count; ++i)
            {
                auto dst = asPixel(expected[static_cast<std::size_t>(i)]);
                const auto src = asPixel(source[static_cast<std::size_t>(i)]);
                if (extra == 256)
                    dst.blend(src);
                else
                    dst.blend(src, extra);
                expected[static_cast<std::size_t>(i)] = dst.getNativeARGB();
            }
            quill::pixels::overRow(row.data(), source.data(), count, extra);
            EXPECT_EQ(row, expected);
        }
}

TEST(PremultipliedPixels, AMaskedRowBlendsAsJuceBlendsEachPixelAtItsCoverage)
{
    // Every mask byte, between runs of uncovered pixels of several lengths, in rows whose lengths
    // fall around the four pixels blended at a time; a faint, a half and an opaque colour.
    std::vector<juce::uint8> mask;
    for (int m = 0; m < 256; ++m)
    {
        mask.push_back(static_cast<juce::uint8>(m));
        mask.insert(mask.end(), static_cast<std::size_t>(m % 9 + (m % 32 == 0 ? 19 : 0)),
                    juce::uint8(0));
    }
    for (const int count : {1, 3, 4, 6, static_cast<int>(mask.size())})
        for (const juce::uint32 colour : {0x10080402u, 0x80402010u, 0xff20c0ffu})
        {
            SCOPED_TRACE(juce::String(count) + " pixels, colour " +
                         juce::String::toHexString(static_cast<int>(colour)));
            // Short rows from the byte 200 on, which some uncovered pixels follow.
            const auto* levels =
                count < 8 ? &*std::find(mask.begin(), mask.end(), juce::uint8(200)) : mask.data();
            auto row = premultipliedPixels(count);
            auto expected = row;
            for (int i = 0; i < count; ++i)
            {
                auto dst = asPixel(expected[static_cast<std::size_t>(i)]);
                const int m = levels[i];
                const int level = std::min(255, m + (m >> 7));
                if (level >= 255)
                    dst.blend(asPixel(colour));
                else
                    dst.blend(asPixel(colour), static_cast<juce::uint32>(level));
                expected[static_cast<std::size_t>(i)] = dst.getNativeARGB();
            }
            quill::pixels::overMaskedRow(row.data(), colour, levels, count);
            EXPECT_EQ(row, expected);
        }
}
