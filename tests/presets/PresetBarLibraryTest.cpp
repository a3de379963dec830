// Opening the preset library from the preset bar, headless: what it lists, which entry is
// current, where it lies, what a load from it does, and how it goes away.

#include "presets/BrowserTexts.h"
#include "presets/FavoritesFile.h"
#include "processor/FactoryPresetTable.h"
#include "processor/UserPresets.h"
#include "tests/presets/PresetBarTestKit.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quill::testing;
using quill::PresetBrowser;

namespace
{
// Adds a whole editor to the bar fixture, because the library is placed over an editor's content
// and a bar alone has nowhere to put it. A test calls makeEditor() first and open() second; open()
// reads the editor member and would dereference null without it.
class PresetLibrary : public PresetBarFixture
{
protected:
    void TearDown() override
    {
        // The owners go first, so a library still open is dismissed by their destruction and the
        // wait below can end. Either pointer may already be null here, since a test may reset the
        // editor itself or never build one.
        editor.reset();
        bar.reset();
        // The toolkit deletes a dismissed library from the message loop.
        pumpUntil(
            []
            { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
        // Leaving the modal state and being deleted are separate steps, so the loop runs once more
        // after the modal count reaches zero. Otherwise a pending deletion could run into the next
        // test.
        pumpMessages(0);
    }

    LibraryEditor& makeEditor()
    {
        // The new editor is built before the assignment destroys the old one. A test that calls
        // this in a loop therefore resets the editor itself first, so that two never exist at once
        // on the same processor.
        editor = std::make_unique<LibraryEditor>(processor);
        // Message boxes go to the recorder from the start, which lets a test assert through
        // boxes.shown that none was asked for.
        boxes.installIn(editor->bar().messageBoxes);
        return *editor;
    }

    // Opens the library as a user does: the selector asks for it.
    PresetBrowser& open()
    {
        EXPECT_TRUE(presetParts::selector(editor->bar())
                        .keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        // The key press only requests the popup; the library appears later from the message loop,
        // so its existence has to be waited for before at(0) is used.
        EXPECT_TRUE(pumpUntil([this] { return !editor->browsers().empty(); }));
        return *editor->browsers().at(0);
    }

    // The library's entries (it opens on every entry, unfiltered).
    static const quill::BrowserPreset* entryNamed(PresetBrowser& library, const juce::String& name)
    {
        // Matches the display name and returns the first hit, or null when there is none. The
        // pointer refers to the library's own entry, so it is only good while that library lives.
        for (const auto* e : listedEntries(library))
            if (e->name == name)
                return e;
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
    // The last child is the frontmost one in JUCE, so this checks that the library covers its
    // siblings and not merely that it was added.
    EXPECT_EQ(e.content.getChildren().getLast(), &library);
    EXPECT_EQ(&library.getLookAndFeel(), &e.getLookAndFeel());
    EXPECT_TRUE(presetParts::selector(e.bar()).isPopupActive());

    // One entry per factory row, each once; handed over in the table's order, which the list
    // keeps within each bank.
    const auto entries = listedEntries(library);
    // With no user preset written, the factory rows are the whole list. The size is asserted, not
    // expected, because the loop further down indexes rows 0 to 109.
    ASSERT_EQ(entries.size(), 110u);
    std::vector<int> rows;
    for (const auto* entry : entries)
    {
        rows.push_back(entry->factoryIndex);
        ASSERT_GE(entry->factoryIndex, 0) << entry->name;
        EXPECT_EQ(entry->key, "factory:" + processor.getFactoryPresetName(entry->factoryIndex));
        EXPECT_TRUE(entry->preview.valid) << entry->name;
    }
    // Only neighbours of the same pack are compared, since the index may drop where one bank ends
    // and the next begins.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i - 1]->pack == entries[i]->pack)
        {
            EXPECT_LT(entries[i - 1]->factoryIndex, entries[i]->factoryIndex) << entries[i]->name;
        }
    // Once sorted, 110 rows that equal 0 to 109 prove that no row is missing and none is listed
    // twice.
    std::sort(rows.begin(), rows.end());
    for (int i = 0; i < 110; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)], i);

    // Its favorites live beside the preset folder.
    const auto favorites = presetFolder().getParentDirectory().getChildFile("PresetFavorites.xml");
    ASSERT_NE(library.selectedPreset(), nullptr);
    library.toggleFavorite(presetParts::resultList(library).getSelectedRow());
    EXPECT_EQ(quill::readFavoriteKeys(favorites), juce::StringArray(library.selectedPreset()->key));

    // It follows the content when the deck opens, and stays in front of the drawing window
    // when the window is resized.
    e.setExpanded(true);
    EXPECT_EQ(library.getBounds(), juce::Rectangle<int>(0, 0, 1100, 892));
    e.openCanvasWindow();
    ASSERT_NE(editorParts::canvasWindow(e), nullptr);
    // The drawing window has just been opened and lies in front. The resize is what brings the
    // library forward again, so this line shows that the check after it is not true beforehand.
    EXPECT_NE(e.content.getChildren().getLast(), &library);
    // The window grows by half, yet the library's bounds stay 1100 by 892 because they are in the
    // content's own coordinates.
    e.setSize(e.getWidth() * 3 / 2, e.getHeight() * 3 / 2);
    EXPECT_EQ(e.content.getChildren().getLast(), &library);
    EXPECT_EQ(library.getBounds(), juce::Rectangle<int>(0, 0, 1100, 892));
}

// The key decides when there is one; a bare name is matched to its factory entry; with neither,
// the library falls back to Init.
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
        // Selected, and marked as the preset that is loaded.
        ASSERT_NE(library.selectedPreset(), nullptr);
        EXPECT_EQ(library.selectedPreset()->key, c.expectedCurrent);
        EXPECT_EQ(presetParts::button(library, "LOAD PRESET").getButtonText(), "RELOAD PRESET");
        // The editor goes before the next round, and the pump lets its dismissed library be
        // deleted, so open() finds only the new one.
        editor.reset();
        pumpMessages(0);
        (void)e;
    }
}

// The save happens after the editor is built and goes straight to the processor, so the bar is not
// told of it. The entry and the bar's own user items can only be there because opening reads the
// folder again.
TEST_F(PresetLibrary, ListsAJustSavedUserPresetAndOpensOnIt)
{
    auto& e = makeEditor();
    ASSERT_EQ(processor.saveUserPreset("Late Night Swing"), saveSucceeded);
    auto& library = open();
    const auto* entry = entryNamed(library, "Late Night Swing");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->factoryIndex, -1);
    // The path in the key is lower-cased, so a key must be compared in that form and not with the
    // path as the file system spells it.
    EXPECT_EQ(entry->key,
              "user:" + getUserPresetFile("Late Night Swing").getFullPathName().toLowerCase());
    EXPECT_EQ(entry->key, processor.getPresetBrowserKey());
    EXPECT_EQ(entry->pack, "Essentials");
    EXPECT_EQ(entry->description, "Your saved sound, including its custom motion drawing.");
    EXPECT_TRUE(entry->preview.valid);
    ASSERT_NE(library.selectedPreset(), nullptr);
    EXPECT_EQ(library.selectedPreset()->key, entry->key);
    EXPECT_EQ(presetParts::userItems(e.bar()), juce::StringArray("Late Night Swing"));
}

TEST_F(PresetLibrary, ASecondOpenClosesItAndTheToolkitDeletesIt)
{
    auto& e = makeEditor();
    // A safe pointer turns null when the component is deleted, which lets the test tell a library
    // that is closed from one that is gone.
    const juce::Component::SafePointer<PresetBrowser> library(&open());
    presetParts::selector(e.bar())
        .showPopup(); // what the selector would ask, were it not marked open
    EXPECT_FALSE(presetParts::selector(e.bar()).isPopupActive());
    EXPECT_TRUE(e.browsers().empty());
    ASSERT_TRUE(pumpUntil([&] { return library == nullptr; }));

    // And then opens again; Esc from the library closes it through onClose.
    auto& again = open();
    const juce::Component::SafePointer<PresetBrowser> second(&again);
    EXPECT_TRUE(again.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(e.browsers().empty());
    EXPECT_TRUE(pumpUntil([&] { return second == nullptr; }));
    EXPECT_FALSE(presetParts::selector(e.bar()).isPopupActive());
}

// The header's callback copies the selector's text at the moment it is called. Reading the text
// after the load could not show which of the two came first.
TEST_F(PresetLibrary, ALoadKeepsItOpenAndShowsThePresetBeforeTellingTheHeader)
{
    auto& e = makeEditor();
    auto& shown = presetParts::selector(e.bar());
    int told = 0;
    juce::String shownWhenTold;
    e.header.onPresetChanged = [&]
    {
        ++told;
        shownWhenTold = shown.getText();
    };
    auto& library = open();

    // Reloading the current preset after a change clears the " *" as well.
    for (const auto* name : {"Tape Drift", "Tape Drift"})
    {
        SCOPED_TRACE(told);
        told = 0;
        const int row = rowOfKey(library, juce::String("factory:") + name);
        ASSERT_GE(row, 0);
        // Moves a parameter away from the loaded sound so that the preset counts as modified. In
        // the second pass the name is already right, and only a real reload removes the mark.
        processor.getParameters()[0]->setValueNotifyingHost(0.01f);
        library.loadResult(row);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(shownWhenTold, name);
        EXPECT_EQ(processor.getPresetName(), name);
        EXPECT_EQ(e.browsers(), std::vector<PresetBrowser*>{&library});
        EXPECT_TRUE(library.isVisible());
        EXPECT_EQ(presetParts::detailsLine(library).getText(), quill::loadedText(name));
    }
}

// The library keeps the entries it listed on opening, so a file can vanish while its row remains.
// The failure is reported in the details line rather than a box, and the header is not called.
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
    const auto shown = presetParts::selector(e.bar()).getText();
    const auto key = processor.getPresetBrowserKey();

    library.loadResult(rowOfKey(library, entry->key));
    EXPECT_EQ(told, 0);
    EXPECT_EQ(presetParts::selector(e.bar()).getText(), shown);
    EXPECT_EQ(processor.getPresetBrowserKey(), key);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(presetParts::detailsLine(library).getText(), quill::loadFailedText);
}

TEST_F(PresetLibrary, KeepsOddUserFilesAsEntries)
{
    // A file over the reader's limit keeps an entry without a preview; a preset saved with an
    // upper-case extension lists, previews and loads.
    ASSERT_TRUE(presetFolder().createDirectory());
    // One mebibyte plus 16 bytes, 1048592 in all, filled with zeros: just past the limit.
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
    // The 110 factory entries plus Huge and Loud; an unreadable file still counts as an entry.
    ASSERT_EQ(listedEntries(library).size(), 112u);
    const auto* huge = entryNamed(library, "Huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->preview.valid);
    // Without a valid preview there is no latency to sort into a class, and -1 stands for that.
    EXPECT_EQ(quill::latencyClass(huge->preview), -1);

    const auto* loud = entryNamed(library, "Loud");
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(loud->preview.valid);
    EXPECT_TRUE(loud->presetFile.existsAsFile());
    library.loadResult(rowOfKey(library, loud->key));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(processor.getPresetName(), "Loud");
}

// This bar has no parent to hold a library. The request must also clear the selector's open mark,
// or the selector would go on counting its popup as active.
TEST_F(PresetLibrary, ABarOutsideAnyComponentShowsNothing)
{
    auto& lonely = makeBar();
    presetParts::selector(lonely).showPopup();
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE(presetParts::selector(lonely).isPopupActive());
}

// Repeated so that anything left by one round would show up in the next, as the processor is
// shared by all three.
TEST_F(PresetLibrary, ClosingTheEditorWithItOpenLeavesNothingBehind)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        auto& e = makeEditor();
        const juce::Component::SafePointer<PresetBrowser> library(&open());
        // The callbacks are copied out while the library exists, because they are called below
        // after both the library and the bar have been destroyed.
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
        // The load was refused, so preset 3 must not have reached the processor, which outlives
        // the editor.
        EXPECT_NE(processor.getPresetName(), processor.getFactoryPresetName(3));
    }
}
