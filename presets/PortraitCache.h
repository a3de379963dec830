#pragma once

#include "presets/PresetPreview.h"
#include "processor/UserFiles.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// The previews of the library's last opening, kept for the next one. A preview is what one
// offline run of the engine makes of a preset, and the same preset run through the same engine
// gives the same preview: a factory row's is made once, and a user preset file's is made again
// only when the file is not the version it was made from (see FileVersion), so that re-opening
// the library reads no unchanged file. A file rewritten, added or renamed is made afresh; one no
// longer listed is forgotten.
//
// Memory: for each user preset of the last opening, its preview (the portrait holds 2 to 768
// floats), its path and its key; the open library's entries share the keys and copy the previews.
// 50,000 user presets keep 21 MiB with portraits of 4 steps (450 bytes each) and 166 MiB with
// portraits of 768 (3.5 KiB each): hugeLibraryPortraitMemory in quill_gui_benchmarks.
//
// Message thread. One cache serves every instance of the plug-in in the process (see
// sharedPortraitCache): they all list the same preset folder.
namespace quill
{
class PortraitCache
{
public:
    // Factory row `index`'s preview, made at the first ask; the empty preview outside 0..109.
    const PresetPreview& factoryPreview(int index);

    // What is kept of a user preset file: its preview, and its library key (userPresetKey of the
    // file), which depends on the path alone but takes a look-up of every character to make.
    struct UserPortrait
    {
        juce::String key;
        PresetPreview preview;
    };

    // A listed user preset's key and preview: the kept preview while the file is at the version
    // it was made from, else one made from the file and kept. The reference holds until the next
    // call.
    const UserPortrait& userPortrait(const ListedFile& preset);

    // Forgets the user previews not asked for since the last call: files removed or renamed since
    // then. An opening calls it once it has asked for every listed preset.
    void forgetUnasked();

    // Forgets every preview.
    void clear();

    // How many user preset files are kept.
    std::size_t userFileCount() const noexcept { return userPortraits.size(); }

    // How many previews the cache has made (engine runs), since it was made.
    std::int64_t previewsMade() const noexcept { return madeCount; }

private:
    struct Kept
    {
        FileVersion version;
        UserPortrait portrait;
        std::uint64_t askedInRound = 0;
    };

    // Paths hashed and compared as their UTF-8 bytes: JUCE's own hash and comparison decode
    // every character, and an opening looks up every path of the folder.
    struct PathBytesHash
    {
        std::size_t operator()(const juce::String& path) const noexcept;
    };
    struct SamePathBytes
    {
        bool operator()(const juce::String& a, const juce::String& b) const noexcept;
    };

    std::vector<std::optional<PresetPreview>> factoryPreviews;
    // By the file's full path, case kept.
    std::unordered_map<juce::String, Kept, PathBytesHash, SamePathBytes> userPortraits;
    std::uint64_t round = 0; // forgetUnasked calls so far
    std::int64_t madeCount = 0;
};

// The process's cache while anyone holds it, or a new, empty one when nobody does. Each preset
// bar holds it, and hands the processor a share that keeps it while the instance lives (see
// QuillstreamProcessor::libraryPortraits), so that the previews outlive a closed editor; the
// last instance to go frees them. Any thread; the cache itself is the message thread's.
std::shared_ptr<PortraitCache> sharedPortraitCache();
} // namespace quill
