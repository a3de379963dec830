// The deck's module panel: what it tells accessibility, and the opaque core that lets the deck
// skip painting its own shade under the panel.

#include "deck/ModulePanel.h"

#include "look/PanelDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

TEST(ModulePanel, NamesItselfAfterItsTitleAndLetsClicksThroughToItsChildren)
{
    quill::ModulePanel panel("SOUND", "time and pitch response");
    EXPECT_EQ(panel.getName(), "SOUND");
    EXPECT_EQ(panel.getTitle(), "SOUND");
    EXPECT_EQ(panel.getDescription(), "time and pitch response");

    bool selfClicks = true;
    bool childClicks = false;
    panel.getInterceptsMouseClicks(selfClicks, childClicks);
    EXPECT_FALSE(selfClicks);
    EXPECT_TRUE(childClicks);
}

TEST(ModulePanel, PaintsEveryPixelOfItsOpaqueCoreOpaque)
{
    for (const auto size : {juce::Point<int>(244, 356), juce::Point<int>(588, 356),
                            juce::Point<int>(30, 20), juce::Point<int>(10, 10)})
    {
        SCOPED_TRACE(size.toString());
        quill::ModulePanel panel("MOTION", "draw the motion");
        panel.setSize(size.x, size.y);
        juce::Image image(juce::Image::ARGB, size.x, size.y, true);
        {
            juce::Graphics g(image);
            panel.paint(g);
        }

        int opaqueCount = 0;
        for (const auto& core : quill::ModulePanel::opaqueCore(panel.getLocalBounds()))
            for (int y = core.getY(); y < core.getBottom(); ++y)
                for (int x = core.getX(); x < core.getRight(); ++x)
                {
                    ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 255) << x << ", " << y;
                    ++opaqueCount;
                }
        EXPECT_EQ(opaqueCount > 0, size.x > 16);
    }
}

namespace
{
// The panel painted at `scale` device pixels per unit over a dark ground, as the deck shows it.
juce::Image paintAtScale(const std::function<void(juce::Graphics&)>& paint, juce::Point<int> size,
                         float scale)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(static_cast<float>(size.x) * scale),
                      juce::roundToInt(static_cast<float>(size.y) * scale), true);
    image.clear(image.getBounds(), juce::Colour(0xff202830));
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    paint(g);
    return image;
}

int largestColourDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            largest = std::max({largest, std::abs(p.getRed() - q.getRed()),
                                std::abs(p.getGreen() - q.getGreen()),
                                std::abs(p.getBlue() - q.getBlue())});
        }
    return largest;
}
} // namespace

TEST(ModulePanel, KeptPictureFollowsEveryChangeOfSizeAndScale)
{
    quill::ModulePanel panel("OUTPUT", "blend and synchronization");
    struct Step
    {
        juce::Point<int> size;
        float scale;
    };
    // Each step changes the size or the scale; repeating one reuses the picture.
    const Step steps[] = {{{212, 356}, 1.0f}, {{212, 356}, 1.0f}, {{212, 356}, 2.0f},
                          {{212, 356}, 1.5f}, {{180, 120}, 1.5f}, {{180, 120}, 1.0f}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.size.toString() << " at " << step.scale);
        panel.setSize(step.size.x, step.size.y);
        const auto viaPanel =
            paintAtScale([&](juce::Graphics& g) { panel.paint(g); }, step.size, step.scale);
        const auto direct = paintAtScale(
            [&](juce::Graphics& g)
            { quill::drawModulePanel(g, panel.getLocalBounds(), panel.title, panel.subtitle); },
            step.size, step.scale);
        // Compositing the picture rounds differently from drawing in place, by a step or two.
        EXPECT_LE(largestColourDifference(viaPanel, direct), 2);
    }
}
