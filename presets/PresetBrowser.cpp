#include "presets/PresetBrowser.h"

#include "editor/Palette.h"

namespace quill
{
PresetBrowser::PresetBrowser(std::vector<BrowserPreset> presetsToShow, juce::File favorites,
                             juce::String keyOfCurrent)
    : presets(std::move(presetsToShow)), favoritesFile(std::move(favorites)),
      currentKey(std::move(keyOfCurrent))
{
    setWantsKeyboardFocus(true);
}

PresetBrowser::~PresetBrowser() = default;

void PresetBrowser::paint(juce::Graphics& g)
{
    g.fillAll(palette::background);
}

bool PresetBrowser::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::escapeKey) && onClose)
    {
        onClose();
        return true;
    }
    return false;
}
} // namespace quill
