// The preset library in an editor window on the display: opened by a click on the selector,
// driven by keys that arrive through the window, left with Esc, and pictures of it for a person
// to look at.

#include "presets/BrowserTexts.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/presets/PresetBarTestKit.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;
using presetParts::collection;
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
        boxes.installIn(editor->bar().messageBoxes);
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
        auto& box = presetParts::selector(editor->bar());
        const auto centre = box.getLocalBounds().getCentre().toFloat();
        box.mouseDown(canvaskit::mouseEvent(box, centre));
        box.mouseUp(canvaskit::mouseEvent(box, centre));
        pumpUntil([this] { return !editor->browsers().empty(); });
        return editor->browsers().empty() ? nullptr : editor->browsers().front();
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
    const auto listed = listedEntries(*library);
    ASSERT_FALSE(listed.empty());
    for (const auto* entry : listed)
        EXPECT_TRUE(quill::searchedText(*entry).containsIgnoreCase("tape")) << entry->name;

    // Down explores, Return loads, and the library stays.
    auto& list = presetParts::resultList(*library);
    const int first = list.getSelectedRow();
    press(juce::KeyPress(juce::KeyPress::downKey));
    const int second = list.getSelectedRow();
    EXPECT_GT(second, first);
    press(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_NE(library->selectedPreset(), nullptr);
    EXPECT_EQ(processor.getPresetName(), library->selectedPreset()->name);
    EXPECT_EQ(presetParts::selector(e.bar()).getText(), library->selectedPreset()->name);
    EXPECT_EQ(e.browsers(), std::vector<PresetBrowser*>{library});

    // Esc returns to the plug-in: the library is gone, the selector can be asked again.
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(e.browsers().empty());
    EXPECT_TRUE(pumpUntil([&] { return alive == nullptr; }));
    EXPECT_FALSE(presetParts::selector(e.bar()).isPopupActive());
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
    click(*presetParts::banks(*library)[3]);
    click(collection(*library, "Favorites"));
    EXPECT_EQ(library->getNumRows(), 3); // FACTORY and the two
    EXPECT_TRUE(writeTestImage(paintComponent(e.content), "preset-library-bank-favorites.png"));

    click(collection(*library, "All presets"));
    library->getSearchField().setText("no preset says this", true);
    pumpMessages(0);
    EXPECT_EQ(library->getNumRows(), 0);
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
