#pragma once

#include "presets/BrowserPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quill
{
// The preset library's browser: while open it is a child of the editor's content, covers it,
// and talks back to whoever opened it through onLoadPreset and onClose. This form holds the
// entries, the favorites file and the current key and paints its cover; the search, the columns
// and the result list are not built yet. Message thread only.
class PresetBrowser : public juce::Component
{
public:
    PresetBrowser(std::vector<BrowserPreset> presets, juce::File favoritesFile,
                  juce::String currentKey);
    ~PresetBrowser() override;

    // Loads an entry and reports success; empty counts as a failure.
    std::function<bool(const BrowserPreset&)> onLoadPreset;
    // Dismisses the browser.
    std::function<void()> onClose;

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    std::vector<BrowserPreset> presets;
    juce::File favoritesFile;
    juce::String currentKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBrowser)
};
} // namespace quill
