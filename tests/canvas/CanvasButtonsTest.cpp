#include "canvas/CanvasButtons.h"

#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

namespace
{
using State = juce::Button::ButtonState;
namespace palette = quill::palette;

// The button as it paints itself in the editor's look, on a clear background, in a state.
juce::Image paintButton(juce::Button& button, State state = juce::Button::buttonNormal,
                        int scale = 1)
{
    static quill::QuillLookAndFeel lookAndFeel;
    button.setLookAndFeel(&lookAndFeel);
    button.setState(state);
    juce::Image image(juce::Image::ARGB, button.getWidth() * scale, button.getHeight() * scale,
                      true);
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        button.paintEntireComponent(g, false);
    }
    button.setLookAndFeel(nullptr);
    return image;
}

// The pixels where two images of one size differ, as a box, and how many there are.
std::pair<juce::Rectangle<int>, int> difference(const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> box;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                box = count++ == 0 ? juce::Rectangle<int>{x, y, 1, 1} : box.getUnion({x, y, 1, 1});
            }
    return {box, count};
}

::testing::AssertionResult near(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.getAlpha(), expected.getAlpha()) &&
        close(actual.getRed(), expected.getRed()) &&
        close(actual.getGreen(), expected.getGreen()) &&
        close(actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.toDisplayString(true) << " is not near " << expected.toDisplayString(true);
}

// A colour at an alpha factor over a clear background, as an image stores it.
juce::Colour over(juce::Colour colour, float alpha)
{
    return colour.withAlpha(alpha);
}

// The darkest and the lightest pixel inside a box.
std::pair<float, float> brightnessRange(const juce::Image& image, juce::Rectangle<int> box)
{
    float darkest = 1.0f;
    float lightest = 0.0f;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const float b = image.getPixelAt(x, y).getPerceivedBrightness();
            darkest = std::min(darkest, b);
            lightest = std::max(lightest, b);
        }
    return {darkest, lightest};
}
} // namespace

TEST(ModeButton, FreeShowsAPencilAndEveryOtherTextIsDrawn)
{
    EXPECT_TRUE(quill::ModeButton::showsPencil("FREE"));
    for (const auto* text : {"free", "Free", "FREE ", "STEPS", ""})
        EXPECT_FALSE(quill::ModeButton::showsPencil(text)) << text;

    quill::ModeButton blank;
    blank.setSize(52, 20);
    const auto face = paintButton(blank);
    const auto pencilBox = quill::ModeButton::pencilFor(52, 20)
                               .outline.getBounds()
                               .expanded(2.0f)
                               .getSmallestIntegerContainer();

    quill::ModeButton free("FREE");
    free.setSize(52, 20);
    const auto [pencilPixels, pencilCount] = difference(paintButton(free), face);
    EXPECT_GT(pencilCount, 20);
    EXPECT_TRUE(pencilBox.contains(pencilPixels)) << pencilPixels.toString();

    quill::ModeButton lower("free");
    lower.setSize(52, 20);
    const auto [textPixels, textCount] = difference(paintButton(lower), face);
    EXPECT_GT(textCount, 20);
    EXPECT_FALSE(pencilBox.contains(textPixels)) << textPixels.toString(); // wider than a pencil
}

TEST(ModeButton, ThePencilLiesAcrossTheButtonTipDownLeft)
{
    // A pencil of G = 0.78 x 20 along the rising diagonal through the centre (26, 10), its tip
    // G / 2 to the lower left of the centre.
    const auto pencil = quill::ModeButton::pencilFor(52, 20);
    const float size = 0.78f * 20.0f;
    const float diagonal = size / 2.0f / std::sqrt(2.0f);
    const auto lead = pencil.lead.getBounds();
    EXPECT_NEAR(lead.getX(), 26.0f - diagonal, 1.0e-4f);
    EXPECT_NEAR(lead.getBottom(), 10.0f + diagonal, 1.0e-4f);

    // The body is 0.3 G wide, so the outline spans 1.15 G / sqrt 2 each way.
    const auto bounds = pencil.outline.getBounds();
    EXPECT_NEAR(bounds.getWidth(), 1.15f * size / std::sqrt(2.0f), 1.0e-4f);
    EXPECT_NEAR(bounds.getHeight(), bounds.getWidth(), 1.0e-4f);
    EXPECT_NEAR(bounds.getX(), 26.0f - diagonal, 1.0e-4f);
}

TEST(ModeButton, ThePencilIsDarkOnAChosenModeAndMutedWhenDisabled)
{
    quill::ModeButton free("FREE");
    free.setSize(52, 20);
    const auto box =
        quill::ModeButton::pencilFor(52, 20).lead.getBounds().getSmallestIntegerContainer();

    free.setToggleState(true, juce::dontSendNotification);
    const auto onImage = paintButton(free);
    EXPECT_LT(brightnessRange(onImage, box).first, 0.2f); // the lead on the lit face

    free.setToggleState(false, juce::dontSendNotification);
    EXPECT_GT(brightnessRange(paintButton(free), box).second, 0.8f);

    free.setEnabled(false);
    const auto [darkest, lightest] = brightnessRange(paintButton(free), box);
    EXPECT_LT(lightest, palette::textMuted.getPerceivedBrightness() + 0.05f);
}

TEST(PenShapeButton, EachPenDrawsItsCurveCornerToCorner)
{
    for (int pen = 0; pen < 3; ++pen)
    {
        SCOPED_TRACE(pen);
        const auto glyph = quill::PenShapeButton::glyphFor(pen, 24, 20);
        EXPECT_EQ(glyph.getBounds(), (juce::Rectangle<float>{5, 4, 14, 12}));
        const auto middle = glyph.getPointAlongPath(glyph.getLength() / 2.0f);
        if (pen == 0)
            EXPECT_NEAR(middle.y, 10.0f, 0.05f); // straight
        else if (pen == 1)
            EXPECT_GT(middle.y, 12.0f); // leaves slowly: low at half its length
        else
        {
            EXPECT_NEAR(middle.x, 12.0f, 0.05f); // eased at both ends: symmetric
            EXPECT_NEAR(middle.y, 10.0f, 0.05f);
        }
    }

    // Under 10 px wide the span is 0: a vertical stroke at x 5.
    for (int pen = 0; pen < 3; ++pen)
        EXPECT_EQ(quill::PenShapeButton::glyphFor(pen, 8, 20).getBounds(),
                  (juce::Rectangle<float>{5, 4, 0, 12}))
            << pen;
}

TEST(PenShapeButton, AChosenPenKeepsItsFaceWhateverThePointerDoes)
{
    quill::PenShapeButton pen(1, "Arc pen");
    pen.setSize(24, 20);
    const auto faceAt = [](const juce::Image& image) { return image.getPixelAt(3, 16); };

    // Off: no face, a faint one under the pointer, a stronger one while pressed (colours at so
    // low an alpha keep only a few bits).
    EXPECT_EQ(faceAt(paintButton(pen)).getAlpha(), 0);
    EXPECT_TRUE(near(faceAt(paintButton(pen, juce::Button::buttonOver)),
                     over(palette::textPrimary, 0.08f), 12));
    EXPECT_TRUE(near(faceAt(paintButton(pen, juce::Button::buttonDown)),
                     over(palette::textPrimary, 0.16f), 12));

    pen.setToggleState(true, juce::dontSendNotification);
    const auto chosen = paintButton(pen);
    EXPECT_TRUE(near(faceAt(chosen), palette::drag.withAlpha(static_cast<juce::uint8>(0x38))));
    for (const auto state : {juce::Button::buttonOver, juce::Button::buttonDown})
        EXPECT_EQ(difference(paintButton(pen, state), chosen).second, 0) << state;

    // The glyph in drag's colour where it crosses the middle of the button.
    const auto glyph = quill::PenShapeButton::glyphFor(1, 24, 20);
    const auto onGlyph = glyph.getPointAlongPath(glyph.getLength() * 0.8f).roundToInt();
    const auto pixel = chosen.getPixelAt(onGlyph.x, onGlyph.y);
    EXPECT_GT(pixel.getGreen(), pixel.getRed() + 60) << pixel.toDisplayString(true);
}

TEST(CloseCrossButton, TheCrossLightsUnderThePointer)
{
    quill::CloseCrossButton cross("Close");
    cross.setSize(21, 21);
    EXPECT_EQ(quill::CloseCrossButton::crossFor(21, 21).getBounds(),
              (juce::Rectangle<float>{6.5f, 6.5f, 8, 8}));

    struct Case
    {
        State state;
        float faceAlpha;
        juce::Colour line;
    };
    const Case cases[] = {
        {juce::Button::buttonNormal, 0.0f, palette::textDim},
        {juce::Button::buttonOver, 0.1f, palette::textPrimary},
        {juce::Button::buttonDown, 0.18f, palette::textPrimary},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        const auto image = paintButton(cross, c.state);
        EXPECT_EQ(image.getPixelAt(2, 10).getAlpha(), juce::roundToInt(c.faceAlpha * 255.0f));
        // The centre lies on both diagonals.
        const auto centre = image.getPixelAt(10, 10);
        EXPECT_TRUE(near(centre, c.line, 24)) << centre.toDisplayString(true);
    }
}

TEST(CanvasButtons, WritesTheButtonsInEachState)
{
    constexpr int scale = 3;
    constexpr int cellWidth = 70;
    constexpr int rowHeight = 30;
    const State states[] = {juce::Button::buttonNormal, juce::Button::buttonOver,
                            juce::Button::buttonDown};

    juce::Image sheet(juce::Image::ARGB, cellWidth * 5 * scale, rowHeight * 7 * scale, true);
    juce::Graphics g(sheet);
    g.fillAll(palette::panel);
    int row = 0;
    // Columns: normal, under the pointer, pressed, chosen, disabled. The states a button shows
    // (`shown`: the pointer on every button, the choice on the toggles, the disabled look on the
    // mode buttons) each change the normal button's pixels.
    const auto drawRow = [&](juce::Button& button, std::initializer_list<int> shown)
    {
        juce::Image normal;
        for (int column = 0; column < 5; ++column)
        {
            button.setToggleState(column == 3, juce::dontSendNotification);
            button.setEnabled(column != 4);
            const auto image = paintButton(button, column < 3 ? states[column] : states[0], scale);
            g.drawImageAt(image, (column * cellWidth + 6) * scale, (row * rowHeight + 5) * scale);
            if (column == 0)
                normal = image;
            else if (std::find(shown.begin(), shown.end(), column) != shown.end())
            {
                EXPECT_GT(difference(normal, image).second, 0)
                    << button.getName() << ", column " << column << " looks like the normal one";
            }
        }
        ++row;
    };

    for (const auto* text : {"STEPS", "RAMPS", "FREE"})
    {
        quill::ModeButton mode(text);
        mode.setSize(52, 20);
        drawRow(mode, {1, 3, 4});
    }
    for (int pen = 0; pen < 3; ++pen)
    {
        quill::PenShapeButton button(pen, "pen");
        button.setSize(24, 20);
        drawRow(button, {1, 3});
    }
    quill::CloseCrossButton cross("Close the large drawing");
    cross.setSize(20, 20);
    drawRow(cross, {1});

    EXPECT_TRUE(quill::testing::writeTestImage(sheet, "canvas-buttons.png"));
}
