/*
 * Makes previews on demand and keeps them, factory ones by index and user ones by path. User
 * entries carry the number of the round in which they were last asked for; an opening asks for
 * each listed file and then calls forgetUnasked, which drops the rest and starts the next round.
 */
#include "presets/PortraitCache.h"

#include "presets/BrowserPreset.h"
#include "processor/FactoryPresetTable.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace quill
{
const PresetPreview& PortraitCache::factoryPreview(int index)
{
    static const PresetPreview empty;
    if (index < 0 || index >= factoryPresetCount)
        return empty;

    // Changes the size only on the first ask or after clear(), so references handed out earlier
    // stay good until clear().
    factoryPreviews.resize(static_cast<std::size_t>(factoryPresetCount));
    auto& kept = factoryPreviews[static_cast<std::size_t>(index)];
    if (!kept.has_value())
    {
        kept = previewFromFactoryPreset(index);
        ++madeCount;
    }
    return *kept;
}

const PortraitCache::UserPortrait& PortraitCache::userPortrait(const ListedFile& preset)
{
    auto [place, isNew] = userPortraits.try_emplace(preset.file.getFullPathName());
    auto& kept = place->second;
    if (isNew)
        kept.portrait.key = userPresetKey(preset.file);
    if (isNew || kept.version != preset.version)
    {
        kept.portrait.preview = previewFromPresetFile(preset.file);
        kept.version = preset.version; // only once the preview is the file's
        ++madeCount;
    }
    kept.askedInRound = round;
    return kept.portrait;
}

void PortraitCache::forgetUnasked()
{
    std::erase_if(userPortraits, [this](const auto& pathAndKept)
                  { return pathAndKept.second.askedInRound != round; });
    // An entry last asked for in round 3 survives the call that ends round 3 and goes at the one
    // that ends round 4.
    ++round;
}

void PortraitCache::clear()
{
    factoryPreviews.clear();
    userPortraits.clear();
}

std::size_t PortraitCache::PathBytesHash::operator()(const juce::String& path) const noexcept
{
    // Must read the same bytes as SamePathBytes, or equal paths could land in different buckets.
    return std::hash<std::string_view>()(path.toRawUTF8());
}

bool PortraitCache::SamePathBytes::operator()(const juce::String& a,
                                              const juce::String& b) const noexcept
{
    return std::strcmp(a.toRawUTF8(), b.toRawUTF8()) == 0;
}

std::shared_ptr<PortraitCache> sharedPortraitCache()
{
    static juce::SpinLock lock;
    static std::weak_ptr<PortraitCache> live;
    // Makes the look and the creation one step; otherwise two threads could each make a cache.
    const juce::SpinLock::ScopedLockType scoped(lock);
    if (auto cache = live.lock())
        return cache;
    auto made = std::make_shared<PortraitCache>();
    live = made;
    return made;
}
} // namespace quill
