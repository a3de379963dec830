/*
 * Chooses the browser's wording from the collection on view. Each chooser is a chain of early
 * returns, so the order of its tests is the precedence when several fields are set, and the last
 * line answers for a view with none set.
 */
#include "presets/BrowserTexts.h"

#include "presets/BankTable.h"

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
    // With both a bank and favorites chosen, this speaks of stars although collectionTitle names
    // the bank.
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
} // namespace quill
