#pragma once

#include "presets/BrowserPreset.h"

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

// What the latency classes mean: the latency filter's tooltip and every row's tooltip.
inline constexpr const char* latencyExplanation =
    "Preset latency, including Rush room and stretch processing. None: under 1 ms; Low: 1-150 "
    "ms; Mid: over 150-300 ms; High: over 300-750 ms; Very High: over 750 ms. Values use a 48 kHz "
    "reference; sample rounding can vary slightly in your host.";

inline constexpr const char* browserHelpLine =
    "Click / Enter: load    |    Up / Down: explore    |    Alt+Left / Right: audition    |    "
    "Ctrl+D: favorite    |    Esc: return";

inline constexpr const char* loadFailedText =
    "Could not load this preset. The file may be missing or unreadable.";

// The intensity's name (clamped to the five classes) for a valid preview; empty otherwise.
juce::String intensityNameOf(const PresetPreview& preview);

// Everything a search looks through for one entry: name, description, bank, tags, cycle,
// intensity, the word latency with the class and the time, and the group word ("factory" or
// "user"), separated by spaces.
juce::String searchedText(const BrowserPreset& entry);

// The search field's words: split at spaces, tabs and line breaks, empty words dropped. Each
// must occur in an entry's searched text, ignoring case, for the entry to be listed.
juce::StringArray searchTokens(const juce::String& searchText);

// A result row's accessible title: name, cycle, intensity (or "preview unavailable"), latency,
// and ", favorite" for a starred entry.
juce::String resultRowName(const BrowserPreset& entry);

// A result row's tooltip: name, description, tags, the latency with its explanation, and what a
// portrait shows.
juce::String resultRowTooltip(const BrowserPreset& entry);

// "Loaded " and the entry's name.
juce::String loadedText(const juce::String& presetName);
} // namespace quill
