// The editor's own keys in the state tree. The editor writes them on the message thread while a
// host may save (or restore) the state on its own thread; both go through stateLock. The editor
// reads them from the copy kept beside the tree, never from the tree itself.

#include "processor/QuillstreamProcessor.h"

#include <utility>

namespace
{
// Addresses, not copies: the keys are defined in another file, and the order in which the files'
// constants are made is not known.
const juce::Identifier* const editorKeys[] = {&editorExpandedKey, &editorDrawKey, &editorSnapKey,
                                              &editorPenKey, &canvasWindowBoundsKey};
} // namespace

void QuillstreamProcessor::setEditorSetting(const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock(stateLock);
    if (value.isVoid())
        apvts.state.removeProperty(key, nullptr);
    else
        apvts.state.setProperty(key, value, nullptr);
    keepEditorSettings();
}

juce::var QuillstreamProcessor::getEditorSetting(const juce::Identifier& key,
                                                 const juce::var& fallback) const
{
    const juce::ScopedLock lock(editorSettingsLock);
    if (const auto* value = editorSettings.getVarPointer(key))
        return *value;
    return fallback;
}

void QuillstreamProcessor::keepEditorSettings()
{
    juce::NamedValueSet kept;
    for (const auto* key : editorKeys)
        if (const auto* value = apvts.state.getPropertyPointer(*key))
            kept.set(*key, *value);

    {
        const juce::ScopedLock lock(editorSettingsLock);
        std::swap(editorSettings, kept);
    }
    // The keys kept before are let go here, outside the lock.
}
