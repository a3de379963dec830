#pragma once

// What the preset browser's tests share: its private parts, the real factory entries with a few
// synthetic user entries, a favorites file in a temporary folder, and a browser dressed in the
// editor's look.

#include "presets/BrowserPreset.h"
#include "presets/PresetBrowser.h"
#include "tests/look/QuillLookAndFeelTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quill
{
struct PresetBrowserTestAccess
{
    using Browser = PresetBrowser;

    static juce::TextEditor& searchField(Browser& b) { return b.searchField; }
    static Browser::LibraryButton& allButton(Browser& b) { return b.allButton; }
    static Browser::LibraryButton& favoritesButton(Browser& b) { return b.favoritesButton; }
    static Browser::LibraryButton& myPresetsButton(Browser& b) { return b.myPresetsButton; }
    static juce::TextButton& backButton(Browser& b) { return b.backButton; }
    static Browser::GlyphButton& clearButton(Browser& b) { return b.clearButton; }
    static juce::TextButton& loadButton(Browser& b) { return b.loadButton; }
    static juce::TextButton& previousButton(Browser& b) { return b.previousButton; }
    static juce::TextButton& nextButton(Browser& b) { return b.nextButton; }
    static juce::TextButton& resetButton(Browser& b) { return b.resetButton; }
    static Browser::GlyphButton& favoriteButton(Browser& b) { return b.favoriteButton; }
    static juce::ComboBox& intensityBox(Browser& b) { return b.intensityBox; }
    static juce::ComboBox& latencyBox(Browser& b) { return b.latencyBox; }
    static juce::ComboBox& sortBox(Browser& b) { return b.sortBox; }
    static juce::Component& packList(Browser& b) { return b.packList; }
    static juce::Viewport& packViewport(Browser& b) { return b.packViewport; }
    static juce::ListBox& resultList(Browser& b) { return b.resultList; }
    static juce::Label& detailsLabel(Browser& b) { return b.detailsLabel; }
    static juce::TooltipWindow& tooltipWindow(Browser& b) { return b.tooltipWindow; }

    static std::vector<Browser::LibraryButton*> packButtons(Browser& b)
    {
        std::vector<Browser::LibraryButton*> buttons;
        for (auto& button : b.packButtons)
            buttons.push_back(button.get());
        return buttons;
    }
    static std::vector<Browser::PackHeading*> packHeadings(Browser& b)
    {
        std::vector<Browser::PackHeading*> headings;
        for (auto& heading : b.packHeadings)
            headings.push_back(heading.get());
        return headings;
    }
    static const std::vector<MiniPortrait>* packStrip(const Browser& b, const juce::String& pack)
    {
        const auto found = b.packStrips.find(pack);
        return found == b.packStrips.end() ? nullptr : &found->second;
    }

    static std::vector<BrowserPreset>& presets(Browser& b) { return b.presets; }
    static const std::vector<Browser::ResultRow>& results(const Browser& b) { return b.results; }
    static const juce::String& currentKey(const Browser& b) { return b.currentKey; }
    static const juce::String& statusText(const Browser& b) { return b.statusText; }
    static const juce::String& packFilter(const Browser& b) { return b.packFilter; }
    static juce::Rectangle<int> leftPanel(const Browser& b) { return b.leftPanel; }
    static juce::Rectangle<int> centrePanel(const Browser& b) { return b.centrePanel; }
    static juce::Rectangle<int> rightPanel(const Browser& b) { return b.rightPanel; }
    static juce::Rectangle<int> columnHeadArea(const Browser& b) { return b.columnHeadArea; }
    static int selectedRow(const Browser& b) { return b.selectedRow(); }
    static const juce::File& favoritesFile(const Browser& b) { return b.favoritesFile; }
};
} // namespace quill

namespace quill::testing
{
using BrowserAccess = PresetBrowserTestAccess;

// The 110 factory entries with their real previews, made once per test run.
const std::vector<BrowserPreset>& factoryEntries();

// A user entry as the library builds one, for a file that need not exist, with the given
// preview.
BrowserPreset syntheticUserEntry(const juce::String& name, PresetPreview preview = {});

// The factory entries followed by `userCount` user entries ("User 1", ...), whose previews copy
// factory ones.
std::vector<BrowserPreset> libraryEntries(int userCount);

// A temporary folder for a test's favorites file, deleted with the fixture.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }
    const juce::File& path() const { return folder; }

private:
    juce::File folder;
};

// A browser on a library, in the editor's look, with a favorites file of its own.
struct BrowserFixture
{
    explicit BrowserFixture(std::vector<BrowserPreset> entries = libraryEntries(3),
                            const juce::String& currentKey = "factory:Init");
    ~BrowserFixture();

    PresetBrowser& operator*() { return *browser; }
    PresetBrowser* operator->() { return browser.get(); }

    // The entry of a result row; fails the test on a heading row.
    const BrowserPreset& entryAt(int row);
    // The first result row that shows the entry of that key; -1 when none does.
    int rowOf(const juce::String& key);

    TemporaryFolder folder;
    QuillLookAndFeel lookAndFeel;
    std::unique_ptr<PresetBrowser> browser;
};

// The first result row that shows the entry of that key; -1 when none does.
int rowOfKey(PresetBrowser& browser, const juce::String& key);

// Clicks a button as JUCE does (its click arrives as a message).
void click(juce::Button& button);
// Picks a combo box item as a user does: the change arrives as a message.
void choose(juce::ComboBox& box, int id);
// Types into the browser's search field as a user does: the change arrives as a message.
void type(PresetBrowser& browser, const juce::String& text);
} // namespace quill::testing
