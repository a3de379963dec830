#include "presets/BrowserPreset.h"

#include "processor/FactoryPresetTable.h"
#include "processor/UserPresets.h"

namespace quill
{
juce::String factoryPresetKey(const juce::String& name)
{
    return "factory:" + name;
}

juce::String userPresetKey(const juce::File& presetFile)
{
    return userPresetBrowserKey(presetFile);
}

BrowserPreset makeFactoryEntry(int index)
{
    BrowserPreset entry;
    if (index < 0 || index >= factoryPresetCount)
        return entry;

    const auto& row = factoryPresets[static_cast<std::size_t>(index)];
    entry.name = juce::String::fromUTF8(row.name);
    entry.key = factoryPresetKey(entry.name);
    entry.description = juce::String::fromUTF8(row.description);
    entry.factoryIndex = index;
    entry.preview = previewFromFactoryPreset(index);
    entry.pack = juce::String::fromUTF8(row.bank);
    entry.tags = juce::String::fromUTF8(row.tags);
    return entry;
}

BrowserPreset makeUserEntry(const ListedFile& preset)
{
    BrowserPreset entry;
    entry.presetFile = preset.file;
    entry.key = userPresetKey(entry.presetFile);
    entry.name = preset.name;
    entry.description = userPresetDescription;
    entry.preview = previewFromPresetFile(entry.presetFile);
    entry.pack = userPresetPack;
    return entry;
}

std::vector<BrowserPreset> buildLibraryEntries(const std::vector<ListedFile>& userPresets)
{
    std::vector<BrowserPreset> entries;
    entries.reserve(static_cast<std::size_t>(factoryPresetCount) + userPresets.size());
    for (int index = 0; index < factoryPresetCount; ++index)
        entries.push_back(makeFactoryEntry(index));
    for (const auto& preset : userPresets)
        entries.push_back(makeUserEntry(preset));
    return entries;
}
} // namespace quill
