// A picture for a person to look at: the editor's foundations as the components use them. Written
// to test-images/specimen.png in the build folder, and checked where it can go wrong: the faces
// (semi-bold inks more than regular), the tracked captions' placing, the embedded pictures.

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/SceneImages.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
namespace palette = quill::palette;

// Drawing and checking both walk this list by index, so a height added here is drawn and checked
// without further change, provided the rows still fit the font area. The present nine take a
// little over 210 of its 300 pixels.
constexpr float sampleHeights[] = {8.0f, 9.0f, 10.0f, 11.0f, 11.5f, 12.0f, 14.0f, 21.0f, 26.0f};
// The strip at the left of each row that names the height. The ink counts trim it off, since its
// text is always regular and would blur the comparison of faces.
constexpr int sampleLabelWidth = 36;

// The rows of the font samples in `area`: regular in the left half, semi-bold in the right.
std::vector<juce::Rectangle<int>> sampleRows(juce::Rectangle<int> area, bool semiBold)
{
    // removeFromLeft also shrinks `area`, so afterwards `column` is the left half and `area` the
    // right one.
    auto column = area.removeFromLeft(area.getWidth() / 2);
    auto rows = semiBold ? area : column;
    std::vector<juce::Rectangle<int>> found;
    // Each row is 1.45 times the font height, rounded, plus 4 pixels: for 26 that is 37.7, so 38
    // and then 42.
    for (const auto height : sampleHeights)
        found.push_back(rows.removeFromTop(juce::roundToInt(height * 1.45f) + 4));
    return found;
}

void drawFontSamples(juce::Graphics& g, juce::Rectangle<int> area)
{
    for (const bool semiBold : {false, true})
    {
        const auto rows = sampleRows(area, semiBold);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const auto height = sampleHeights[i];
            auto row = rows[i];
            g.setColour(palette::textMuted);
            g.setFont(quill::fonts::regular(10.0f));
            g.drawText(juce::String(height, 1), row.removeFromLeft(sampleLabelWidth),
                       juce::Justification::centredLeft);
            g.setColour(palette::textPrimary);
            // The text, height, colour and row size are the same in both halves and only the face
            // differs, which is what makes their ink comparable.
            g.setFont(semiBold ? quill::fonts::semiBold(height) : quill::fonts::regular(height));
            // The dash is spelled as UTF-8 bytes and so needs fromUTF8. The final false leaves out
            // the ellipsis: a line too long for its row is cut short without added dots.
            g.drawText(juce::String::fromUTF8(
                           "DRAG slower \xe2\x80\x93 falls behind 120.00 BPM 0123456789"),
                       row, juce::Justification::centredLeft, false);
        }
    }
}

struct Caption
{
    const char* text;
    quill::TextStyle style;
    juce::Colour colour;
};
// Drawing and checking step down by this same height. Six captions take 132 of the caption area's
// 140 pixels.
constexpr int captionRowHeight = 22;

// The cells of a caption row: left, centred and right-justified.
std::array<juce::Rectangle<int>, 3> captionCells(juce::Rectangle<int> row)
{
    // For a row 1120 wide this is 373, with one pixel left over at the right. Trimming 6 at each
    // side and 2 above and below leaves cells of 361 x 18.
    const int width = row.getWidth() / 3;
    std::array<juce::Rectangle<int>, 3> cells;
    for (auto& cell : cells)
        cell = row.removeFromLeft(width).reduced(6, 2);
    return cells;
}

void drawCaptions(juce::Graphics& g, juce::Rectangle<int> area)
{
    // The placing check counts six rows by itself, so a caption added or removed here needs that
    // count changed as well.
    const Caption captions[] = {
        {"MORPH", {12.0f, 2.3f, false}, palette::textDim},
        {"EFFECT AMOUNT", {8.0f, 2.0f, false}, palette::textMuted},
        {"DRAW YOUR MOTION", {12.0f, 2.3f, false}, palette::frost},
        {"HOST . TEMPO", {10.0f, 2.0f, false}, palette::textDim},
        {"CONSERVE", {11.0f, 1.6f, true}, palette::balanced},
        {"MOTION PORTRAIT", {9.0f, 2.0f, true}, palette::rowLabel},
    };
    // The order matters: the placing check expects cell 0 to be left, 1 centred and 2 right.
    const juce::Justification justifications[] = {juce::Justification::centredLeft,
                                                  juce::Justification::centred,
                                                  juce::Justification::centredRight};
    for (const auto& caption : captions)
    {
        const auto cells = captionCells(area.removeFromTop(captionRowHeight));
        for (std::size_t k = 0; k < cells.size(); ++k)
        {
            const auto cell = cells[k].toFloat();
            g.setColour(palette::outline.withAlpha(0.5f));
            // The frame lies within the outermost pixel of the cell, and the placing check trims 2
            // pixels so as not to count it as ink.
            g.drawRect(cell, 1.0f);
            g.setColour(caption.colour);
            quill::drawTrackedText(g, caption.text, cell, caption.style, justifications[k]);
        }
    }
}

// Everything is placed at fixed offsets from the area's top left corner, and its width and height
// are not read. The pieces reach 942 pixels right and 180 down, inside the 1120 x 180 that the
// test passes.
void drawPanels(juce::Graphics& g, juce::Rectangle<int> area)
{
    quill::drawModulePanel(g, {area.getX(), area.getY(), 330, 180}, "MOTION",
                           "Draw the motion of one cycle, then shape its steps");
    quill::drawModulePanel(g, {area.getX() + 350, area.getY(), 260, 180}, "SOUND",
                           "Renderer and pitch");
    quill::drawModulePanel(g, {area.getX() + 630, area.getY(), 200, 24}, "OUTPUT", "too low");

    const juce::Rectangle<float> alert(static_cast<float>(area.getX() + 630),
                                       static_cast<float>(area.getY() + 40), 300.0f, 26.0f);
    quill::drawAlertPanel(g, alert);
    g.setColour(palette::alert);
    g.setFont(quill::fonts::regular(11.5f));
    g.drawText("Limit reached: the rush room is too small", alert.reduced(8.0f, 0.0f),
               juce::Justification::centredLeft, true);

    // The flag goes with the direction: false for this 300 x 2 line, true for the 2 x 180 one
    // below.
    quill::drawEtchedDivider(g, {area.getX() + 630, area.getY() + 84, 300, 2}, false);
    quill::drawEtchedDivider(g, {area.getX() + 940, area.getY(), 2, 180}, true);

    const juce::Rectangle<float> button(static_cast<float>(area.getX() + 630),
                                        static_cast<float>(area.getY() + 100), 120.0f, 28.0f);
    g.setColour(palette::surface);
    g.fillRoundedRectangle(button, 4.0f);
    g.setColour(palette::outline);
    // A stroke one pixel wide is centred on its path, so the half-pixel inset puts it exactly on
    // the button's outermost pixels. The bottom edge uses the same inset and is drawn afterwards,
    // to lie over the outline.
    g.drawRoundedRectangle(button.reduced(0.5f), 4.0f, 1.0f);
    quill::fillBottomEdge(g, button.reduced(0.5f), 4.0f, palette::rimShadow.brighter(0.6f));
    g.setColour(palette::textPrimary);
    g.setFont(quill::fonts::semiBold(12.0f));
    g.drawText("SAVE", button, juce::Justification::centred);
}

// The hero pictures put together as the hero panel and the pendulum draw them.
void drawHero(juce::Graphics& g, juce::Point<float> origin)
{
    const auto plate = quill::sharedHeroPlate();
    // Restores the transform and the resampling quality on return. Until then everything here is
    // in design units, with the hero's top left corner at 0, 0.
    const juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::translation(origin));
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawImage(plate->fullFrame(), {0.0f, 0.0f, 1100.0f, 434.0f});

    const auto pivot = quill::loadScenePart(quill::pivotPart);
    const auto rod = quill::loadScenePart(quill::rodPart);
    const auto bob = quill::loadScenePart(quill::bobPart);
    // The point the pendulum hangs from, and its swing in radians; a positive angle swings the bob
    // to the right.
    constexpr float cx = 550.0f, py = 98.0f, theta = 0.3f;
    {
        const juce::Graphics::ScopedSaveState rotated(g);
        // The rod is first narrowed to 0.9 of its width and then turned, both about the pivot.
        // Turning first would make the uneven scale skew it. The angle is negated because a
        // positive rotation runs clockwise on screen, which would carry a hanging rod to the left.
        g.addTransform(juce::AffineTransform::scale(0.9f, 1.0f, cx, py)
                           .followedBy(juce::AffineTransform::rotation(-theta, cx, py)));
        g.drawImage(rod, {cx - 45.0f, py - 9.0f, 90.0f, 214.0f});
    }
    // Agrees with the rod's transform: the point 160 below the pivot lies on the axis, so the
    // narrowing leaves it alone and only the turn moves it. For 0.3 radians it lands near (597.3,
    // 250.9).
    const juce::Point<float> bobCentre(cx + std::sin(theta) * 160.0f,
                                       py + std::cos(theta) * 160.0f);
    // The bob shrinks by 0.9 in both directions, from 94 to 84.6, and is moved but not turned.
    constexpr float side = 94.0f * 0.9f;
    g.drawImage(bob, juce::Rectangle<float>(side, side).withCentre(bobCentre));
    // Drawn after the rod, so that it covers the rod's upper end.
    g.drawImage(pivot, {cx - 11.0f, py - 11.0f, 22.0f, 22.0f});

    int size = 0;
    const auto* bytes = quill::findEmbeddedFile("knob-body.png", size);
    const auto knob = juce::ImageFileFormat::loadFrom(bytes, static_cast<size_t>(size));
    // The centres mirror each other about x = 550, 449 units to either side. The test looks for
    // the knobs at these same positions, so both places must change together.
    for (const float x : {101.0f, 999.0f})
        g.drawImage(knob, juce::Rectangle<float>(108.0f, 108.0f).withCentre({x, 214.0f}));

    // The texts that the hero's labels, readouts and field arc set over the pictures.
    struct Label
    {
        const char* text;
        juce::Rectangle<float> area;
        juce::Colour colour;
        bool semiBold;
        float height;
        juce::Justification justification;
    };
    const Label labels[] = {
        {"DRAG", {16, 92, 170, 32}, palette::drag, true, 26, juce::Justification::centredLeft},
        {"RUSH", {914, 92, 170, 32}, palette::rush, true, 26, juce::Justification::centredRight},
        {"slower . falls behind",
         {16, 124, 170, 18},
         palette::textDim,
         false,
         12,
         juce::Justification::centredLeft},
        {"faster . runs ahead",
         {914, 124, 170, 18},
         palette::textDim,
         false,
         12,
         juce::Justification::centredRight},
        {"128.4", {420, 7, 260, 26}, palette::textPrimary, false, 21, juce::Justification::centred},
        {"FASTER / PLAYBACK BPM",
         {420, 32, 260, 16},
         palette::textDim,
         false,
         10,
         juce::Justification::centred},
        {"HOST 120.0 BPM",
         {470, 75, 160, 14},
         palette::textDim,
         false,
         10,
         juce::Justification::centred},
    };
    for (const auto& label : labels)
    {
        g.setColour(label.colour);
        g.setFont(label.semiBold ? quill::fonts::semiBold(label.height)
                                 : quill::fonts::regular(label.height));
        g.drawText(label.text, label.area, label.justification);
    }
    // No colour is set here, so the caption takes the one left by the last label, textDim.
    // Reordering the labels can change it.
    quill::drawTrackedText(g, "MORPH", {474.0f, 300.0f, 152.0f, 16.0f}, {12.0f, 2.3f, false},
                           juce::Justification::centred);
    g.setColour(palette::textMuted);
    quill::drawTrackedText(g, "EFFECT AMOUNT", {440.0f, 395.0f, 220.0f, 14.0f}, {8.0f, 2.0f, false},
                           juce::Justification::centred);
}
} // namespace

TEST(Specimen, ShowsFontsCaptionsPanelsAndPictures)
{
    // The areas are stacked by hand: fonts to y = 320, captions from 330 to 470, panels from 490
    // to 670 and the hero from 700 to 1134. The checks read ink from these areas, so an overlap
    // would falsify their counts.
    const juce::Rectangle<int> fontArea(20, 20, 1120, 300), captionArea(20, 330, 1120, 140);
    const juce::Point<float> heroOrigin(30.0f, 700.0f);
    juce::Image image(juce::Image::ARGB, 1160, 1180, true);
    {
        // The block ends the Graphics object before the image is written or read, so that all
        // drawing has reached the pixels.
        juce::Graphics g(image);
        g.fillAll(palette::background);
        drawFontSamples(g, fontArea);
        drawCaptions(g, captionArea);
        drawPanels(g, {20, 490, 1120, 180});
        drawHero(g, heroOrigin);
    }
    // Written before the ink checks, so the picture is there to look at even when one of them
    // fails.
    EXPECT_TRUE(quill::testing::writeTestImage(image, "specimen.png"));

    // Ink: a pixel more than 60 levels away from the background on some channel.
    const auto ink = [](juce::Colour c)
    { return quill::testing::channelDifference(c, palette::background) > 60; };

    // The semi-bold face is not the regular one standing in for it: at every height its line
    // takes more ink (at least an eighth more), and every line has some.
    const auto regularRows = sampleRows(fontArea, false);
    const auto semiBoldRows = sampleRows(fontArea, true);
    for (std::size_t i = 0; i < regularRows.size(); ++i)
    {
        SCOPED_TRACE(sampleHeights[i]);
        const auto regular = quill::testing::countPixels(
            image, regularRows[i].withTrimmedLeft(sampleLabelWidth), ink);
        const auto semiBold = quill::testing::countPixels(
            image, semiBoldRows[i].withTrimmedLeft(sampleLabelWidth), ink);
        EXPECT_GT(regular, 50);
        // The ratio in whole numbers: with 800 regular pixels the semi-bold line needs more than
        // 900. The check before it makes sure that there is regular ink to compare with.
        EXPECT_GT(semiBold * 8, regular * 9) << semiBold << " against " << regular;
    }

    // Tracked captions sit where their justification puts them: the ink's middle more than 30 px
    // left of the cell's middle, within 4 px of it, more than 30 px right of it. Inside the cell's
    // frame only, and counting the faint ink of the dim captions too (25 levels).
    const auto faintInk = [](juce::Colour c)
    { return quill::testing::channelDifference(c, palette::background) > 25; };
    // A copy, eaten from the top just as drawCaptions does, so that each pass finds the cells that
    // were drawn.
    auto rows = captionArea;
    for (int caption = 0; caption < 6; ++caption)
    {
        const auto cells = captionCells(rows.removeFromTop(captionRowHeight));
        for (std::size_t k = 0; k < cells.size(); ++k)
        {
            SCOPED_TRACE(testing::Message() << "caption " << caption << " cell " << k);
            const auto inside = cells[k].reduced(2);
            // Stops the test when there is no ink, since the middle of nothing has no meaning.
            ASSERT_GT(quill::testing::countPixels(image, inside, faintInk), 10);
            // Negative means left of the middle. A caption 100 wide set left in a 361-wide cell
            // gives about (100 - 361) / 2 = -130. The bound of 30 needs captions at least some 60
            // pixels narrower than their cell.
            const float offset = quill::testing::centreXOf(image, inside, faintInk) -
                                 static_cast<float>(inside.getCentreX());
            if (k == 0)
            {
                EXPECT_LT(offset, -30.0f);
            }
            else if (k == 1)
            {
                EXPECT_NEAR(offset, 0.0f, 4.0f);
            }
            else
            {
                EXPECT_GT(offset, 30.0f);
            }
        }
    }

    // The embedded pictures are there: the knob bodies over the plate, which the plate alone
    // does not show, and the plate itself, which is not the plain background.
    const auto hero = juce::Rectangle<int>(1100, 434) + heroOrigin.roundToInt();
    for (const int knobX : {101, 999})
    {
        // The square stays inside the knob's 108-unit picture. For the left knob it is centred on
        // (131, 914) in the image and runs from (101, 884) to (161, 944).
        const auto knob = juce::Rectangle<int>(60, 60).withCentre(
            (juce::Point<float>(static_cast<float>(knobX), 214.0f) + heroOrigin).roundToInt());
        EXPECT_GT(quill::testing::countPixels(image, knob, ink), 200) << knobX;
    }
    // An average over all 1100 x 434 pixels, which one small text hardly moves.
    EXPECT_GT(quill::testing::channelDifference(quill::testing::averageColour(image, hero),
                                                palette::background),
              2);
}
