#include "pixels/GlowLayerRow.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// A byte that is 0 or 255 as often as anything between, where the arithmetic has its edges.
juce::uint8 anyByte(juce::Random& random)
{
    const int pick = random.nextInt(4);
    return static_cast<juce::uint8>(pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt(256));
}

// A texture's coverage running over every byte, as the glow's thin lines do.
juce::Image makeTexture(int size, int seed)
{
    juce::Image texture(juce::Image::SingleChannel, size, size, true, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(texture, juce::Image::BitmapData::writeOnly);
    juce::Random random(seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            *pixels.getPixelPointer(x, y) = anyByte(random);
    return texture;
}
} // namespace

// Four pixels at a time come out as one at a time: places inside the textures, on their edges
// and beyond them on every side (held to the edge pixels), coverage of 0 and 255 and between,
// opacities up to 256, and mask weights of 0, 255 and between; any count, the tail included.
TEST(GlowLayerRow, GivesEachPixelAsOneAtATimeWould)
{
    constexpr int size = 40;
    const std::array colours{juce::Colour(0xff35c8e8), juce::Colour(0xffe0a040)};
    const std::array textures{makeTexture(size, 1), makeTexture(size, 2)};
    const std::array<juce::uint32, 2> extras{217, 256};
    const juce::Image::BitmapData first(textures[0], juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(textures[1], juce::Image::BitmapData::readOnly);
    const std::array pixels{&first, &second};

    juce::Random random(38);
    for (const int count : {1, 3, 4, 9, 64, 203})
    {
        SCOPED_TRACE(count);
        const auto n = static_cast<std::size_t>(count);
        std::vector<int> places(4 * n);
        for (auto& place : places) // from two pixels before the texture to two after
            place = random.nextInt(256 * (size + 4)) - 512;
        std::vector<juce::uint8> weights(n);
        for (auto& weight : weights)
            weight = anyByte(random);
        std::array<quill::GlowTextureRow, 2> rows;
        for (std::size_t k = 0; k < rows.size(); ++k)
            rows[k] = {pixels[k],
                       size,
                       colours[k].getRed(),
                       colours[k].getGreen(),
                       colours[k].getBlue(),
                       extras[k],
                       places.data() + 2 * k * n,
                       places.data() + (2 * k + 1) * n};

        std::vector<juce::uint32> whole(n + 1, 0xdeadbeef), single(n + 1, 0xdeadbeef);
        quill::glowLayerRow(rows.data(), 2, weights.data(), whole.data(), count);
        for (int i = 0; i < count; ++i)
        {
            auto shifted = rows;
            for (auto& row : shifted)
            {
                row.hx += i;
                row.hy += i;
            }
            quill::glowLayerRow(shifted.data(), 2, weights.data() + i, single.data() + i, 1);
        }
        EXPECT_EQ(whole, single); // the word past the count untouched by both
    }
}
