#include "pixels/SamplingGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each centre as JUCE's transformed image fill finds it, one at a time.
void gridOneByOne(const juce::AffineTransform& t, int firstX, int y, int count, int* hx, int* hy)
{
    for (int i = 0; i < count; ++i)
    {
        float u = static_cast<float>(firstX + i) + 0.5f, v = static_cast<float>(y) + 0.5f;
        t.transformPoint(u, v);
        hx[i] = juce::roundToInt(u * 256.0f) - 128;
        hy[i] = juce::roundToInt(v * 256.0f) - 128;
    }
}
} // namespace

// The places come out as one at a time would give them: rotated and scaled as the glow's
// textures are, on halves of the grid (rounded to even), any count including the tail past the
// last four, and columns to the left of the origin.
TEST(SamplingGrid, PlacesEachCentreAsTransformPointAndRoundToIntWould)
{
    const struct
    {
        const char* name;
        juce::AffineTransform transform;
    } cases[] = {
        {"identity", {}},
        {"on halves of the grid", juce::AffineTransform::translation(1.0f / 512.0f, 3.0f / 512.0f)},
        {"rotated and scaled", juce::AffineTransform::translation(-256.0f, -256.0f)
                                   .rotated(0.013f * 37.3f)
                                   .scaled(1.4f * 1.2f)
                                   .translated(275.0f + 8.1f, 108.5f - 4.2f)
                                   .inverted()},
        {"turned back",
         juce::AffineTransform::rotation(-0.021f * 911.7f, 40.0f, 30.0f).scaled(0.78f)},
    };
    for (const auto& c : cases)
        for (const int count : {0, 1, 3, 4, 7, 550})
            for (const int firstX : {-5, 0, 13})
            {
                SCOPED_TRACE(testing::Message() << c.name << ", " << count << " from " << firstX);
                const auto size = static_cast<std::size_t>(count) + 1;
                std::vector<int> hx(size, -1), hy(size, -1), ex(size, -1), ey(size, -1);
                quill::samplingGridRow(c.transform, firstX, 17, count, hx.data(), hy.data());
                gridOneByOne(c.transform, firstX, 17, count, ex.data(), ey.data());
                EXPECT_EQ(hx, ex); // the last, past the count, untouched in both
                EXPECT_EQ(hy, ey);
            }
}
