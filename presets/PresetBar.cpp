#include "presets/PresetBar.h"

#include "processor/QuillstreamProcessor.h"

namespace quill
{
namespace
{
// Selector ids: factory row i is id i + 1, so 0 stays "nothing selected".
constexpr int firstFactoryId = 1;
const juce::String factoryKeyPrefix = "factory:";
} // namespace

PresetBar::PresetBar(QuillstreamProcessor& processorToUse) : processor(processorToUse)
{
    presetLabel.setText("Preset", juce::dontSendNotification);
    addAndMakeVisible(presetLabel);

    selector.setJustificationType(juce::Justification::centred);
    selector.setName("Browse presets");
    selector.setTooltip("Choose a factory preset");
    selector.onChange = [this] { loadChosenPreset(); };
    addAndMakeVisible(selector);
    fillPresetMenu();

    saveButton.setName("Save preset");
    saveButton.setEnabled(false);
    previousButton.setName("Load previous preset");
    previousButton.setTooltip("Load the previous preset");
    previousButton.onClick = [this] { stepPreset(-1); };
    nextButton.setName("Load next preset");
    nextButton.setTooltip("Load the next preset");
    nextButton.onClick = [this] { stepPreset(+1); };
    for (auto* button : {&saveButton, &previousButton, &nextButton})
        addAndMakeVisible(button);

    setInterceptsMouseClicks(false, true);
    refreshPresetDisplay();
}

juce::String PresetBar::displayText(const juce::String& presetName, bool modified)
{
    return (presetName.isEmpty() ? juce::String("Init") : presetName) + (modified ? " *" : "");
}

void PresetBar::fillPresetMenu()
{
    selector.clear(juce::dontSendNotification);
    selector.addSectionHeading("FACTORY");
    for (int row = 0; row < processor.getNumFactoryPresets(); ++row)
        if (const auto name = processor.getFactoryPresetName(row); name.isNotEmpty())
            selector.addItem(name, row + firstFactoryId);
}

void PresetBar::refreshPresetDisplay()
{
    const auto name = processor.getPresetName();
    const bool modified = processor.isModified();
    const auto text = displayText(name, modified);
    const auto key = processor.getPresetBrowserKey();
    if (text == shownText && key == shownKey)
        return;
    shownText = text;
    shownKey = key;

    // Only a factory preset (or a state that names no key) can have an entry here.
    int matchingId = 0;
    if (key.isEmpty() || key == factoryKeyPrefix + name)
        for (int i = 0; i < selector.getNumItems(); ++i)
            if (selector.getItemText(i) == name)
            {
                matchingId = selector.getItemId(i);
                break;
            }

    if (matchingId > 0)
        lastChosenId = matchingId;
    if (matchingId > 0 && !modified)
        selector.setSelectedId(matchingId, juce::dontSendNotification);
    else
        selector.setText(text, juce::dontSendNotification);
}

void PresetBar::loadChosenPreset()
{
    const int id = selector.getSelectedId();
    if (id < firstFactoryId)
        return;
    lastChosenId = id;
    processor.loadFactoryPreset(id - firstFactoryId);
    if (onPresetLoaded)
        onPresetLoaded();
    refreshPresetDisplay();
}

void PresetBar::stepPreset(int delta)
{
    const int count = selector.getNumItems();
    if (count == 0)
        return;
    const int from = selector.getSelectedId() > 0 ? selector.getSelectedId() : lastChosenId;
    const int position = selector.indexOfItemId(from);
    const int target = position < 0 ? 0 : (position + delta % count + count) % count;
    // Posted: the load runs from the selector's change notification, as a choice in its list.
    selector.setSelectedId(selector.getItemId(target), juce::sendNotificationAsync);
}

void PresetBar::resized()
{
    // SAVE at the right, an 8 px gap, and the label, arrows and selector centred in the rest.
    const int w = getWidth();
    const int h = getHeight();
    const int saveWidth = std::min({w / 4, 70, w});
    saveButton.setBounds(w - saveWidth, 0, saveWidth, h);

    const int rest = (w - saveWidth) - std::min(w - saveWidth, 8);
    const int selectorWidth = std::min(330, rest - 130);
    const int groupWidth = selectorWidth + 122;
    int x = (rest - groupWidth) / 2;
    int left = groupWidth;
    for (const auto& [component, width] : {std::pair<juce::Component*, int>{&presetLabel, 58},
                                           {&previousButton, 28},
                                           {&selector, selectorWidth},
                                           {&nextButton, 28}})
    {
        const int taken = std::max(0, std::min(width, left));
        component->setBounds(x, 0, taken, h);
        x += taken;
        left -= taken;
    }
}
} // namespace quill
