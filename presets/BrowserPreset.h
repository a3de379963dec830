#pragma once

#include "presets/PresetPreview.h"
#include "processor/UserFiles.h"

#include <juce_core/juce_core.h>

#include <vector>

// The preset library's entries: one per factory preset and one per user preset file, each with
// its motion portrait. Entries are plain values, built when the library opens and dropped with
// it; their previews come from a PortraitCache. Message thread (the previews run on the calling
// thread's own engine).
namespace quill
{
class PortraitCache;

struct BrowserPreset
{
    // Identity: "factory:" + the factory row's name, or "user:" + the preset file's full path in
    // lower case, the key the processor records when it loads or saves that preset. Favorites
    // store it.
    juce::String key;
    juce::String name;        // the row's name, or the file name without its extension
    juce::String description; // the row's description, or userPresetDescription
    int factoryIndex = -1;    // 0..109, or -1 for a user preset
    juce::File presetFile;    // user presets only
    PresetPreview preview;
    bool favorite = false; // set from the favorites file by the browser
    juce::String pack;     // the bank name; "Essentials" for user presets
    juce::String tags;     // search words separated by spaces; empty for user presets
};

inline constexpr const char* userPresetDescription =
    "Your saved sound, including its custom motion drawing.";
inline constexpr const char* userPresetPack = "Essentials";

// The keys, as the processor records them for its current preset.
juce::String factoryPresetKey(const juce::String& name);
juce::String userPresetKey(const juce::File& presetFile);

// The entry of factory row `index` (0..109) with its preview; an entry with only the empty
// preview and no key outside that range.
BrowserPreset makeFactoryEntry(int index);

// The entry of a listed user preset (see listUserPresetFiles), with the preview of its file; the
// empty preview when the file cannot give one.
BrowserPreset makeUserEntry(const ListedFile& preset);

// The whole library in its order: the 110 factory rows in table order, then the user presets in
// the given order; the previews kept in `portraits`, or made there when it has none of a preset
// or the file changed since. `portraits` forgets the files that are no longer listed.
std::vector<BrowserPreset> buildLibraryEntries(const std::vector<ListedFile>& userPresets,
                                               PortraitCache& portraits);

// The same with every preview made afresh.
std::vector<BrowserPreset> buildLibraryEntries(const std::vector<ListedFile>& userPresets);
} // namespace quill
