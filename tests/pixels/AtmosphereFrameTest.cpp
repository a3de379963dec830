// The atmosphere's frame keeps the glow as shown and composes it again only where it would show
// differently by a level and a half or more: followed through ticks of changing opacity, lean and
// layer, the frame stays within that of the glow composed whole, and a tick where nothing moved
// composes and changes nothing. Over a backdrop, it shows the backdrop where nothing is drawn.

#include "pixels/AtmosphereFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using quill::AtmosphereFrame;

constexpr int unitsWide = 240, unitsHigh = 120;

// A soft blob on a clear half-size layer, premultiplied; `phase` moves it a little.
void drawLayer(juce::Image& layer, juce::Rectangle<int> area, float phase)
{
    layer.clear(layer.getBounds());
    const juce::Image::BitmapData bits(layer, juce::Image::BitmapData::writeOnly);
    const float cx = static_cast<float>(area.getCentreX()) + 6.0f * std::sin(phase);
    const float cy = static_cast<float>(area.getCentreY());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float dx = (static_cast<float>(x) - cx) / 30.0f;
            const float dy = (static_cast<float>(y) - cy) / 16.0f;
            const float level = std::exp(-(dx * dx + dy * dy));
            bits.setPixelColour(x, y, juce::Colour(0xff60c0ff).withAlpha(level));
        }
}

int largestByteDifference(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto* pa = da.getLinePointer(y);
        const auto* pb = db.getLinePointer(y);
        for (int i = 0; i < 4 * a.getWidth(); ++i)
            largest = std::max(largest, std::abs(pa[i] - pb[i]));
    }
    return largest;
}

struct GlowFrames : ::testing::Test
{
    GlowFrames()
    {
        for (auto* frame : {&followed, &whole})
            frame->setSize({unitsWide, unitsHigh},
                           {static_cast<float>(unitsWide), static_cast<float>(unitsHigh)});
        drawLayer(layer, area, 0.0f);
        scene.glow = {&layer, area, 0.0f, 60, 1};
        followed.markGlow(scene.glow, true);
        followed.composeAll(scene);
        std::vector<juce::Rectangle<int>> ignored;
        followed.takeChanged(ignored, 1000);
    }

    // One tick of the followed frame, then the largest difference from the scene composed whole.
    int tick(std::vector<juce::Rectangle<int>>& changed)
    {
        followed.markGlow(scene.glow, false);
        followed.composeMarked(scene);
        changed.clear();
        followed.takeChanged(changed, 1000);
        whole.markGlow(scene.glow, true);
        whole.composeAll(scene);
        return largestByteDifference(followed.image(), whole.image());
    }

    juce::Image layer{juce::Image::ARGB, unitsWide / 2, unitsHigh / 2, true,
                      juce::SoftwareImageType()};
    const juce::Rectangle<int> area{20, 8, 80, 44};
    AtmosphereFrame followed, whole;
    AtmosphereFrame::Scene scene;
};

TEST_F(GlowFrames, FollowOpacityLeanAndLayerWithinALevelAndAHalf)
{
    std::vector<juce::Rectangle<int>> changed;
    int composedTicks = 0;
    for (int step = 1; step <= 60; ++step)
    {
        // A beat's opacity swings and a lean that follows a swing, every tick; the layer drawn
        // anew every sixth tick, as the drifting glow is.
        scene.glow.factor = static_cast<juce::uint32>(
            60 + std::lround(45.0 * std::abs(std::sin(0.4 * static_cast<double>(step)))));
        scene.glow.shift = 7.0f * std::sin(0.15f * static_cast<float>(step));
        if (step % 6 == 0)
        {
            drawLayer(layer, area, 0.05f * static_cast<float>(step));
            ++scene.glow.version;
        }
        EXPECT_LE(tick(changed), 2) << "tick " << step;
        composedTicks += changed.empty() ? 0 : 1;
    }
    EXPECT_GT(composedTicks, 40);
}

TEST_F(GlowFrames, ChangeNothingWhereNothingMoved)
{
    std::vector<juce::Rectangle<int>> changed;
    scene.glow.factor = 100;
    scene.glow.shift = 3.0f;
    tick(changed);
    EXPECT_FALSE(changed.empty());
    for (int step = 0; step < 5; ++step)
    {
        EXPECT_EQ(tick(changed), 0);
        EXPECT_TRUE(changed.empty()) << "tick " << step;
    }
    // Below a level and a half of change: kept as shown.
    scene.glow.factor = 101;
    EXPECT_LE(tick(changed), 1);
    EXPECT_TRUE(changed.empty());
}

// Over a backdrop the frame keeps three bytes a pixel, read and written several pixels at a
// time: where nothing is drawn it is the backdrop byte for byte, at every width.
TEST(AtmosphereFrameBackdrop, ShowsItByteForByteWhereNothingIsDrawn)
{
    constexpr int rows = 3;
    for (int width = 1; width <= 13; ++width)
    {
        SCOPED_TRACE(width);
        juce::Image backdrop(juce::Image::RGB, width, rows, false, juce::SoftwareImageType());
        juce::Random random(width);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                backdrop.setPixelAt(x, y,
                                    juce::Colour(static_cast<juce::uint8>(random.nextInt(256)),
                                                 static_cast<juce::uint8>(random.nextInt(256)),
                                                 static_cast<juce::uint8>(random.nextInt(256))));
        AtmosphereFrame frame;
        frame.setBase(&backdrop);
        frame.setSize({width, rows}, {static_cast<float>(width), static_cast<float>(rows)});
        frame.composeAll({});

        const juce::Image::BitmapData made(frame.image(), juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData expected(backdrop, juce::Image::BitmapData::readOnly);
        ASSERT_EQ(made.pixelStride, 3);
        int wrong = 0;
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < 3 * width; ++i)
                wrong += made.getLinePointer(y)[i] != expected.getLinePointer(y)[i];
        EXPECT_EQ(wrong, 0);
    }
}
} // namespace
