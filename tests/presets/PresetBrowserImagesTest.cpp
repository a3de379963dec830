// Pictures of the preset browser for a person to look at: the library at both editor heights,
// and a bank chosen with a favorite starred.

#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;

TEST(PresetBrowserImages, ShowTheLibraryAtBothEditorHeights)
{
    auto entries = libraryEntries(3);
    BrowserFixture fixture(std::move(entries), "factory:Kick Anchor");
    auto& browser = *fixture;

    juce::Component host;
    host.setSize(1100, 504);
    host.addAndMakeVisible(browser);
    browser.setBounds(host.getLocalBounds());
    EXPECT_TRUE(writeTestImage(paintComponent(browser), "preset-browser-504.png"));

    host.setSize(1100, 892);
    EXPECT_EQ(browser.getHeight(), 892);
    EXPECT_TRUE(writeTestImage(paintComponent(browser), "preset-browser-892.png"));

    juce::Image doubled(juce::Image::ARGB, 2200, 1008, true);
    {
        host.setSize(1100, 504);
        juce::Graphics g(doubled);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        browser.paintEntireComponent(g, false);
    }
    EXPECT_TRUE(writeTestImage(doubled, "preset-browser-504@2x.png"));

    // Groove Lab chosen, its strip beside the title, the selected preset starred.
    click(*BrowserAccess::packButtons(browser)[3]);
    browser.toggleFavorite(fixture.rowOf("factory:Kick Anchor"));
    EXPECT_TRUE(writeTestImage(paintComponent(browser), "preset-browser-bank.png"));
    host.removeChildComponent(&browser);
}
