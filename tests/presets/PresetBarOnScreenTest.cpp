// The real "Save preset" dialog: a window of its own, so these tests need a display.

#include "editor/HeaderBar.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/editor/EditorParts.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/presets/PresetBarTestKit.h"

namespace
{
using presetParts::saveDialog;

int alertWindowsOnDesktop()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)) != nullptr)
            ++count;
    return count;
}

// The dialog's buttons, left to right.
std::vector<juce::TextButton*> buttonsOf(juce::AlertWindow& dialog)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.push_back(button);
    return buttons;
}

// The editor's header in the editor's look, its preset row's boxes recorded.
class PresetBarOnScreen : public UserFolderTest
{
protected:
    void SetUp() override
    {
        if (!quill::testing::hasDisplay())
            GTEST_SKIP() << "no display";
        header = std::make_unique<quill::HeaderBar>(processor);
        header->setLookAndFeel(&lookAndFeel);
        header->setSize(1100, 46);
        boxes.installIn(bar().messageBoxes);
    }

    void TearDown() override
    {
        header.reset();
        quill::testing::pumpUntil([] { return alertWindowsOnDesktop() == 0; });
    }

    quill::PresetBar& bar() { return editorParts::presetBar(*header); }

    // SAVE, clicked; the dialog once it shows.
    juce::AlertWindow* clickSave()
    {
        presetParts::button(bar(), "Save preset").triggerClick();
        quill::testing::pumpUntil(
            []
            {
                auto* dialog = saveDialog();
                return dialog != nullptr && dialog->isShowing();
            });
        return saveDialog();
    }

    // A key as the dialog's window receives it from the display.
    static void press(juce::AlertWindow& dialog, int keyCode)
    {
        ASSERT_NE(dialog.getPeer(), nullptr);
        dialog.getPeer()->handleKeyPress(juce::KeyPress(keyCode));
    }

    bool dialogGone()
    {
        return quill::testing::pumpUntil([] { return alertWindowsOnDesktop() == 0; });
    }

    quill::QuillLookAndFeel lookAndFeel;
    QuillstreamProcessor processor;
    quill::testing::RecordedBoxes boxes;
    std::unique_ptr<quill::HeaderBar> header;
};
} // namespace

TEST_F(PresetBarOnScreen, SaveOpensOneNameDialogInTheEditorsLook)
{
    auto* dialog = clickSave();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), dialog);
    EXPECT_EQ(dialog->getParentComponent(), nullptr); // a window of its own
    EXPECT_EQ(dialog->getName(), "Save preset");
    EXPECT_EQ(dialog->getDescription(),
              "Save preset. Saves every parameter and the current drawing.");
    EXPECT_EQ(dialog->getTextEditorContents("name"), "My Preset");
    const auto buttons = buttonsOf(*dialog);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getButtonText(), "Save");
    EXPECT_EQ(buttons[1]->getButtonText(), "Cancel");
    EXPECT_EQ(&dialog->getLookAndFeel(), &lookAndFeel);
    EXPECT_TRUE(quill::testing::writeTestImage(
        dialog->createComponentSnapshot(dialog->getLocalBounds()), "preset-save-dialog.png"));

    // SAVE again fronts the same dialog.
    EXPECT_EQ(clickSave(), dialog);
    quill::testing::pumpMessages(100);
    EXPECT_EQ(alertWindowsOnDesktop(), 1);

    // Escape saves nothing and says nothing.
    press(*dialog, juce::KeyPress::escapeKey);
    EXPECT_TRUE(dialogGone());
    EXPECT_TRUE(listUserPresets().isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PresetBarOnScreen, ReturnSavesTheTypedName)
{
    struct Case
    {
        juce::String typed, saved;
    };
    for (const auto& c : {Case{{}, "My Preset"}, Case{"  Night Ride ", "Night Ride"}})
    {
        SCOPED_TRACE(c.saved);
        auto* dialog = clickSave();
        ASSERT_NE(dialog, nullptr);
        if (c.typed.isNotEmpty())
            dialog->getTextEditor("name")->setText(c.typed);
        press(*dialog, juce::KeyPress::returnKey);
        ASSERT_TRUE(dialogGone());
        EXPECT_TRUE(getUserPresetFile(c.saved).existsAsFile());
        EXPECT_EQ(presetParts::selector(bar()).getText(), c.saved);
        EXPECT_EQ(processor.getPresetName(), c.saved);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PresetBarOnScreen, SaveWithABlankNameDoesNothing)
{
    auto* dialog = clickSave();
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText("   ");
    buttonsOf(*dialog).at(0)->triggerClick();
    ASSERT_TRUE(dialogGone());
    EXPECT_TRUE(listUserPresets().isEmpty());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PresetBarOnScreen, ClosingTheEditorWithTheDialogOpenSavesNothingAndLeavesNoWindow)
{
    auto* opened = clickSave();
    ASSERT_NE(opened, nullptr);
    juce::Component::SafePointer<juce::AlertWindow> dialog(opened);

    header.reset(); // what closing the editor does to its header
    EXPECT_TRUE(quill::testing::pumpUntil(
        [&] { return dialog == nullptr && alertWindowsOnDesktop() == 0; }));
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE(presetFolder().exists());
}

namespace
{
using QuillstreamEditorAccess = QuillstreamEditorTestAccess;

// The plug-in's editor on the display over a user folder that holds a preset no one can read
// between two good ones: "Alpha", "Broken", "Charlie" in the list's order. Its bar's boxes are
// recorded.
class PresetStepsOnScreen : public UserFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        for (const auto* name : {"Alpha", "Charlie"})
        {
            QuillstreamProcessor writer;
            ASSERT_EQ(writer.saveUserPreset(name), saveSucceeded);
        }
        ASSERT_TRUE(broken().replaceWithText("<not a preset"));

        editor = std::make_unique<QuillstreamEditor>(processor);
        boxes.installIn(bar().messageBoxes);
        ASSERT_TRUE(quill::testing::showAsWindow(*editor));
    }

    void TearDown() override
    {
        editor.reset();
        quill::testing::pumpMessages(50);
    }

    static juce::File broken() { return getUserPresetFile("Broken"); }

    quill::PresetBar& bar() { return editorParts::presetBar(editorParts::header(*editor)); }

    // A click on one of the bar's controls, through the window; a load arrives posted.
    void click(juce::Component& control)
    {
        quill::testing::clickAt(
            *editor, editor->getLocalPoint(&control, control.getLocalBounds().getCentre()));
    }

    // Waits for the posted load (or its failure), then lets the header refresh.
    bool settled(size_t boxesExpected, const juce::String& keyExpected)
    {
        const bool done = quill::testing::pumpUntil(
            [&] {
                return boxes.shown.size() == boxesExpected &&
                       processor.getPresetBrowserKey() == keyExpected;
            });
        quill::testing::pumpMessages(30);
        QuillstreamEditorAccess::tick(*editor);
        return done;
    }

    QuillstreamProcessor processor;
    quill::testing::RecordedBoxes boxes;
    std::unique_ptr<QuillstreamEditor> editor;
};
} // namespace

TEST_F(PresetStepsOnScreen, TheArrowsStepPastAPresetThatWillNotLoadAndNameItsFile)
{
    const auto alpha = quill::userPresetKey(getUserPresetFile("Alpha"));
    const auto charlie = quill::userPresetKey(getUserPresetFile("Charlie"));
    ASSERT_TRUE(processor.loadUserPreset(getUserPresetFile("Alpha")));
    QuillstreamEditorAccess::tick(*editor);
    auto& selector = presetParts::selector(bar());

    struct Step
    {
        const char* what;
        juce::Button* button; // none: the Down key on the focused selector
        bool fails;
        juce::String keyAfter;
    };
    auto* next = &presetParts::button(bar(), "Load next preset");
    auto* previous = &presetParts::button(bar(), "Load previous preset");
    const Step steps[] = {
        {"> to Broken", next, true, alpha},
        {"> past it to Charlie", next, false, charlie},
        {"< to Broken", previous, true, charlie},
        {"< past it to Alpha", previous, false, alpha},
        // The selector's own arrow keys step the same way.
        {"Down to Broken", nullptr, true, alpha},
        {"Down past it to Charlie", nullptr, false, charlie},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto boxesBefore = boxes.shown.size();
        if (step.button != nullptr)
        {
            click(*step.button);
        }
        else
        {
            ASSERT_TRUE(quill::testing::pumpUntil(
                [&]
                {
                    selector.grabKeyboardFocus();
                    return selector.hasKeyboardFocus(false);
                }));
            quill::testing::keyThroughPeer(*editor, juce::KeyPress(juce::KeyPress::downKey));
        }
        ASSERT_TRUE(settled(boxesBefore + (step.fails ? 1 : 0), step.keyAfter));
        if (step.fails)
        {
            EXPECT_EQ(boxes.shown.back().title, "Preset not loaded");
            EXPECT_EQ(boxes.shown.back().message,
                      "The preset file is missing or unreadable:\n" + broken().getFullPathName());
        }
        // The selector shows the preset that is loaded, whatever failed.
        EXPECT_EQ(selector.getText(), processor.getPresetName());
    }
}

TEST_F(PresetStepsOnScreen, AFailedPlaceOutlivesARebuiltList)
{
    // After a failed ">" a preset that sorts first appears (another instance saved it), the
    // library's open lists the folder afresh, and the next press steps from the failed file,
    // wherever the rebuilt list holds it. A tweak before the press shows the load: " *" goes.
    const auto alpha = quill::userPresetKey(getUserPresetFile("Alpha"));
    const auto charlie = quill::userPresetKey(getUserPresetFile("Charlie"));
    auto* amount = processor.apvts.getParameter(paramIds::amount);
    auto& previous = presetParts::button(bar(), "Load previous preset");
    auto& next = presetParts::button(bar(), "Load next preset");
    struct Case
    {
        const char* what;
        juce::Button* button;
        const char* appearing;
        bool failedFileGoes; // removed before the list is rebuilt: its place is still known
        juce::String keyAfter;
    };
    const Case cases[] = {
        {"< back to the preset before it", &previous, "Aaron", false, alpha},
        {"> on to the preset after it", &next, "Abel", false, charlie},
        {"< from where it was", &previous, "Abigail", true, alpha},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(processor.loadUserPreset(getUserPresetFile("Alpha")));
        QuillstreamEditorAccess::tick(*editor);
        const auto boxesBefore = boxes.shown.size();
        click(next);
        ASSERT_TRUE(settled(boxesBefore + 1, alpha)); // Broken would not load

        {
            QuillstreamProcessor elsewhere;
            ASSERT_EQ(elsewhere.saveUserPreset(c.appearing), saveSucceeded);
        }
        if (c.failedFileGoes)
        {
            ASSERT_TRUE(broken().deleteFile());
        }
        auto& selector = presetParts::selector(bar());
        click(selector);
        ASSERT_TRUE(
            quill::testing::pumpUntil([&] { return presetParts::library(*editor) != nullptr; }));
        quill::testing::keyThroughPeer(*editor, juce::KeyPress(juce::KeyPress::escapeKey));
        ASSERT_TRUE(quill::testing::pumpUntil(
            [&] { return presetParts::library(*editor) == nullptr && !selector.isPopupActive(); }));
        ASSERT_TRUE(presetParts::userItems(bar()).contains(c.appearing)); // listed afresh

        amount->setValueNotifyingHost(amount->getValue() > 0.5f ? 0.25f : 0.75f);
        QuillstreamEditorAccess::tick(*editor);
        ASSERT_EQ(selector.getText(), processor.getPresetName() + " *");
        click(*c.button);
        ASSERT_TRUE(quill::testing::pumpUntil(
            [&]
            { return !processor.isModified() && processor.getPresetBrowserKey() == c.keyAfter; }));
        QuillstreamEditorAccess::tick(*editor);
        EXPECT_EQ(boxes.shown.size(), boxesBefore + 1);
        EXPECT_EQ(selector.getText(), processor.getPresetName());
    }
}
