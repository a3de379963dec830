// Opening the preset library from the preset bar, headless: what it lists, which entry is
// current, where it lies, what a load from it does, and how it goes away.

#include "presets/BrowserTexts.h"
#include "presets/FavoritesFile.h"
#include "processor/FactoryPresetTable.h"
#include "processor/UserPresets.h"
#include "tests/presets/PresetBarTestKit.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;
using quill::PresetBrowser;

namespace
{
class PresetLibrary : public PresetBarFixture
{
protected:
    void TearDown() override
    {
        editor.reset();
        bar.reset();
        // The toolkit deletes a dismissed library from the message loop.
        pumpUntil(
            []
            { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
        pumpMessages(0);
    }

    LibraryEditor& makeEditor()
    {
        editor = std::make_unique<LibraryEditor>(processor);
        boxes.installIn(BarAccess::messageBoxes(editor->bar()));
        return *editor;
    }

    // Opens the library as a user does: the selector asks for it.
    PresetBrowser& open()
    {
        auto& selector = BarAccess::selector(editor->bar());
        EXPECT_TRUE(selector.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        pumpUntil([this] { return BarAccess::browser(editor->bar()) != nullptr; });
        auto* library = BarAccess::browser(editor->bar());
        EXPECT_NE(library, nullptr);
        return *library;
    }

    static const std::vector<quill::BrowserPreset>& entriesOf(PresetBrowser& library)
    {
        return BrowserAccess::presets(library);
    }

    static const quill::BrowserPreset* entryNamed(PresetBrowser& library, const juce::String& name)
    {
        for (const auto& e : entriesOf(library))
            if (e.name == name)
                return &e;
        return nullptr;
    }

    std::unique_ptr<LibraryEditor> editor;
};
} // namespace

TEST_F(PresetLibrary, OpensOverTheEditorContentWithTheFactoryEntriesInTableOrder)
{
    auto& e = makeEditor();
    auto& library = open();
    EXPECT_EQ(library.getParentComponent(), &e.content);
    EXPECT_EQ(library.getBounds(), e.content.getLocalBounds());
    EXPECT_TRUE(library.isVisible());
    EXPECT_TRUE(library.isCurrentlyModal(false));
    EXPECT_EQ(e.content.getChildren().getLast(), &library);
    EXPECT_EQ(&library.getLookAndFeel(), &e.getLookAndFeel());
    EXPECT_TRUE(BarAccess::selector(e.bar()).isPopupActive());
    EXPECT_EQ(BrowserAccess::favoritesFile(library),
              presetFolder().getParentDirectory().getChildFile("PresetFavorites.xml"));

    const auto& entries = entriesOf(library);
    ASSERT_EQ(entries.size(), 110u);
    for (int i = 0; i < 110; ++i)
    {
        const auto& entry = entries[static_cast<size_t>(i)];
        EXPECT_EQ(entry.factoryIndex, i);
        EXPECT_EQ(entry.key, "factory:" + processor.getFactoryPresetName(i));
        EXPECT_TRUE(entry.preview.valid) << entry.name;
    }

    // It follows the content when the deck opens, and stays in front of the drawing window
    // when the window is resized.
    e.setExpanded(true);
    EXPECT_EQ(library.getBounds(), juce::Rectangle<int>(0, 0, 1100, 892));
    e.openCanvasWindow();
    ASSERT_NE(editorParts::canvasWindow(e), nullptr);
    EXPECT_NE(e.content.getChildren().getLast(), &library);
    e.setSize(e.getWidth() * 3 / 2, e.getHeight() * 3 / 2);
    EXPECT_EQ(e.content.getChildren().getLast(), &library);
    EXPECT_EQ(library.getBounds(), juce::Rectangle<int>(0, 0, 1100, 892));
}

TEST_F(PresetLibrary, OpensOnTheCurrentPresetOrItsFallbacks)
{
    struct Case
    {
        const char* what;
        juce::String name, key;
        juce::String expectedCurrent;
    };
    for (const auto& c :
         {Case{"a factory preset", "Tape Drift", "factory:Tape Drift", "factory:Tape Drift"},
          Case{"a name without a key", "Kick Anchor", "", "factory:Kick Anchor"},
          Case{"neither", "", "", "factory:Init"}})
    {
        SCOPED_TRACE(c.what);
        processor.setCurrentPreset(c.name, c.key);
        auto& e = makeEditor();
        auto& library = open();
        EXPECT_EQ(BrowserAccess::currentKey(library), c.expectedCurrent);
        ASSERT_NE(library.selectedPreset(), nullptr);
        EXPECT_EQ(library.selectedPreset()->key, c.expectedCurrent);
        editor.reset();
        pumpMessages(0);
        (void)e;
    }
}

TEST_F(PresetLibrary, ListsAJustSavedUserPresetAndOpensOnIt)
{
    auto& e = makeEditor();
    ASSERT_EQ(processor.saveUserPreset("Late Night Swing"), saveSucceeded);
    auto& library = open();
    const auto* entry = entryNamed(library, "Late Night Swing");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->factoryIndex, -1);
    EXPECT_EQ(entry->key,
              "user:" + getUserPresetFile("Late Night Swing").getFullPathName().toLowerCase());
    EXPECT_EQ(entry->key, processor.getPresetBrowserKey());
    EXPECT_EQ(entry->pack, "Essentials");
    EXPECT_EQ(entry->description, "Your saved sound, including its custom motion drawing.");
    EXPECT_TRUE(entry->preview.valid);
    ASSERT_NE(library.selectedPreset(), nullptr);
    EXPECT_EQ(library.selectedPreset()->key, entry->key);
    EXPECT_EQ(BarAccess::userPresetNames(e.bar()), juce::StringArray("Late Night Swing"));
}

TEST_F(PresetLibrary, ASecondOpenClosesItAndTheToolkitDeletesIt)
{
    auto& e = makeEditor();
    const juce::Component::SafePointer<PresetBrowser> library(&open());
    BarAccess::openBrowser(e.bar());
    EXPECT_EQ(BarAccess::browser(e.bar()), nullptr);
    EXPECT_FALSE(BarAccess::selector(e.bar()).isPopupActive());
    EXPECT_TRUE(e.browsers().empty());
    ASSERT_TRUE(pumpUntil([&] { return library == nullptr; }));

    // And then opens again; Esc from the library closes it through onClose.
    auto& again = open();
    const juce::Component::SafePointer<PresetBrowser> second(&again);
    EXPECT_TRUE(again.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(BarAccess::browser(e.bar()), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return second == nullptr; }));
    EXPECT_FALSE(BarAccess::selector(e.bar()).isPopupActive());
}

TEST_F(PresetLibrary, ALoadKeepsItOpenAndShowsThePresetBeforeTellingTheHeader)
{
    auto& e = makeEditor();
    auto& presetRow = e.bar();
    auto& selector = BarAccess::selector(presetRow);
    int told = 0;
    juce::String shownWhenTold;
    e.header.onPresetChanged = [&]
    {
        ++told;
        shownWhenTold = selector.getText();
    };
    auto& library = open();

    // Reloading the current preset after a change clears the " *" as well.
    for (const auto* name : {"Tape Drift", "Tape Drift"})
    {
        SCOPED_TRACE(told);
        told = 0;
        const int row = rowOfKey(library, juce::String("factory:") + name);
        ASSERT_GE(row, 0);
        processor.getParameters()[0]->setValueNotifyingHost(0.01f);
        library.loadResult(row);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(shownWhenTold, name);
        EXPECT_EQ(processor.getPresetName(), name);
        EXPECT_EQ(BarAccess::browser(presetRow), &library);
        EXPECT_TRUE(library.isVisible());
        EXPECT_EQ(BrowserAccess::statusText(library), quill::loadedText(name));
    }
}

TEST_F(PresetLibrary, AFileDeletedAfterTheOpenFailsToLoadAndTouchesNothing)
{
    writeUserPreset("Gone Soon");
    processor.loadFactoryPreset(4);
    auto& e = makeEditor();
    int told = 0;
    e.header.onPresetChanged = [&] { ++told; };
    auto& library = open();
    const auto* entry = entryNamed(library, "Gone Soon");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->presetFile.deleteFile());
    const auto shown = BarAccess::selector(e.bar()).getText();
    const auto key = processor.getPresetBrowserKey();

    library.loadResult(rowOfKey(library, entry->key));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(BarAccess::selector(e.bar()).getText(), shown);
    EXPECT_EQ(processor.getPresetBrowserKey(), key);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(BrowserAccess::statusText(library), quill::loadFailedText);
}

TEST_F(PresetLibrary, KeepsOddUserFilesAsEntries)
{
    // A file over the reader's limit keeps an entry without a preview; a preset saved with an
    // upper-case extension lists, previews and loads.
    ASSERT_TRUE(presetFolder().createDirectory());
    juce::MemoryBlock big(1024 * 1024 + 16, true);
    ASSERT_TRUE(presetFolder()
                    .getChildFile("Huge.QuillstreamPreset")
                    .replaceWithData(big.getData(), big.getSize()));
    writeUserPreset("Loud");
    const auto saved = getUserPresetFile("Loud");
    ASSERT_TRUE(saved.moveFileTo(saved.withFileExtension(".QUILLSTREAMPRESET")));

    auto& e = makeEditor();
    int told = 0;
    e.header.onPresetChanged = [&] { ++told; };
    auto& library = open();
    ASSERT_EQ(entriesOf(library).size(), 112u);
    const auto* huge = entryNamed(library, "Huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->preview.valid);
    EXPECT_EQ(quill::latencyClass(huge->preview), -1);

    const auto* loud = entryNamed(library, "Loud");
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(loud->preview.valid);
    EXPECT_TRUE(loud->presetFile.existsAsFile());
    library.loadResult(rowOfKey(library, loud->key));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(processor.getPresetName(), "Loud");
}

TEST_F(PresetLibrary, ABarOutsideAnyComponentShowsNothing)
{
    auto& lonely = makeBar();
    BarAccess::openBrowser(lonely);
    EXPECT_EQ(BarAccess::browser(lonely), nullptr);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE(BarAccess::selector(lonely).isPopupActive());
}

TEST_F(PresetLibrary, ClosingTheEditorWithItOpenLeavesNothingBehind)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        auto& e = makeEditor();
        const juce::Component::SafePointer<PresetBrowser> library(&open());
        auto onLoad = library->onLoadPreset;
        auto onClose = library->onClose;
        editor.reset();
        (void)e;
        EXPECT_NE(library, nullptr); // the toolkit deletes it from the message loop
        ASSERT_TRUE(pumpUntil([&] { return library == nullptr; }));
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

        // Its callbacks, had they survived, find no bar.
        EXPECT_FALSE(onLoad(quill::makeFactoryEntry(3)));
        onClose();
        EXPECT_NE(processor.getPresetName(), processor.getFactoryPresetName(3));
    }
}
