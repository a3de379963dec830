/*
 * Pins down the wording, geometry, painting and click behaviour of the toggle tab. The static
 * geometry helpers are compared with exact points, and the painting tests look at those same
 * points in snapshots, so a change of design size has to be made in both. Snapshots keep their
 * alpha, because fill, outline and ink are told apart by how opaque a pixel is. Painting needs no
 * message loop, but a triggered click does, so the click test pumps messages until the handler has
 * run.
 */
#include "editor/ExpandTab.h"

#include "look/Palette.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintTab(quill::ExpandTab& tab,
                     juce::Button::ButtonState state = juce::Button::buttonNormal,
                     float scale = 1.0f)
{
    // The state stays on the tab after the snapshot, so a later call without a state puts it back
    // to normal rather than keeping the last one.
    tab.setState(state);
    return tab.createComponentSnapshot(tab.getLocalBounds(), true, scale);
}

// A close-up for a person to look at, over the editor's background (the tab is translucent).
void writeTab(quill::ExpandTab& tab, juce::Button::ButtonState state, const char* name)
{
    const auto tabImage = paintTab(tab, state, 4.0f);
    juce::Image picture(juce::Image::RGB, tabImage.getWidth(), tabImage.getHeight(), false);
    juce::Graphics g(picture);
    // The picture is created uncleared and has no alpha, so the background must cover it before
    // the translucent tab is blended on top.
    g.fillAll(quill::palette::background);
    g.drawImageAt(tabImage, 0, 0);
    EXPECT_TRUE(quill::testing::writeTestImage(picture, name));
}

// The strongest alpha of the four pixels that meet at (x, y): a line's end there may fall on
// any of them.
int alphaAround(const juce::Image& image, int x, int y)
{
    int strongest = 0;
    for (const auto& p : {juce::Point<int>(x - 1, y - 1), juce::Point<int>(x, y - 1),
                          juce::Point<int>(x - 1, y), juce::Point<int>(x, y)})
        strongest = std::max(strongest, static_cast<int>(image.getPixelAt(p.x, p.y).getAlpha()));
    return strongest;
}

// Both column bounds are inclusive, and the rows come from `a` alone, so the two pictures should
// be of the same size.
bool sameColumns(const juce::Image& a, const juce::Image& b, int fromX, int toX)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = fromX; x <= toX; ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(ExpandTab, IsAToggleNamedForTheDeckWithAFixedTooltip)
{
    quill::ExpandTab tab;
    EXPECT_EQ(tab.getName(), "Edit motion");
    EXPECT_EQ(tab.getButtonText(), "EDIT MOTION");
    EXPECT_EQ(tab.getTooltip(), "Open or close Motion, Sound and Output controls");
    EXPECT_TRUE(tab.getClickingTogglesState());
    tab.setButtonText("CLOSE EDITOR");
    EXPECT_EQ(tab.getTooltip(), "Open or close Motion, Sound and Output controls");
}

TEST(ExpandTab, PlacesTextAndChevronAtTheDesignSize)
{
    // At 150 wide, 12 px on the left and 104 px of text leave 34 px for the chevron. At 30 wide
    // the same sum gives 30 - 12 - 34 = -16, so the width is held at 0.
    EXPECT_EQ(quill::ExpandTab::textArea(150, 26), juce::Rectangle<float>(12, 0, 104, 26));
    EXPECT_EQ(quill::ExpandTab::textArea(30, 26), juce::Rectangle<float>(12, 0, 0, 26));

    // The tip is point 1, between the two ends: y runs 10, 16 when pointing down and 16, 10 when
    // pointing up, 3 px either side of the middle at 13.
    const auto down = quill::ExpandTab::chevronPoints(150, 26, false);
    const auto up = quill::ExpandTab::chevronPoints(150, 26, true);
    EXPECT_EQ(down[1], juce::Point<float>(134, 16));
    EXPECT_EQ(up[1], juce::Point<float>(134, 10));
    EXPECT_EQ(down[0], juce::Point<float>(129, 10));
    EXPECT_EQ(up[2], juce::Point<float>(139, 16));
}

TEST(ExpandTab, RoundsTheCornersTowardsTheHeroAndPointsTheChevronTheWayItGoes)
{
    quill::ExpandTab tab;
    tab.setSize(150, 26);
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "open" : "closed");
        tab.setToggleState(on, juce::dontSendNotification);
        const auto image = paintTab(tab);
        const int squareY = on ? 25 : 0;  // the corner pixel that the outline covers
        const int roundedY = on ? 0 : 25; // the corner pixel outside the rounded outline
        for (const int x : {0, 149})
        {
            EXPECT_GT(image.getPixelAt(x, squareY).getAlpha(), 100); // half the 1 px outline
            EXPECT_EQ(image.getPixelAt(x, roundedY).getAlpha(), 0);
        }
        // The tip is drawn; the same spot of the other direction holds only the fill.
        EXPECT_GT(alphaAround(image, 134, on ? 10 : 16), 150);
        // A normal fill has an alpha of about 9, so a limit of 20 admits the fill but not a
        // stroke.
        EXPECT_LT(alphaAround(image, 134, on ? 16 : 10), 20);
    }
    // The loop's last pass left the tab toggled on, which is the state this picture needs.
    tab.setButtonText("CLOSE EDITOR");
    writeTab(tab, juce::Button::buttonNormal, "expand-tab-open.png");
    tab.setToggleState(false, juce::dontSendNotification);
    tab.setButtonText("EDIT MOTION");
    writeTab(tab, juce::Button::buttonNormal, "expand-tab-closed.png");
    writeTab(tab, juce::Button::buttonOver, "expand-tab-hover.png");
    writeTab(tab, juce::Button::buttonDown, "expand-tab-pressed.png");
}

TEST(ExpandTab, BrightensOnHoverAndMoreWhenPressed)
{
    quill::ExpandTab tab;
    tab.setSize(150, 26);
    struct Case
    {
        juce::Button::ButtonState state;
        int fillAlpha; // white at 0.035, 0.07 and 0.1
        juce::Colour ink;
    };
    for (const auto& c : {Case{juce::Button::buttonNormal, 9, quill::palette::textDim},
                          Case{juce::Button::buttonOver, 18, quill::palette::textPrimary},
                          Case{juce::Button::buttonDown, 26, quill::palette::textPrimary}})
    {
        SCOPED_TRACE(static_cast<int>(c.state));
        const auto image = paintTab(tab, c.state);
        // Left of the text, where only the fill lies.
        EXPECT_NEAR(image.getPixelAt(5, 13).getAlpha(), c.fillAlpha, 1);
        // The chevron's tip carries the ink, blended over the fill.
        const auto tip = image.getPixelAt(134, 16);
        EXPECT_NEAR(tip.getRed(), c.ink.getRed(), 40);
        EXPECT_NEAR(tip.getBlue(), c.ink.getBlue(), 40);
    }
    // The tolerance of 40 above is wide, so the hovered and the normal ink are also compared with
    // each other.
    const auto dim = paintTab(tab).getPixelAt(134, 16);
    const auto bright = paintTab(tab, juce::Button::buttonOver).getPixelAt(134, 16);
    EXPECT_GT(bright.getBrightness(), dim.getBrightness());
}

TEST(ExpandTab, AClickFlipsTheStateBeforeTheHandlerAndCodeDoesNotClick)
{
    quill::ExpandTab tab;
    int clicks = 0;
    bool stateSeen = false;
    tab.onClick = [&]
    {
        ++clicks;
        stateSeen = tab.getToggleState();
    };

    // JUCE posts a triggered click as a message, so nothing has happened yet when this call
    // returns.
    tab.triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return clicks == 1; }));
    EXPECT_TRUE(stateSeen);
    EXPECT_TRUE(tab.getToggleState());

    tab.setToggleState(false, juce::dontSendNotification);
    tab.setToggleState(true, juce::dontSendNotification);
    // A click posted by either change above would need the message loop to arrive; counting
    // without this wait could miss it.
    quill::testing::pumpMessages(20);
    EXPECT_EQ(clicks, 1);

    tab.triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return clicks == 2; }));
    EXPECT_FALSE(stateSeen);
}

TEST(ExpandTab, ShortensALongTextBeforeTheChevron)
{
    quill::ExpandTab tab;
    tab.setSize(150, 26);
    tab.setButtonText({});
    const auto empty = paintTab(tab);
    tab.setButtonText("SHOW EVERY MOTION, SOUND AND OUTPUT CONTROL BENEATH THE ARC");
    const auto shortened = paintTab(tab);

    // The text area spans 12 to 12 + 104 = 116, so its last column is 115, and the chevron's first
    // point is at 129.
    EXPECT_FALSE(sameColumns(empty, shortened, 12, 115)); // the text is there
    EXPECT_TRUE(sameColumns(empty, shortened, 116, 127)); // and ends before the chevron
    writeTab(tab, juce::Button::buttonNormal, "expand-tab-long-text.png");
}
