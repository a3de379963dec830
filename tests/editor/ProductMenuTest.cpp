/*
 * Tests the product menu in two layers. The first calls its parts without a window: the item list,
 * the texts, and handleMenuResult(), which turns a chosen id into an action. The second puts a
 * HeaderBar on the desktop and follows the menu, the About and System Information windows, and
 * their closing. World replaces the openAddress and copyText hooks, so tests can see what would
 * have left the plug-in. Windows open and close through the message loop, so tests pump it before
 * they check that something has gone.
 */
#include "editor/ProductMenu.h"

#include "editor/HeaderBar.h"
#include "editor/ProductIdentity.h"
#include "editor/SystemInformation.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/editor/EditorParts.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using quill::ProductMenu;

// A plain copy of what the tests compare, so it stays usable after the menu it came from is gone.
struct MenuLine
{
    int id;
    juce::String text;
    bool separator;
};

// Checks on the way that every line is enabled and unticked, so the tests that use it need not
// repeat that.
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

    // The hooks keep a pointer to this World, so it must live as long as the menu may call them. A
    // new menu needs attaching again.
    void attach(ProductMenu& menu)
    {
        menu.openAddress = [this](const juce::String& address) { opened.add(address); };
        menu.copyText = [this](const juce::String& text) { copied.add(text); };
    }
};
} // namespace

TEST(ProductMenu, HasAboutUpdatesAndSystemInformation)
{
    // Without a manual address the list goes from id 1 to id 3. Ids belong to the actions and not
    // to positions, so leaving an item out doesn't renumber the others.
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

// An address adds one line with id 2 between About and the update check; the rest keep their ids
// and order.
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

// The fourth line is a blank one that sets the build details apart from the maker, so it counts
// towards the six.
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

    // JUCE reports 0 when a menu is dismissed. The other values belong to no item and must be
    // ignored in the same way.
    for (const int dismissed : {0, 4, -1, 99})
        menu.handleMenuResult(dismissed, target);
    EXPECT_TRUE(world.opened.isEmpty());

    // The update check goes straight to the openAddress hook, which is why it can run here without
    // a display.
    menu.handleMenuResult(ProductMenu::checkForUpdatesItem, target);
    EXPECT_EQ(world.opened, juce::StringArray(quill::productPageAddress));
    EXPECT_TRUE(world.copied.isEmpty());
}

TEST(ProductMenu, TellsTheSystemInformationOfItsProcessor)
{
    QuillstreamProcessor processor;
    ProductMenu menu(processor);
    const auto text = menu.systemInformationText();
    EXPECT_EQ(text, quill::systemInformationText(quill::readSystemFacts(processor)));
    // The processor is created directly and not by a plug-in wrapper, so JUCE reports its format
    // as undefined.
    EXPECT_TRUE(text.contains("\nFormat: Undefined\n"));
}

//==================================================================================================
// Windows: these need an X display (scripts/test.sh runs the tests under xvfb-run).
namespace
{
using quill::testing::alertWindows;
using quill::testing::buttonOf;
using quill::testing::everythingClosed;
using quill::testing::modalCount;
using quill::testing::press;

// Returns the text of the first TextEditor among the window's children, or an empty string if
// there is none.
juce::String textBlockOf(juce::AlertWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
            return editor->getText();
    return {};
}

// The header on the desktop, inside a parent that carries a look-and-feel of its own (the editor's
// part); the windows the menu opens must take it.
class ProductMenuOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        // An instance of its own, so that comparing addresses shows whether a window took the
        // parent's look-and-feel or fell back to the default.
        lookAndFeel =
            std::make_unique<juce::LookAndFeel_V4>(juce::LookAndFeel_V4::getMidnightColourScheme());
        parent = std::make_unique<juce::Component>();
        parent->setLookAndFeel(lookAndFeel.get());
        header = std::make_unique<quill::HeaderBar>(processor);
        parent->addAndMakeVisible(*header);
        parent->setBounds(200, 150, 1100, 46);
        header->setBounds(0, 0, 1100, 46);
        parent->addToDesktop(0);
        parent->setVisible(true);
        // Done before any item is chosen, so no test reaches the real browser or clipboard by
        // accident.
        world.attach(menu());
        quill::testing::pumpMessages(50);
    }

    // The order matters. The header goes first, which closes its windows, and these are pumped
    // away while the look-and-feel still exists. The parent then lets go of the look-and-feel
    // before it is deleted. GoogleTest runs this even when SetUp stopped at the display check, so
    // the parent may be null.
    void TearDown() override
    {
        header.reset();
        quill::testing::pumpUntil(everythingClosed);
        if (parent != nullptr)
            parent->setLookAndFeel(nullptr);
        parent.reset();
        lookAndFeel.reset();
    }

    ProductMenu& menu() { return header->getProductMenu(); }
    juce::Button& brand() { return editorParts::brand(*header); }

    // Acts as if the menu had returned this item, with the brand button as target, without opening
    // the menu.
    void choose(int item) { menu().handleMenuResult(item, brand()); }

    // The one open alert window, once the modal manager has shown it.
    juce::AlertWindow* onlyWindow()
    {
        // Doesn't pump, so the window must already be open when this is called. With none or
        // several open it returns null, and callers assert on that.
        const auto windows = alertWindows();
        EXPECT_EQ(windows.size(), 1u);
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    // Clicks the brand button and returns the menu's window. The click runs at once, not posted:
    // JUCE closes a menu when its process loses the keyboard focus, and test processes that share
    // one X display take it from each other, so nothing is pumped while the menu is needed.
    juce::Component* clickBrandForMenu()
    {
        brand().onClick();
        // Exactly one modal component must be open, so index 0 can only be the menu's window.
        return modalCount() == 1 ? juce::ModalComponentManager::getInstance()->getModalComponent(0)
                                 : nullptr;
    }

    QuillstreamProcessor processor;
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;
    std::unique_ptr<juce::Component> parent;
    std::unique_ptr<quill::HeaderBar> header;
    World world;
};
} // namespace

TEST_F(ProductMenuOnScreen, OpensTheMenuAtTheBrandButtonAndRunsTheChosenItem)
{
    // Not to be used after the Return key below, which ends the menu.
    auto* menuWindow = clickBrandForMenu();
    ASSERT_NE(menuWindow, nullptr);
    EXPECT_EQ(&menuWindow->getLookAndFeel(), lookAndFeel.get());

    // Right below the button (or above it), overlapping it horizontally.
    const auto button = brand().getScreenBounds();
    const auto shown = menuWindow->getScreenBounds();
    // JUCE may place the menu on either side of the button, depending on the room on the screen; 2
    // px of overlap are tolerated.
    EXPECT_TRUE(shown.getY() >= button.getBottom() - 2 || shown.getBottom() <= button.getY() + 2)
        << shown.toString() << " at " << button.toString();
    EXPECT_TRUE(shown.getX() < button.getRight() && shown.getRight() > button.getX())
        << shown.toString() << " at " << button.toString();
    auto picture = menuWindow->createComponentSnapshot(menuWindow->getLocalBounds());
    EXPECT_TRUE(quill::testing::writeTestImage(picture, "product-menu.png"));

    // The keyboard picks the first item, About.
    press(*menuWindow, juce::KeyPress::downKey);
    press(*menuWindow, juce::KeyPress::returnKey);
    // The chosen item's result arrives through the message loop, so About opens some time after
    // the key press.
    ASSERT_TRUE(quill::testing::pumpUntil([] { return alertWindows().size() == 1; }));
    auto* about = onlyWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getName(), "QUILLSTREAM");
    EXPECT_EQ(&about->getLookAndFeel(), lookAndFeel.get());
}

TEST_F(ProductMenuOnScreen, DismissingTheMenuDoesNothing)
{
    auto* menuWindow = clickBrandForMenu();
    ASSERT_NE(menuWindow, nullptr);
    press(*menuWindow, juce::KeyPress::escapeKey);
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    // The menu has closed by now; the extra time would let a window opened late by its result show
    // up.
    quill::testing::pumpMessages(50);
    EXPECT_TRUE(alertWindows().empty());
    EXPECT_TRUE(world.opened.isEmpty());
}

// While one window is open, a request for either kind must leave that same window as the only one.
// Both directions are tested: first with About open, then with System Information open.
TEST_F(ProductMenuOnScreen, ShowsOneWindowAtATimeAndRaisesTheOpenOne)
{
    choose(ProductMenu::aboutItem);
    auto* about = onlyWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getName(), "QUILLSTREAM");
    EXPECT_TRUE(quill::testing::writeTestImage(
        about->createComponentSnapshot(about->getLocalBounds()), "about-window.png"));

    choose(ProductMenu::systemInformationItem);
    choose(ProductMenu::aboutItem);
    // Gives a wrongly opened second window time to appear before the check.
    quill::testing::pumpMessages(30);
    EXPECT_EQ(onlyWindow(), about);

    press(*about, juce::KeyPress::escapeKey);
    // The first window must be completely gone, or the next request would just raise it again.
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));

    choose(ProductMenu::systemInformationItem);
    auto* information = onlyWindow();
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->getName(), "System Information");
    EXPECT_EQ(&information->getLookAndFeel(), lookAndFeel.get());
    // The window must show the same text that the menu would copy.
    EXPECT_EQ(textBlockOf(*information), menu().systemInformationText());
    EXPECT_TRUE(quill::testing::writeTestImage(
        information->createComponentSnapshot(information->getLocalBounds()),
        "system-information-window.png"));

    choose(ProductMenu::aboutItem);
    quill::testing::pumpMessages(30);
    EXPECT_EQ(onlyWindow(), information);
    EXPECT_TRUE(world.opened.isEmpty());
}

TEST_F(ProductMenuOnScreen, CopyPutsTheTextOnTheClipboardAndCloses)
{
    // The real clipboard once; the other cases watch the injected writer.
    menu().copyText = [](const juce::String& text)
    { juce::SystemClipboard::copyTextToClipboard(text); };
    // A known earlier value, so that text left over from another run can't make the test pass.
    juce::SystemClipboard::copyTextToClipboard("before");

    choose(ProductMenu::systemInformationItem);
    auto* information = onlyWindow();
    ASSERT_NE(information, nullptr);
    auto* copy = buttonOf(*information, "Copy");
    ASSERT_NE(copy, nullptr);
    // The click is posted, so the text is on the clipboard only after the pump below has run until
    // the window closed.
    copy->triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), menu().systemInformationText());
}

// Return acts as the Copy button and writes once; Escape closes the window and writes nothing.
TEST_F(ProductMenuOnScreen, ReturnCopiesAndEscapeOnlyCloses)
{
    struct Case
    {
        int key;
        int copies;
    };
    for (const auto& c : {Case{juce::KeyPress::returnKey, 1}, Case{juce::KeyPress::escapeKey, 0}})
    {
        SCOPED_TRACE(c.key);
        // World is shared by both rounds, so the copy from the Return round would otherwise be
        // counted in the Escape round.
        world.copied.clear();
        choose(ProductMenu::systemInformationItem);
        auto* information = onlyWindow();
        ASSERT_NE(information, nullptr);
        EXPECT_TRUE(press(*information, c.key));
        // The copy is checked only after the window has closed, when its result has been handled.
        ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
        ASSERT_EQ(world.copied.size(), c.copies);
        if (c.copies > 0)
        {
            EXPECT_EQ(world.copied[0], menu().systemInformationText());
        }
    }

    // A later request opens a fresh window: the closed one is forgotten.
    choose(ProductMenu::systemInformationItem);
    EXPECT_NE(onlyWindow(), nullptr);
}

TEST_F(ProductMenuOnScreen, AboutOpensTheWebsiteOrJustCloses)
{
    choose(ProductMenu::aboutItem);
    auto* about = onlyWindow();
    ASSERT_NE(about, nullptr);
    ASSERT_NE(buttonOf(*about, "Website"), nullptr);
    buttonOf(*about, "Website")->triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    // Exactly one address, the website's, must have been opened by the button.
    EXPECT_EQ(world.opened, juce::StringArray(quill::websiteAddress));

    // Neither key stands for the Website button: after both rounds the count is still 1, from the
    // click above.
    for (const int key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        choose(ProductMenu::aboutItem);
        about = onlyWindow();
        ASSERT_NE(about, nullptr);
        EXPECT_TRUE(press(*about, key));
        ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    }
    EXPECT_EQ(world.opened.size(), 1);
}

// Destroys the header once with each kind of window open. The window must survive the loss of both
// the header and the look-and-feel until it is deleted, and its closing must not reach the hooks.
TEST_F(ProductMenuOnScreen, DestroyingTheHeaderClosesAnOpenWindowAndCallsNothing)
{
    for (const int item : {ProductMenu::aboutItem, ProductMenu::systemInformationItem})
    {
        SCOPED_TRACE(item);
        // The first round destroys the header and the look-and-feel, so the second builds new ones
        // on the same parent and attaches the hooks to the new menu.
        if (header == nullptr)
        {
            lookAndFeel = std::make_unique<juce::LookAndFeel_V4>();
            parent->setLookAndFeel(lookAndFeel.get());
            header = std::make_unique<quill::HeaderBar>(processor);
            parent->addAndMakeVisible(*header);
            world.attach(menu());
        }
        choose(item);
        // Turns null when the window is deleted, so the test can ask whether it still exists
        // without touching freed memory.
        juce::Component::SafePointer<juce::AlertWindow> window(onlyWindow());
        ASSERT_NE(window, nullptr);

        header.reset();
        // Until the modal manager deletes it, the window no longer refers to the editor's
        // look-and-feel, which may die with the editor.
        if (window != nullptr)
        {
            // Compares with the default look-and-feel, which doesn't depend on the parent or the
            // header.
            EXPECT_EQ(&window->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        }
        // The editor's look-and-feel dies with the editor, before the window is deleted.
        parent->setLookAndFeel(nullptr);
        lookAndFeel.reset();
        ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
        // The window must really have been deleted, not just hidden or taken off the desktop.
        EXPECT_EQ(window, nullptr);
    }
    EXPECT_TRUE(world.opened.isEmpty());
    EXPECT_TRUE(world.copied.isEmpty());
}

TEST_F(ProductMenuOnScreen, DestroyingTheHeaderWithTheMenuOpenLeavesNoWindow)
{
    // Counted before the menu opens, since the parent is already on the desktop. The menu must add
    // exactly one component, and destroying the header must bring the count back to this value.
    const int desktopBefore = juce::Desktop::getInstance().getNumComponents();
    ASSERT_NE(clickBrandForMenu(), nullptr);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore + 1);

    header.reset();
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    // Leaves time for a late menu result, which must not open a window now that the header is
    // gone.
    quill::testing::pumpMessages(50);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore);
    EXPECT_TRUE(alertWindows().empty());
}
