/*
 * Paints panel parts into small transparent images and reads pixels back, holding the drawing to
 * exact rows, columns and alpha values. Each drawing test paints in an inner block, so that the
 * graphics context is destroyed, and its drawing finished, before a pixel is read. Because the
 * images start out clear, a pixel that is no longer clear was painted by the call under test.
 */
#include "look/PanelDrawing.h"

#include "look/Palette.h"
#include "tests/look/QuillLookAndFeelTestKit.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The last argument clears the pixels; without it their content would be undefined and the checks
// for untouched pixels would mean nothing.
juce::Image blankImage(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    return image;
}

using quill::testing::isClear;
} // namespace

// A component without the property and one that holds false must both count as no deck control.
TEST(PanelDrawing, DeckControlIsOnlyATrueProperty)
{
    juce::Component plain, off, on;
    off.getProperties().set("deckControl", false);
    on.getProperties().set("deckControl", true);
    EXPECT_FALSE(quill::isDeckControl(plain));
    EXPECT_FALSE(quill::isDeckControl(off));
    EXPECT_TRUE(quill::isDeckControl(on));
}

TEST(PanelDrawing, EtchedDividerPaintsAGrooveThenAHairline)
{
    struct Case
    {
        juce::Rectangle<int> area;
        bool vertical;
        juce::Point<int> groove, hairline, outside;
    };
    // The horizontal area covers x 10 to 109 and y 20 to 21: groove on row 20, hairline on row 21,
    // and x 110 is the first column past its end. The vertical one swaps the axes, with columns 10
    // and 11 and row 70 just past its end.
    for (const auto& c : {Case{{10, 20, 100, 2}, false, {10, 20}, {109, 21}, {110, 20}},
                          Case{{10, 20, 2, 50}, true, {10, 20}, {11, 69}, {10, 70}}})
    {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        auto image = blankImage(130, 80);
        {
            juce::Graphics g(image);
            quill::drawEtchedDivider(g, c.area, c.vertical);
        }
        EXPECT_EQ(image.getPixelAt(c.groove.x, c.groove.y).getARGB(),
                  quill::palette::groove.getARGB());
        const auto hairline = image.getPixelAt(c.hairline.x, c.hairline.y);
        // The hairline is drawn at 60% opacity (0x99 is 153 of 255), which stays readable as alpha
        // because nothing lies beneath it.
        EXPECT_EQ(hairline.getAlpha(), 0x99);
        EXPECT_TRUE(isClear(image, c.outside.x, c.outside.y));
        // Two pixels across from the groove, (10, 22) or (12, 20), is just past the divider's
        // thickness.
        EXPECT_TRUE(
            isClear(image, c.groove.x + (c.vertical ? 2 : 0), c.groove.y + (c.vertical ? 0 : 2)));
    }
}

TEST(PanelDrawing, BottomEdgePaintsOnlyTheLowestTwoPixels)
{
    // Square, rounded, and a radius of 40 that exceeds half the rectangle's height of 40.
    for (const float corner : {0.0f, 7.0f, 40.0f})
    {
        SCOPED_TRACE(corner);
        auto image = blankImage(120, 60);
        {
            juce::Graphics g(image);
            quill::fillBottomEdge(g, {10.0f, 10.0f, 100.0f, 40.0f}, corner, juce::Colours::white);
        }
        bool paintedBelow = false;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                if (!isClear(image, x, y))
                {
                    // The rectangle ends at y 50, so its lowest two rows are 48 and 49.
                    EXPECT_GE(y, 48) << "at " << x << ", " << y;
                    paintedBelow = true;
                }
        // Without this, a call that painted nothing would pass the row check.
        EXPECT_TRUE(paintedBelow);
    }
}

TEST(PanelDrawing, AModulePanelTooLowForItsTextStillDrawsItsFrame)
{
    auto image = blankImage(200, 30);
    {
        juce::Graphics g(image);
        quill::drawModulePanel(g, {0, 0, 200, 20}, "MOTION", "draw the shape");
    }
    EXPECT_FALSE(isClear(image, 100, 0));  // outline
    EXPECT_FALSE(isClear(image, 100, 10)); // body
    EXPECT_TRUE(isClear(image, 100, 25));  // nothing below the panel
}

TEST(PanelDrawing, AlertPanelIsTranslucentRed)
{
    auto image = blankImage(60, 30);
    {
        juce::Graphics g(image);
        quill::drawAlertPanel(g, {0.0f, 0.0f, 60.0f, 30.0f});
    }
    const auto inside = image.getPixelAt(30, 15);
    // 0x29 is 41 of 255, about 16% opacity.
    EXPECT_EQ(inside.getAlpha(), 0x29);
    EXPECT_GT(inside.getRed(), inside.getGreen());
    ASSERT_TRUE(quill::testing::writeTestImage(image, "alert-panel.png"));
}

TEST(PanelDrawing, AModulePanelSetsItsTitleAndCaptionAboveItsDivider)
{
    auto image = blankImage(300, 120);
    {
        juce::Graphics g(image);
        quill::drawModulePanel(g, {0, 0, 300, 120}, "MOTION", "Draw the motion of one cycle");
    }
    // Takes the brightest pixel of an area, since a single fixed pixel could fall between the
    // strokes of a letter.
    const auto brightestIn = [&image](juce::Rectangle<int> area)
    {
        float brightest = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = std::max(brightest, image.getPixelAt(x, y).getBrightness());
        return brightest;
    };
    EXPECT_GT(brightestIn({14, 14, 120, 18}), 0.6f); // frost title
    EXPECT_GT(brightestIn({14, 32, 200, 17}), 0.4f); // caption
    EXPECT_LT(brightestIn({14, 60, 270, 40}), 0.2f); // an empty body below the divider
    EXPECT_EQ(image.getPixelAt(14, 53).getARGB(), quill::palette::groove.getARGB());
    // The divider is inset by 14 on both sides: in a panel 300 wide it runs from x 14 to 285, and
    // 286 is already outside it.
    EXPECT_EQ(image.getPixelAt(285, 53).getARGB(), quill::palette::groove.getARGB());
    EXPECT_NE(image.getPixelAt(286, 53).getARGB(), quill::palette::groove.getARGB());
    // The hairline lies on row 54, directly under the groove.
    EXPECT_GT(image.getPixelAt(150, 54).getBrightness(), image.getPixelAt(150, 53).getBrightness());
}
