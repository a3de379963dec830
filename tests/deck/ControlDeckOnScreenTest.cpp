// The shape menu and the "Save shape" dialog as the user meets them, on the display (these tests
// run under xvfb-run): found as the modal component, filled in and answered; pictures of both.

#include "deck/ControlDeck.h"

#include "look/QuillLookAndFeel.h"
#include "processor/BuiltInShapes.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/ShapeFiles.h"
#include "tests/deck/DeckParts.h"
#include "tests/processor/UserFolderFixture.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using quill::testing::alertWindows;
using quill::testing::buttonOf;
using quill::testing::everythingClosed;
using quill::testing::modalCount;
using quill::testing::press;

juce::Component* topModal()
{
    return modalCount() > 0 ? juce::ModalComponentManager::getInstance()->getModalComponent(0)
                            : nullptr;
}

std::vector<juce::Button*> buttonsOf(juce::Component& window)
{
    std::vector<juce::Button*> buttons;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child))
            buttons.push_back(button);
    return buttons;
}

// The deck on the desktop in the editor's look, on a temporary user folder; its message boxes
// are recorded.
class ShapeDeckOnScreen : public UserFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        lookAndFeel = std::make_unique<quill::QuillLookAndFeel>();
        parent = std::make_unique<juce::Component>();
        parent->setLookAndFeel(lookAndFeel.get());
        deck = std::make_unique<quill::ControlDeck>(processor);
        boxes = std::make_unique<quill::testing::MessageBoxRecorder>(deck->messageBoxes);
        parent->addAndMakeVisible(*deck);
        parent->setBounds(100, 100, 1100, 388);
        deck->setBounds(0, 0, 1100, 388);
        parent->addToDesktop(0);
        parent->setVisible(true);
        quill::testing::pumpMessages(50);
    }

    void TearDown() override
    {
        deck.reset();
        quill::testing::pumpUntil(everythingClosed);
        if (parent != nullptr)
            parent->setLookAndFeel(nullptr);
        parent.reset();
        lookAndFeel.reset();
    }

    juce::File shapes() const { return productFolderIn().getChildFile("Shapes"); }

    // Clicks SAVE SHAPE and returns the dialog it opened, found as the modal component.
    juce::AlertWindow* clickSaveShape()
    {
        deckParts::button(*deck, "SAVE SHAPE").onClick();
        return dynamic_cast<juce::AlertWindow*>(topModal());
    }

    // Clicks LOAD SHAPE and returns the menu's window. The click runs at once and nothing is
    // pumped while the menu is needed: JUCE closes a menu when its process loses the focus.
    // The deck let the dialog it showed go: SAVE SHAPE opens a new one, closed again here.
    void expectTheNextClickOpensANewDialog()
    {
        auto* again = clickSaveShape();
        ASSERT_NE(again, nullptr);
        press(*again, juce::KeyPress::escapeKey);
        ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    }

    juce::Component* clickLoadShape()
    {
        deckParts::button(*deck, "LOAD SHAPE").onClick();
        return modalCount() == 1 ? topModal() : nullptr;
    }

    QuillstreamProcessor processor;
    std::unique_ptr<quill::QuillLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::Component> parent;
    std::unique_ptr<quill::ControlDeck> deck;
    std::unique_ptr<quill::testing::MessageBoxRecorder> boxes;
};
} // namespace

TEST_F(ShapeDeckOnScreen, LoadShapeOpensTheMenuAtTheButtonAndLoadsTheChosenShape)
{
    auto* menuWindow = clickLoadShape();
    ASSERT_NE(menuWindow, nullptr);
    EXPECT_EQ(&menuWindow->getLookAndFeel(), lookAndFeel.get());

    // At the button: below or above it, overlapping it across.
    const auto button = deckParts::button(*deck, "LOAD SHAPE").getScreenBounds();
    const auto shown = menuWindow->getScreenBounds();
    EXPECT_TRUE(shown.getY() >= button.getBottom() - 2 || shown.getBottom() <= button.getY() + 2)
        << shown.toString() << " at " << button.toString();
    EXPECT_TRUE(shown.getX() < button.getRight() && shown.getRight() > button.getX())
        << shown.toString() << " at " << button.toString();
    EXPECT_TRUE(quill::testing::writeTestImage(
        menuWindow->createComponentSnapshot(menuWindow->getLocalBounds()), "shape-menu.png"));

    // The keyboard picks the first shape, "Drag then run".
    processor.clearDrawing();
    press(*menuWindow, juce::KeyPress::downKey);
    press(*menuWindow, juce::KeyPress::returnKey);
    ASSERT_TRUE(quill::testing::pumpUntil([this] { return processor.paintNotEmpty.load(); }));
    const auto expected = buildFactoryShapeCells(0);
    EXPECT_EQ(processor.getPaintCell(100), expected.cells[100]);
    EXPECT_TRUE(deck->canvas.isRefitPending());
}

TEST_F(ShapeDeckOnScreen, ASubMenuHoldsItsShapes)
{
    auto* menuWindow = clickLoadShape();
    ASSERT_NE(menuWindow, nullptr);
    // Down to "Beat accents", the fifth selectable line, and into it.
    for (int k = 0; k < 5; ++k)
        press(*menuWindow, juce::KeyPress::downKey);
    press(*menuWindow, juce::KeyPress::rightKey);

    // The sub-menu is a window of its own, modal above the menu.
    ASSERT_EQ(modalCount(), 2);
    auto* subMenu = topModal();
    ASSERT_NE(subMenu, menuWindow);
    EXPECT_TRUE(
        quill::testing::writeTestImage(subMenu->createComponentSnapshot(subMenu->getLocalBounds()),
                                       "shape-menu-beat-accents.png"));

    // Its first shape, "Downbeat dip", is highlighted on the way in.
    press(*subMenu, juce::KeyPress::returnKey);
    ASSERT_TRUE(quill::testing::pumpUntil([this] { return processor.paintNotEmpty.load(); }));
    const auto downbeatDip = buildFactoryShapeCells(4);
    int differing = 0;
    for (int i = 0; i < drawingCellCount; ++i)
        differing += processor.getPaintCell(i) != downbeatDip.cells[static_cast<size_t>(i)];
    EXPECT_EQ(differing, 0);
}

TEST_F(ShapeDeckOnScreen, TheSaveDialogAsksForANameAndSavesIt)
{
    auto* dialog = clickSaveShape();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(alertWindows(), std::vector<juce::AlertWindow*>{dialog});
    EXPECT_EQ(dialog->getName(), "Save shape");
    EXPECT_EQ(dialog->getDescription(),
              "Save shape. Saves the drawing on its own, to load into any preset.");
    EXPECT_EQ(&dialog->getLookAndFeel(), lookAndFeel.get());
    auto* name = dialog->getTextEditor("name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), "My Shape");
    EXPECT_EQ(name->getPasswordCharacter(), 0u);
    const auto buttons = buttonsOf(*dialog);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getButtonText(), "Save");
    EXPECT_EQ(buttons[1]->getButtonText(), "Cancel");
    EXPECT_TRUE(quill::testing::writeTestImage(
        dialog->createComponentSnapshot(dialog->getLocalBounds()), "save-shape-dialog.png"));

    name->setText("Fresh idea");
    buttonOf(*dialog, "Save")->triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    EXPECT_TRUE(juce::File(shapes().getFullPathName() + "/Fresh idea.QuillShape").existsAsFile());
    expectTheNextClickOpensANewDialog();
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(ShapeDeckOnScreen, ReturnSavesAndEscapeOrCancelSaveNothing)
{
    struct Case
    {
        const char* name;
        int key; // 0: the Cancel button
        bool saved;
    };
    for (const auto& c :
         {Case{"By return", juce::KeyPress::returnKey, true},
          Case{"By escape", juce::KeyPress::escapeKey, false}, Case{"By cancel", 0, false}})
    {
        SCOPED_TRACE(c.name);
        auto* dialog = clickSaveShape();
        ASSERT_NE(dialog, nullptr);
        dialog->getTextEditor("name")->setText(c.name);
        if (c.key != 0)
            EXPECT_TRUE(press(*dialog, c.key));
        else
            buttonOf(*dialog, "Cancel")->triggerClick();
        ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
        EXPECT_EQ(
            juce::File(shapes().getFullPathName() + "/" + c.name + ".QuillShape").existsAsFile(),
            c.saved);
        expectTheNextClickOpensANewDialog();
    }
}

TEST_F(ShapeDeckOnScreen, ASecondClickBringsTheOpenDialogToTheFront)
{
    auto* dialog = clickSaveShape();
    ASSERT_NE(dialog, nullptr);
    quill::testing::pumpMessages(30);

    // JUCE keeps a modal window in front of the plug-in's own windows, but a host's windows can
    // cover it. What the second click must do: bring it to the front, with the keyboard focus.
    // Counted right around the click: the window system may front it by itself meanwhile.
    struct FrontWatch : juce::ComponentListener
    {
        explicit FrontWatch(juce::Component& c) : watched(&c) { c.addComponentListener(this); }
        ~FrontWatch() override
        {
            if (watched != nullptr)
                watched->removeComponentListener(this);
        }
        void componentBroughtToFront(juce::Component&) override { ++times; }
        juce::Component::SafePointer<juce::Component> watched;
        int times = 0;
    } watch(*dialog);

    deckParts::button(*deck, "SAVE SHAPE").onClick();
    EXPECT_GE(watch.times, 1);
    // The focus arrives through the window system: the loop runs until it has. Then a bounded
    // few rounds more, in which a second dialog would have shown had the click made one.
    EXPECT_TRUE(quill::testing::pumpUntil([&] { return dialog->hasKeyboardFocus(true); }));
    quill::testing::pumpMessages(30);
    EXPECT_EQ(alertWindows(), std::vector<juce::AlertWindow*>{dialog});

    press(*dialog, juce::KeyPress::escapeKey);
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
}

TEST_F(ShapeDeckOnScreen, DestroyingTheDeckWithTheDialogOpenSavesNothingAndLeavesNoWindow)
{
    juce::Component::SafePointer<juce::AlertWindow> dialog(clickSaveShape());
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText("Never saved");

    deck.reset();
    // Until the modal manager deletes it, the dialog no longer refers to the editor's
    // look-and-feel, which dies with the editor.
    if (dialog != nullptr)
    {
        EXPECT_EQ(&dialog->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        EXPECT_FALSE(dialog->isVisible());
    }
    parent->setLookAndFeel(nullptr);
    lookAndFeel.reset();
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    EXPECT_EQ(dialog, nullptr);
    EXPECT_FALSE(shapes().exists());
}

TEST_F(ShapeDeckOnScreen, DestroyingTheDeckWithTheMenuOpenLeavesNoWindow)
{
    const int desktopBefore = juce::Desktop::getInstance().getNumComponents();
    ASSERT_NE(clickLoadShape(), nullptr);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore + 1);

    processor.clearDrawing();
    deck.reset();
    ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    // The dismissed menu's window leaves the desktop once its deletion message has run.
    EXPECT_TRUE(quill::testing::pumpUntil(
        [&] { return juce::Desktop::getInstance().getNumComponents() == desktopBefore; }));
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore);
    EXPECT_FALSE(processor.paintNotEmpty.load());
}
