#pragma once

#include <juce_core/juce_core.h>

// The preset browser's own words: what the centre column says for the collection on view, and
// the details line's fixed texts. Pure; any thread.
namespace quill
{
// The view that the left column has chosen: a bank, My presets, Favorites, or all presets.
// Favorites combine with a bank; My presets never does.
struct CollectionView
{
    juce::String packFilter; // a bank name, empty when no bank is chosen
    bool myPresets = false;
    bool favorites = false;
};

// The centre title: the bank's name, else "My presets", "Favorites" or "All presets".
juce::String collectionTitle(const CollectionView& view);

// The line under the title: the bank's blurb, else one line per collection.
juce::String collectionBlurb(const CollectionView& view);

// What an empty result suggests: Favorites first (a chosen bank may be what empties it), then My
// presets, else searching again.
juce::String emptyResultHint(const CollectionView& view);

// "<n> presets", for one entry too.
juce::String presetCountText(int entryRows);

inline constexpr const char* browserHelpLine =
    "Click / Enter: load    |    Up / Down: explore    |    Alt+Left / Right: audition    |    "
    "Ctrl+D: favorite    |    Esc: return";

inline constexpr const char* loadFailedText =
    "Could not load this preset. The file may be missing or unreadable.";

// "Loaded " and the entry's name.
juce::String loadedText(const juce::String& presetName);
} // namespace quill
