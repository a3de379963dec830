// The canvas and its window on the display: keyboard focus, keys through JUCE's own routing, and
// the EDIT menu as it shows. Run one at a time (the suites are named OnScreen): test processes on
// one display take the focus from each other, and JUCE closes a menu whose process loses it.

#include "canvas/CanvasWindow.h"

#include "look/QuillLookAndFeel.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/CanvasWidgets.h"

#include <gtest/gtest.h>

#include <memory>

using namespace canvaskit;

namespace
{
int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// The editor's content on the desktop, in the editor's look.
class CanvasOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        content.setLookAndFeel(&lookAndFeel);
        content.setBounds(100, 80, 1100, 504);
        content.setOpaque(true);
        content.addToDesktop(0);
        content.setVisible(true);
        ASSERT_TRUE(quill::testing::pumpUntil([this] { return content.isShowing(); }));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        quill::testing::pumpUntil([] { return modalCount() == 0; });
        content.removeFromDesktop();
        content.setLookAndFeel(nullptr);
    }

    // Sends the key to whatever holds the focus, as the display's key events arrive.
    bool sendKey(const juce::KeyPress& key)
    {
        auto* peer = content.getPeer();
        return peer != nullptr && peer->handleKeyPress(key);
    }

    struct Content : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    };

    quill::QuillLookAndFeel lookAndFeel;
    QuillstreamProcessor processor;
    Content content;
};

class CanvasWindowOnScreen : public CanvasOnScreen
{
};
class PaintCanvasOnScreen : public CanvasOnScreen
{
};
} // namespace

TEST_F(CanvasWindowOnScreen, TakesTheFocusWhenOpenedAndPassesUnusedEscapesToItsCanvasFirst)
{
    quill::CanvasWindow window(processor);
    content.addChildComponent(window);
    window.placeWithin(content.getLocalBounds());
    window.setVisible(true);
    window.toFront(true); // as the editor opens it
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return window.hasKeyboardFocus(true); }));

    // A press on the title bar takes the focus back from the canvas's own children.
    auto& grid = canvaswidgets::gridCombo(window.canvas);
    grid.grabKeyboardFocus();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return grid.hasKeyboardFocus(true); }));
    window.mouseDown(mouseEvent(window, {300, 10}));
    window.mouseUp(mouseEvent(window, {300, 10}));
    EXPECT_TRUE(quill::testing::pumpUntil([&] { return window.hasKeyboardFocus(false); }));

    // With the canvas focused: the first Esc drops its block, the next closes the window.
    window.canvas.grabKeyboardFocus();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return window.canvas.hasKeyboardFocus(false); }));
    drawCells(processor, [](int i) { return i < 300 ? 0.5f : 0.0f; });
    window.canvas.selectAll();
    EXPECT_TRUE(sendKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(window.canvas.hasValidBlock());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(sendKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PaintCanvasOnScreen, TheEditMenuOpensAtEditOrThePointerAndClosesWithItsCanvas)
{
    auto canvas = std::make_unique<PaintCanvas>(processor);
    content.addAndMakeVisible(*canvas);
    canvas->setBounds(20, 20, 700, 300);
    canvas->stopTimer();
    quill::testing::pumpMessages(20);

    // EDIT: the menu hangs from the button. Nothing is pumped while the menu must stay open.
    auto& edit = canvaswidgets::editButton(*canvas);
    edit.onClick();
    ASSERT_EQ(modalCount(), 1);
    auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    const auto button = edit.getScreenBounds();
    EXPECT_GE(menu->getScreenBounds().getY(), button.getBottom() - 1);
    EXPECT_LE(std::abs(menu->getScreenBounds().getX() - button.getX()), button.getWidth());
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(quill::testing::pumpUntil([] { return modalCount() == 0; }));

    // A right click on the plot: at the pointer.
    const auto at = juce::Point<float>{300, 150};
    canvas->mouseDown(mouseEvent(*canvas, at, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ(modalCount(), 1);
    menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    const auto screenPoint = canvas->localPointToGlobal(at.roundToInt());
    EXPECT_LE(menu->getScreenBounds().getPosition().getDistanceFrom(screenPoint), 4);

    // The canvas goes (the editor closes) with the menu open: the menu goes too, and its result
    // reaches nothing.
    juce::Component::SafePointer<juce::Component> openMenu(menu);
    canvas.reset();
    EXPECT_TRUE(quill::testing::pumpUntil([&] { return openMenu == nullptr; }));
    EXPECT_EQ(modalCount(), 0);
}
