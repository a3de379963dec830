// The canvas's button row under the editor's look-and-feel: every text button shows its whole
// label, on the deck's canvas and on the window's, and a picture of the row for a person to look
// at.

#include "canvas/PaintCanvas.h"

#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <vector>

using Access = PaintCanvasTestAccess;

namespace
{
// The deck's canvas (its usual width) or the window's (mode row and grid controls), drawn by the
// editor's look-and-feel.
struct ToolbarCanvas
{
    explicit ToolbarCanvas(bool window)
    {
        canvas.stopTimer();
        canvas.setLookAndFeel(&lookAndFeel);
        if (window)
        {
            canvas.useModeRow();
            canvas.showLowerStrip();
            canvas.showGridControls();
        }
        canvas.setSize(window ? 858 : 360, window ? 446 : 240);
        Access::tick(canvas);
    }
    ~ToolbarCanvas() { canvas.setLookAndFeel(nullptr); }

    // The text buttons that show a label (FREE shows a pencil instead).
    std::vector<juce::TextButton*> labelledButtons()
    {
        std::vector<juce::TextButton*> buttons{&canvaswidgets::cycleModeButton(canvas),
                                               &canvaswidgets::drawButton(canvas),
                                               &canvaswidgets::editButton(canvas)};
        for (int k = 0; k < 3; ++k)
            buttons.push_back(&canvaswidgets::modeButton(canvas, k));
        std::vector<juce::TextButton*> shown;
        for (auto* b : buttons)
            if (b->isVisible() && b->getButtonText() != "FREE")
                shown.push_back(b);
        return shown;
    }

    quill::QuillLookAndFeel lookAndFeel;
    QuillstreamProcessor processor;
    PaintCanvas canvas{processor};
};

// The label as the look-and-feel lays it out on the button, and where its ink goes.
struct ShownLabel
{
    juce::String text;
    juce::Rectangle<float> ink;
};

ShownLabel shownLabel(quill::QuillLookAndFeel& lookAndFeel, juce::TextButton& button)
{
    const auto font = lookAndFeel.getTextButtonFont(button, button.getHeight());
    auto glyphs = quill::buttonTextGlyphs(font, button.getButtonText(), button.getWidth(),
                                          button.getHeight());
    ShownLabel shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (!glyphs.getGlyph(i).isWhitespace())
            shown.text += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
    shown.ink = glyphs.getBoundingBox(0, -1, true);
    return shown;
}
} // namespace

TEST(CanvasToolbar, EveryTextButtonShowsItsWholeLabelOnTheDeckAndInTheWindow)
{
    for (const bool window : {false, true})
        for (const int mode : {0, 1}) // the cycling button reads STEPS, then RAMPS
        {
            ToolbarCanvas toolbar(window);
            toolbar.canvas.setDrawMode(mode);
            const auto buttons = toolbar.labelledButtons();
            ASSERT_EQ(buttons.size(), window ? 4u : 3u);
            for (auto* button : buttons)
            {
                const auto where = (window ? "window: " : "deck: ") + button->getButtonText();
                const auto shown = shownLabel(toolbar.lookAndFeel, *button);
                EXPECT_EQ(shown.text, button->getButtonText()) << where;
                // Clear of the rounded outline on both sides.
                EXPECT_GE(shown.ink.getX(), 2.0f) << where;
                EXPECT_LE(shown.ink.getRight(), static_cast<float>(button->getWidth()) - 2.0f)
                    << where;
            }
        }
}

TEST(CanvasToolbar, PicturesOfTheButtonRow)
{
    for (const bool window : {false, true})
    {
        ToolbarCanvas toolbar(window);
        auto& canvas = toolbar.canvas;
        canvas.setPenShape(2); // the arc pen lit, DRAW off
        constexpr float scale = 2.0f;
        const int width = canvas.getWidth();
        juce::Image image(juce::Image::ARGB, juce::roundToInt(static_cast<float>(width) * scale),
                          juce::roundToInt(28.0f * scale), true);
        {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(scale));
            canvas.paintEntireComponent(g, false);
        }
        EXPECT_TRUE(quill::testing::writeTestImage(image, window ? "canvas-toolbar-window.png"
                                                                 : "canvas-toolbar-deck.png"));

        // Only the chosen pen is lit in the DRAG colour (its glyph, within 24 levels), and one is.
        int chosen = 0;
        for (int pen = 0; pen < 3; ++pen)
        {
            auto& button = canvaswidgets::penButton(canvas, pen);
            chosen += button.getToggleState() ? 1 : 0;
            const auto area = canvas.getLocalArea(&button, button.getLocalBounds())
                                  .toFloat()
                                  .transformedBy(juce::AffineTransform::scale(scale))
                                  .getSmallestIntegerContainer();
            const int lit = quill::testing::countPixels(
                image, area,
                [](juce::Colour c)
                { return quill::testing::channelDifference(c, quill::palette::drag) <= 24; });
            if (button.getToggleState())
            {
                EXPECT_GT(lit, 10) << "the chosen pen is not lit";
            }
            else
            {
                EXPECT_EQ(lit, 0) << "pen " << pen << " is lit";
            }
        }
        EXPECT_EQ(chosen, 1);
    }
}
