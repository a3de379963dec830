// The deck's module panel: what it tells accessibility, and the opaque core that lets the deck
// skip painting its own shade under the panel.

#include "panels/ModulePanel.h"

#include <gtest/gtest.h>

TEST(ModulePanel, NamesItselfAfterItsTitleAndLetsClicksThroughToItsChildren)
{
    quill::ModulePanel panel("SOUND", "time and pitch response");
    EXPECT_EQ(panel.getName(), "SOUND");
    EXPECT_EQ(panel.getTitle(), "SOUND");
    EXPECT_EQ(panel.getDescription(), "time and pitch response");

    // Both flags start opposite to what is expected, so the checks pass only if the call writes
    // them.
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
        // Cleared to transparent, so a core pixel that paint() misses reads back as alpha 0 and
        // fails below.
        juce::Image image(juce::Image::ARGB, size.x, size.y, true);
        {
            // The graphics context goes out of scope before the pixels are read, so no drawing is
            // still pending on the image.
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
        // Keeps the loop from passing on an empty core: the panel 30 wide must have core pixels,
        // while the one 10 wide must have none.
        EXPECT_EQ(opaqueCount > 0, size.x > 16);
    }
}
