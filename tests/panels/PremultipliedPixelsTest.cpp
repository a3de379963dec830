// The atmosphere blends whole rows of premultiplied pixels at a time: each comes out as JUCE's
// own PixelARGB blend makes it, whatever the opacity, and for rows of any length.

#include "panels/PremultipliedPixels.h"

#include <gtest/gtest.h>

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
