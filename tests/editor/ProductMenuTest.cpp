#include "editor/ProductMenu.h"

#include "editor/ProductIdentity.h"
#include "editor/SystemInformation.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quill
{
struct ProductMenuTestAccess
{
    static void choose(ProductMenu& menu, int result, juce::Component& target)
    {
        menu.handleMenuResult(result, target);
    }
    static juce::String systemInformationText(const ProductMenu& menu)
    {
        return menu.systemInformationText();
    }
};
} // namespace quill

namespace
{
using quill::ProductMenu;

struct MenuLine
{
    int id;
    juce::String text;
    bool separator;
};

std::vector<MenuLine> linesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE(item.isEnabled);
        EXPECT_FALSE(item.isTicked);
        lines.push_back({item.itemID, item.text, item.isSeparator});
    }
    return lines;
}

// What the menu sent outside the plug-in.
struct World
{
    juce::StringArray opened;
    juce::StringArray copied;

    void attach(ProductMenu& menu)
    {
        menu.openAddress = [this](const juce::String& address) { opened.add(address); };
        menu.copyText = [this](const juce::String& text) { copied.add(text); };
    }
};
} // namespace

TEST(ProductMenu, HasAboutUpdatesAndSystemInformation)
{
    const auto lines = linesOf(ProductMenu::buildMenu({}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].id, 1);
    EXPECT_EQ(lines[0].text, "About QUILLSTREAM...");
    EXPECT_EQ(lines[1].id, 3);
    EXPECT_EQ(lines[1].text, "Check for Updates...");
    EXPECT_TRUE(lines[2].separator);
    EXPECT_EQ(lines[3].id, 8);
    EXPECT_EQ(lines[3].text, "System Information...");
}

TEST(ProductMenu, OffersTheManualOnlyWithAnAddress)
{
    const auto lines = linesOf(ProductMenu::buildMenu("https://example.com/manual.pdf"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].id, 1);
    EXPECT_EQ(lines[1].id, 2);
    EXPECT_EQ(lines[1].text, "User Manual");
    EXPECT_EQ(lines[2].id, 3);
    EXPECT_TRUE(lines[3].separator);
    EXPECT_EQ(lines[4].id, 8);
}

TEST(ProductMenu, ShowsAddressesWithoutSchemeAndTrailingSlashes)
{
    struct Case
    {
        const char* address;
        const char* shown;
    };
    for (const auto& c :
         {Case{"https://www.marrowby-audio.com", "www.marrowby-audio.com"},
          Case{"https://www.marrowby-audio.com/", "www.marrowby-audio.com"},
          Case{"http://host//", "host"},
          Case{"https://host.com/products/quillstream/", "host.com/products/quillstream"},
          Case{"a://b://c", "b://c"}, Case{"www.marrowby-audio.com", ""}, Case{"https://", ""},
          Case{"", ""}})
        EXPECT_EQ(quill::urlForDisplay(c.address), c.shown) << c.address;
}

TEST(ProductMenu, AboutNamesVersionBuildAndMaker)
{
    const auto lines = juce::StringArray::fromLines(ProductMenu::aboutMessage());
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Version 1.0.0");
    EXPECT_EQ(lines[1], juce::String("Build ") + quill::buildIdentifier);
    EXPECT_EQ(lines[2], juce::String("Built ") + quill::buildTime);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Marrowby Audio");
    EXPECT_EQ(lines[5], quill::urlForDisplay(quill::websiteAddress));
}

TEST(ProductMenu, OpensTheProductPageAndIgnoresDismissalsWithoutAWindow)
{
    QuillstreamProcessor processor;
    ProductMenu menu(processor);
    World world;
    world.attach(menu);
    juce::Component target;

    for (const int dismissed : {0, 4, -1, 99})
        quill::ProductMenuTestAccess::choose(menu, dismissed, target);
    EXPECT_TRUE(world.opened.isEmpty());

    quill::ProductMenuTestAccess::choose(menu, ProductMenu::checkForUpdatesItem, target);
    EXPECT_EQ(world.opened, juce::StringArray(quill::productPageAddress));
    EXPECT_TRUE(world.copied.isEmpty());
}

TEST(ProductMenu, TellsTheSystemInformationOfItsProcessor)
{
    QuillstreamProcessor processor;
    ProductMenu menu(processor);
    const auto text = quill::ProductMenuTestAccess::systemInformationText(menu);
    EXPECT_EQ(text, quill::systemInformationText(quill::readSystemFacts(processor)));
    EXPECT_TRUE(text.contains("\nFormat: Undefined\n"));
}
