// The preset library in an editor window on the display: opened by a click on the selector,
// driven by keys that arrive through the window, left with Esc, and pictures of it for a person
// to look at.

#include "presets/BrowserTexts.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/presets/PresetBarTestKit.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;
using quill::PresetBrowser;

namespace
{
class PresetLibraryOnScreen : public PresetBarFixture
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        editor.reset();
        pumpUntil([] { return modalCount() == 0; });
        pumpMessages(0);
    }

    LibraryEditor& showEditor()
    {
        editor = std::make_unique<LibraryEditor>(processor);
        boxes.installIn(BarAccess::messageBoxes(editor->bar()));
        editor->setTopLeftPosition(40, 40);
        editor->addToDesktop(0);
        editor->setVisible(true);
        editor->toFront(true);
        pumpUntil([this] { return editor->isShowing(); });
        return *editor;
    }

    // A click on the selector, as the mouse gives it; the library once it is open.
    PresetBrowser* clickSelector()
    {
        auto& selector = BarAccess::selector(editor->bar());
        const auto centre = selector.getLocalBounds().getCentre().toFloat();
        selector.mouseDown(canvaskit::mouseEvent(selector, centre));
        selector.mouseUp(canvaskit::mouseEvent(selector, centre));
        pumpUntil([this] { return BarAccess::browser(editor->bar()) != nullptr; });
        return BarAccess::browser(editor->bar());
    }

    // A key as the editor's window receives it from the display.
    void press(const juce::KeyPress& key)
    {
        ASSERT_NE(editor->getPeer(), nullptr);
        editor->getPeer()->handleKeyPress(key);
        pumpMessages(0);
    }

    void typeKeys(const juce::String& text)
    {
        for (const auto c : text)
            press(juce::KeyPress(static_cast<int>(c), {}, c));
    }

    std::unique_ptr<LibraryEditor> editor;
};
} // namespace

TEST_F(PresetLibraryOnScreen, OpensOnAClickAndAnswersTheKeysOfTheWindow)
{
    auto& e = showEditor();
    auto* library = clickSelector();
    ASSERT_NE(library, nullptr);
    const juce::Component::SafePointer<PresetBrowser> alive(library);
    auto& search = library->getSearchField();
    ASSERT_TRUE(pumpUntil([&] { return search.hasKeyboardFocus(false); }));
    EXPECT_TRUE(writeTestImage(paintComponent(e.content), "preset-library-default.png"));

    // Typed letters filter the list at each keystroke.
    typeKeys("tape");
    EXPECT_EQ(search.getText(), "tape");
    const auto& results = BrowserAccess::results(*library);
    ASSERT_FALSE(results.empty());
    for (const auto& row : results)
    {
        if (row.presetIndex < 0)
            continue;
        const auto& entry = BrowserAccess::presets(*library)[static_cast<size_t>(row.presetIndex)];
        EXPECT_TRUE(quill::searchedText(entry).containsIgnoreCase("tape")) << entry.name;
    }

    // Down explores, Return loads, and the library stays.
    const int first = BrowserAccess::selectedRow(*library);
    press(juce::KeyPress(juce::KeyPress::downKey));
    const int second = BrowserAccess::selectedRow(*library);
    EXPECT_GT(second, first);
    press(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_NE(library->selectedPreset(), nullptr);
    EXPECT_EQ(processor.getPresetName(), library->selectedPreset()->name);
    EXPECT_EQ(BarAccess::selector(e.bar()).getText(), library->selectedPreset()->name);
    EXPECT_EQ(BarAccess::browser(e.bar()), library);

    // Esc returns to the plug-in: the library is gone, the selector can be asked again.
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(BarAccess::browser(e.bar()), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return alive == nullptr; }));
    EXPECT_FALSE(BarAccess::selector(e.bar()).isPopupActive());
    EXPECT_NE(clickSelector(), nullptr);
}

TEST_F(PresetLibraryOnScreen, ShowsABankWithFavoritesAnEmptyResultAndAUserEntry)
{
    writeUserPreset("Late Night Swing");
    processor.loadUserPreset(getUserPresetFile("Late Night Swing"));
    auto& e = showEditor();
    auto* library = clickSelector();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->selectedPreset()->name, "Late Night Swing");
    EXPECT_TRUE(writeTestImage(paintComponent(e.content), "preset-library-user-entry.png"));

    // Groove Lab with two favorites.
    for (const auto* key : {"factory:Stair Step Groove", "factory:Swing Sixteenths"})
        library->toggleFavorite(rowOfKey(*library, key));
    click(*BrowserAccess::packButtons(*library)[3]);
    click(BrowserAccess::favoritesButton(*library));
    EXPECT_EQ(BrowserAccess::results(*library).size(), 3u);
    EXPECT_TRUE(writeTestImage(paintComponent(e.content), "preset-library-bank-favorites.png"));

    click(BrowserAccess::allButton(*library));
    library->getSearchField().setText("no preset says this", true);
    pumpMessages(0);
    EXPECT_TRUE(BrowserAccess::results(*library).empty());
    EXPECT_TRUE(writeTestImage(paintComponent(e.content), "preset-library-empty.png"));
}

TEST_F(PresetLibraryOnScreen, ClosingTheEditorWithItOpenLeavesNoLibrary)
{
    showEditor();
    const juce::Component::SafePointer<PresetBrowser> library(clickSelector());
    ASSERT_NE(library, nullptr);
    editor->removeFromDesktop();
    editor.reset();
    EXPECT_TRUE(pumpUntil([&] { return library == nullptr && modalCount() == 0; }));
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
}
