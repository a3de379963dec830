// The pop-out button's glyph: where it sits and how it lights up.

#include "deck/PopOutButton.h"

#include "look/Palette.h"
#include "tests/support/gui/PanelTestKit.h"

#include <gtest/gtest.h>

TEST(PopOutButton, CentresItsGlyphSquareInsideAThreePixelMargin)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<float> expected;
    };
    const Case cases[] = {
        {20, 18, {4.0f, 3.0f, 12.0f, 12.0f}}, // the deck's button
        {18, 30, {3.0f, 9.0f, 12.0f, 12.0f}},
        {4, 4, {3.0f, 3.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(quill::PopOutButton::glyphSquare(c.width, c.height), c.expected);
    }
}

TEST(PopOutButton, DrawsDimAndLightsUpUnderThePointer)
{
    quill::PopOutButton button("Open the drawing large");
    EXPECT_EQ(button.getTitle(), "Open the drawing large");
    button.setSize(20, 18);

    // The frame's left side runs down x = 4 from y = 3 to 15; the top-right corner stays open.
    auto paint = [&](bool highlighted)
    {
        juce::Image image(juce::Image::ARGB, 20, 18, true);
        juce::Graphics g(image);
        button.paintButton(g, highlighted, false);
        return image;
    };
    const auto idle = paint(false);
    const auto lit = paint(true);
    namespace kit = quill::testing;
    EXPECT_TRUE(kit::sameRgb(kit::strongestPixelNear(idle, {4.0f, 9.0f}), quill::palette::textDim));
    EXPECT_TRUE(
        kit::sameRgb(kit::strongestPixelNear(lit, {4.0f, 9.0f}), quill::palette::textPrimary));
    EXPECT_EQ(idle.getPixelAt(16, 8).getAlpha(), 0); // the open gap under the arrow head
    EXPECT_GT(idle.getPixelAt(16, 5).getAlpha(), 0); // the arrow head itself
}
