/*
 * Builds the entries and browsers for the preset browser's tests and plays the user's part on its
 * controls. Entry lists start as copies of one shared factory list; a fixture hands a list to a
 * browser and keeps its own copy to compare with. The row helpers ask the browser row by row, so
 * they see the list as it stands at that moment. The gesture helpers change a control, then pump
 * messages so that a test can check the outcome on return.
 */
#include "tests/presets/PresetBrowserTestKit.h"

#include "look/Palette.h"
#include "presets/PresetBrowserLayout.h"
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
    // Taken before the list grows, so the previews wrap round the factory entries only: with 110
    // of them, "User 111" copies entry 0 again.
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

BrowserFixture::BrowserFixture(std::vector<BrowserPreset> given, const juce::String& currentKey)
    : entries(given)
{
    browser = std::make_unique<PresetBrowser>(std::move(given), folder.file("PresetFavorites.xml"),
                                              currentKey);
    browser->setLookAndFeel(&lookAndFeel);
}

BrowserFixture::~BrowserFixture()
{
    // Detached while both still exist: a JUCE look must not be destroyed while a component uses
    // it.
    if (browser != nullptr)
        browser->setLookAndFeel(nullptr);
    browser.reset();
}

const BrowserPreset& BrowserFixture::entryAt(int row)
{
    const auto* entry = browser->presetAt(row);
    EXPECT_NE(entry, nullptr) << "row " << row << " shows no entry";
    // EXPECT lets the function go on after a failure, so the reference needs an object that
    // outlives the call.
    static const BrowserPreset none;
    return entry != nullptr ? *entry : none;
}

int BrowserFixture::rowOf(const juce::String& key)
{
    return rowOfKey(*browser, key);
}

int rowOfKey(PresetBrowser& b, const juce::String& key)
{
    for (int row = 0; row < b.getNumRows(); ++row)
        if (const auto* entry = b.presetAt(row); entry != nullptr && entry->key == key)
            return row;
    return -1;
}

std::vector<const BrowserPreset*> listedEntries(PresetBrowser& b)
{
    std::vector<const BrowserPreset*> listed;
    for (int row = 0; row < b.getNumRows(); ++row)
        if (const auto* entry = b.presetAt(row))
            listed.push_back(entry);
    return listed;
}

bool marksCurrent(PresetBrowser& b, int row)
{
    // The dot is 4 px across, centred 15 px from the left on the row's middle.
    juce::Image image(juce::Image::ARGB, 598, resultRowHeight, false);
    // The image is created uncleared, so its pixels are undefined until this fill.
    image.clear(image.getBounds(), palette::panel);
    {
        // The Graphics ends with this block, so its drawing is complete before the pixel is read.
        juce::Graphics g(image);
        b.paintListBoxItem(row, g, image.getWidth(), image.getHeight(), false);
    }
    return closeTo(image.getPixelAt(15, resultRowHeight / 2), palette::hot, 4);
}

void click(juce::Button& button)
{
    button.triggerClick();
    pumpMessages(0);
}

void choose(juce::ComboBox& box, int id)
{
    // Choosing the id already selected sends no change.
    box.setSelectedId(id);
    pumpMessages(0);
}

void type(PresetBrowser& browser, const juce::String& text)
{
    browser.getSearchField().setText(text, true);
    pumpMessages(0);
}
} // namespace quill::testing
