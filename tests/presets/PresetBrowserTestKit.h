#pragma once

// What the preset browser's tests share: its parts (PresetParts.h) and its rows as the list shows
// them, the real factory entries with a few synthetic user entries, a favorites file in a
// temporary folder, and a browser dressed in the editor's look.

#include "presets/BrowserPreset.h"
#include "presets/PresetBrowser.h"
#include "tests/look/QuillLookAndFeelTestKit.h"
#include "tests/presets/PresetParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quill::testing
{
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
    explicit BrowserFixture(std::vector<BrowserPreset> given = libraryEntries(3),
                            const juce::String& currentKey = "factory:Init");
    ~BrowserFixture();

    PresetBrowser& operator*() { return *browser; }
    PresetBrowser* operator->() { return browser.get(); }

    // The entry of a result row; fails the test on a heading row.
    const BrowserPreset& entryAt(int row);
    // The first result row that shows the entry of that key; -1 when none does.
    int rowOf(const juce::String& key);

    // The entries as they were handed to the browser (favorite flags as given, not as the file
    // sets them).
    const std::vector<BrowserPreset> entries;
    TemporaryFolder folder;
    QuillLookAndFeel lookAndFeel;
    std::unique_ptr<PresetBrowser> browser;
};

// The first result row that shows the entry of that key; -1 when none does.
int rowOfKey(PresetBrowser& browser, const juce::String& key);

// The entries the result list shows, in its order.
std::vector<const BrowserPreset*> listedEntries(PresetBrowser& browser);

// Whether a result row marks its entry as the preset loaded now (the dot at its left end), as the
// row paints itself.
bool marksCurrent(PresetBrowser& browser, int row);

// Clicks a button as JUCE does (its click arrives as a message).
void click(juce::Button& button);
// Picks a combo box item as a user does: the change arrives as a message.
void choose(juce::ComboBox& box, int id);
// Types into the browser's search field as a user does: the change arrives as a message.
void type(PresetBrowser& browser, const juce::String& text);
} // namespace quill::testing
