/*
 * Turns factory rows and user preset files into browser entries. Two private builders fill in the
 * fields around a preview handed to them; the public functions differ in where that preview comes
 * from, made on the spot for a single entry or asked of a PortraitCache for the whole library. The
 * favorite flag keeps its default here.
 */
#include "presets/BrowserPreset.h"

#include "presets/PortraitCache.h"
#include "processor/FactoryPresetTable.h"
#include "processor/UserPresets.h"

namespace quill
{
juce::String factoryPresetKey(const juce::String& name)
{
    // Built from the name rather than the index, so moving a row in the table keeps its key, while
    // renaming it changes the key.
    return "factory:" + name;
}

juce::String userPresetKey(const juce::File& presetFile)
{
    return userPresetBrowserKey(presetFile);
}

namespace
{
// Entries with a preview made elsewhere.
BrowserPreset factoryEntry(int index, const PresetPreview& preview)
{
    BrowserPreset entry;
    // Returns before the table is read; the preview passed in is dropped too, and factoryIndex
    // stays -1.
    if (index < 0 || index >= factoryPresetCount)
        return entry;

    const auto& row = factoryPresets[static_cast<std::size_t>(index)];
    entry.name = juce::String::fromUTF8(row.name);
    entry.key = factoryPresetKey(entry.name);
    entry.description = juce::String::fromUTF8(row.description);
    entry.factoryIndex = index;
    entry.preview = preview;
    entry.pack = juce::String::fromUTF8(row.bank);
    entry.tags = juce::String::fromUTF8(row.tags);
    return entry;
}

BrowserPreset userEntry(const ListedFile& preset, const juce::String& key,
                        const PresetPreview& preview)
{
    // Shared by every user entry, not made again for each.
    static const juce::String description(userPresetDescription);
    static const juce::String pack(userPresetPack);

    // factoryIndex and tags keep their defaults, -1 and empty, which mark a user preset.
    BrowserPreset entry;
    entry.presetFile = preset.file;
    entry.key = key;
    entry.name = preset.name;
    entry.description = description;
    entry.preview = preview;
    entry.pack = pack;
    return entry;
}
} // namespace

BrowserPreset makeFactoryEntry(int index)
{
    return factoryEntry(index, previewFromFactoryPreset(index));
}

BrowserPreset makeUserEntry(const ListedFile& preset)
{
    return userEntry(preset, userPresetKey(preset.file), previewFromPresetFile(preset.file));
}

std::vector<BrowserPreset> buildLibraryEntries(const std::vector<ListedFile>& userPresets,
                                               PortraitCache& portraits)
{
    std::vector<BrowserPreset> entries;
    entries.reserve(static_cast<std::size_t>(factoryPresetCount) + userPresets.size());
    for (int index = 0; index < factoryPresetCount; ++index)
        entries.push_back(factoryEntry(index, portraits.factoryPreview(index)));
    for (const auto& preset : userPresets)
    {
        // The entry takes its own key and preview from what the cache keeps, so the key is not
        // built again here.
        const auto& kept = portraits.userPortrait(preset);
        entries.push_back(userEntry(preset, kept.key, kept.preview));
    }
    // Has to follow the loop, once every listed file has been asked for: with A, B and C kept and
    // only A and C listed, B is forgotten.
    portraits.forgetUnasked();
    return entries;
}

std::vector<BrowserPreset> buildLibraryEntries(const std::vector<ListedFile>& userPresets)
{
    PortraitCache fresh;
    return buildLibraryEntries(userPresets, fresh);
}
} // namespace quill
