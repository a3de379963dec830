// Pictures of the preset browser for a person to look at: the library at both editor heights,
// and a bank chosen with a favorite starred. Each is checked where it can go wrong: all of it
// painted, the footer at the bottom of either height, the larger picture the same, the chosen
// bank's strip in the title and the starred preset's star filled.

#include "look/Palette.h"
#include "presets/PresetBrowserLayout.h"
#include "tests/presets/PresetBrowserTestKit.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

using namespace quill::testing;
using presetParts::banks;
using presetParts::glyphButton;
using presetParts::resultList;

TEST(PresetBrowserImages, ShowTheLibraryAtBothEditorHeights)
{
    auto entries = libraryEntries(3);
    BrowserFixture fixture(std::move(entries), "factory:Kick Anchor");
    auto& browser = *fixture;

    juce::Component host;
    host.setSize(1100, 504);
    host.addAndMakeVisible(browser);
    browser.setBounds(host.getLocalBounds());
    const auto library = paintComponent(browser);
    EXPECT_TRUE(writeTestImage(library, "preset-browser-504.png"));

    host.setSize(1100, 892);
    EXPECT_EQ(browser.getHeight(), 892);
    const auto tall = paintComponent(browser);
    EXPECT_TRUE(writeTestImage(tall, "preset-browser-892.png"));

    // All painted, and the footer's key hints along the bottom 30 px at either height: text
    // (pixels 60 levels off the footer's own colour) there.
    for (const auto* picture : {&library, &tall})
    {
        SCOPED_TRACE(picture->getHeight());
        EXPECT_EQ(translucentPixels(*picture), 0);
        const auto footer = picture->getBounds().removeFromBottom(30);
        const auto ground = picture->getPixelAt(2, picture->getHeight() - 2);
        EXPECT_GT(countPixels(*picture, footer,
                              [&](juce::Colour c) { return channelDifference(c, ground) > 60; }),
                  200);
    }

    juce::Image doubled(juce::Image::ARGB, 2200, 1008, true);
    {
        host.setSize(1100, 504);
        juce::Graphics g(doubled);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        browser.paintEntireComponent(g, false);
    }
    EXPECT_TRUE(writeTestImage(doubled, "preset-browser-504@2x.png"));
    // The same picture, twice the size: areas of 50 x 50 agree on average within 8 levels.
    EXPECT_LE(largestScaledDifference(library, doubled, 2.0f), 8);

    // Groove Lab chosen, its strip beside the title, the selected preset starred.
    click(*banks(browser)[3]);
    browser.toggleFavorite(resultList(browser).getSelectedRow());
    const auto bank = paintComponent(browser);
    EXPECT_TRUE(writeTestImage(bank, "preset-browser-bank.png"));
    host.removeChildComponent(&browser);

    // The bank's strip left of the title, in accent colours, where "All presets" has none.
    const auto titleStrip = quill::layoutPresetBrowser(browser.getWidth(), browser.getHeight())
                                .centrePanel.withSize(80, 70);
    EXPECT_GT(countPixels(bank, titleStrip, [](juce::Colour c) { return isAccent(c, 30); }), 50);
    EXPECT_EQ(countPixels(library, titleStrip, [](juce::Colour c) { return isAccent(c, 30); }), 0);
    // The detail panel's star is filled in the favorite's colour (within 40 levels) for the
    // starred preset, and not for the unstarred one.
    const auto star = glyphButton(browser, "Favorite selected preset").getBounds();
    const auto favourite = [](juce::Colour c)
    { return channelDifference(c, quill::palette::favourite) < 40; };
    EXPECT_GT(countPixels(bank, star, favourite), 10);
    EXPECT_EQ(countPixels(library, star, favourite), 0);
}
