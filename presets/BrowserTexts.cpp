#include "presets/BrowserTexts.h"

#include "presets/BankTable.h"

#include <algorithm>

namespace quill
{
juce::String collectionTitle(const CollectionView& view)
{
    if (view.packFilter.isNotEmpty())
        return view.packFilter;
    if (view.myPresets)
        return "My presets";
    if (view.favorites)
        return "Favorites";
    return "All presets";
}

juce::String collectionBlurb(const CollectionView& view)
{
    if (view.packFilter.isNotEmpty())
        return bankByName(view.packFilter).blurb;
    if (view.myPresets)
        return "Your saved settings and hand-drawn motion.";
    if (view.favorites)
        return "Your favorite motions, ready to play.";
    return "Find a pocket. Give your instruments room to move.";
}

juce::String emptyResultHint(const CollectionView& view)
{
    if (view.favorites)
        return "Star a preset to keep it here. RESET shows the full library.";
    if (view.myPresets)
        return "Use SAVE in the plugin to keep your settings and drawing.";
    return "Try another search, or RESET to show the full library.";
}

juce::String presetCountText(int entryRows)
{
    return juce::String(entryRows) + " presets";
}

juce::String loadedText(const juce::String& presetName)
{
    return "Loaded " + presetName;
}

juce::String intensityNameOf(const PresetPreview& preview)
{
    if (!preview.valid)
        return {};
    const auto index = static_cast<size_t>(
        std::clamp(preview.intensity, 0, static_cast<int>(intensityNames.size()) - 1));
    return intensityNames[index];
}

juce::String searchedText(const BrowserPreset& entry)
{
    const auto& preview = entry.preview;
    return entry.name + " " + entry.description + " " + entry.pack + " " + entry.tags + " " +
           preview.cycleLabel + " " + intensityNameOf(preview) + " latency " +
           latencyClassName(preview) + " " + latencyText(preview) +
           (entry.factoryIndex >= 0 ? " factory" : " user");
}

juce::StringArray searchTokens(const juce::String& searchText)
{
    juce::StringArray tokens;
    tokens.addTokens(searchText.trim(), " \t\r\n", {});
    tokens.removeEmptyStrings(true);
    return tokens;
}

juce::String resultRowName(const BrowserPreset& entry)
{
    const auto& preview = entry.preview;
    return entry.name + ", " + preview.cycleLabel + ", " +
           (preview.valid ? intensityNameOf(preview) : juce::String("preview unavailable")) +
           ", latency " + latencyClassName(preview) + " " + latencyText(preview) +
           (entry.favorite ? ", favorite" : "");
}

juce::String resultRowTooltip(const BrowserPreset& entry)
{
    const auto& preview = entry.preview;
    return entry.name + "\n" + entry.description + "\n" + entry.tags +
           "\nLatency: " + latencyClassName(preview) + " (" + latencyText(preview) + "). " +
           latencyExplanation +
           "\nRepresentative motion; each curve is scaled to show its shape.\nTempo, Slew and "
           "headroom can change the played result. Click the star to favorite.";
}
} // namespace quill
