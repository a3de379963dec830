#include "tests/presets/PresetBrowserTestKit.h"

#include "processor/FactoryPresetTable.h"
#include "tests/processor/UserFolderFixture.h"

namespace quill::testing
{
const std::vector<BrowserPreset>& factoryEntries()
{
    static const auto entries = buildLibraryEntries({});
    return entries;
}

BrowserPreset syntheticUserEntry(const juce::String& name, PresetPreview preview)
{
    BrowserPreset entry;
    entry.presetFile =
        juce::File("/tmp/quill-browser-test").getChildFile(name + ".QuillstreamPreset");
    entry.key = userPresetKey(entry.presetFile);
    entry.name = name;
    entry.description = userPresetDescription;
    entry.factoryIndex = -1;
    entry.preview = std::move(preview);
    entry.pack = userPresetPack;
    return entry;
}

std::vector<BrowserPreset> libraryEntries(int userCount)
{
    auto entries = factoryEntries();
    const auto factoryCount = entries.size();
    for (int i = 0; i < userCount; ++i)
        entries.push_back(syntheticUserEntry(
            "User " + juce::String(i + 1), entries[static_cast<size_t>(i) % factoryCount].preview));
    return entries;
}

TemporaryFolder::TemporaryFolder() : folder(processTemporaryFolder("quill-browser"))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

BrowserFixture::BrowserFixture(std::vector<BrowserPreset> entries, const juce::String& currentKey)
{
    browser = std::make_unique<PresetBrowser>(std::move(entries),
                                              folder.file("PresetFavorites.xml"), currentKey);
    browser->setLookAndFeel(&lookAndFeel);
}

BrowserFixture::~BrowserFixture()
{
    if (browser != nullptr)
        browser->setLookAndFeel(nullptr);
    browser.reset();
}

const BrowserPreset& BrowserFixture::entryAt(int row)
{
    const auto& results = BrowserAccess::results(*browser);
    EXPECT_TRUE(row >= 0 && row < static_cast<int>(results.size()) &&
                results[static_cast<size_t>(row)].presetIndex >= 0)
        << "row " << row << " shows no entry";
    const auto index = row >= 0 && row < static_cast<int>(results.size())
                           ? std::max(0, results[static_cast<size_t>(row)].presetIndex)
                           : 0;
    return BrowserAccess::presets(*browser)[static_cast<size_t>(index)];
}

int BrowserFixture::rowOf(const juce::String& key)
{
    return rowOfKey(*browser, key);
}

int rowOfKey(PresetBrowser& b, const juce::String& key)
{
    const auto& results = BrowserAccess::results(b);
    const auto& presets = BrowserAccess::presets(b);
    for (size_t row = 0; row < results.size(); ++row)
        if (results[row].presetIndex >= 0 &&
            presets[static_cast<size_t>(results[row].presetIndex)].key == key)
            return static_cast<int>(row);
    return -1;
}

void click(juce::Button& button)
{
    button.triggerClick();
    pumpMessages(0);
}

void choose(juce::ComboBox& box, int id)
{
    box.setSelectedId(id);
    pumpMessages(0);
}

void type(PresetBrowser& browser, const juce::String& text)
{
    BrowserAccess::searchField(browser).setText(text, true);
    pumpMessages(0);
}
} // namespace quill::testing
