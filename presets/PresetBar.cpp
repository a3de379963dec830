#include "presets/PresetBar.h"

#include "presets/BrowserPreset.h"
#include "presets/PortraitCache.h"
#include "presets/PresetBrowser.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quill
{
PresetSelector::~PresetSelector()
{
    onBrowse = nullptr;
    onStep = nullptr;
}

void PresetSelector::showPopup()
{
    if (onBrowse)
        onBrowse();
}

bool PresetSelector::keyPressed(const juce::KeyPress& key)
{
    if (onStep)
    {
        for (const auto& [code, delta] : {std::pair{juce::KeyPress::upKey, -1},
                                          {juce::KeyPress::leftKey, -1},
                                          {juce::KeyPress::downKey, +1},
                                          {juce::KeyPress::rightKey, +1}})
            if (key == juce::KeyPress(code))
            {
                onStep(delta);
                return true;
            }
    }
    return juce::ComboBox::keyPressed(key);
}

bool PresetSelector::showsWhole(const juce::String& text) const
{
    for (auto* child : getChildren())
        if (const auto* textLabel = dynamic_cast<const juce::Label*>(child))
        {
            const auto room =
                textLabel->getBorderSize().subtractedFrom(textLabel->getLocalBounds());
            if (room.getWidth() <= 0)
                return true;
            const float leastScale = textLabel->getMinimumHorizontalScale() > 0.0f
                                         ? textLabel->getMinimumHorizontalScale()
                                         : juce::Font::getDefaultMinimumHorizontalScaleFactor();
            return textLabel->getFont().getStringWidthFloat(text.trim()) * leastScale <
                   static_cast<float>(room.getWidth());
        }
    return true;
}

//==================================================================================================
PresetBar::PresetBar(QuillstreamProcessor& processorToUse)
    : processor(processorToUse), portraits(sharedPortraitCache())
{
    processor.libraryPortraits = portraits;

    presetLabel.setText("Preset", juce::dontSendNotification);
    addAndMakeVisible(presetLabel);

    addAndMakeVisible(selector);
    selector.setJustificationType(juce::Justification::centred);
    selector.onChange = [this] { loadChosenPreset(); };
    selector.onBrowse = [this] { openBrowser(); };
    selector.onStep = [this](int delta) { stepPreset(delta); };
    selector.setName("Browse presets");
    selector.setTooltip(
        "Open the full preset library: packs, motion previews, search and favorites");
    fillPresetMenu();

    saveButton.onClick = [this] { promptAndSavePreset(); };
    saveButton.setName("Save preset");
    saveButton.setTooltip("Save the current sound, including your hand-drawn motion");
    previousButton.onClick = [this] { stepPreset(-1); };
    previousButton.setName("Load previous preset");
    previousButton.setTooltip(
        "Load the previous preset. Open the library to explore a bank or your favorites.");
    nextButton.onClick = [this] { stepPreset(+1); };
    nextButton.setName("Load next preset");
    nextButton.setTooltip(
        "Load the next preset. Open the library to explore a bank or your favorites.");
    for (auto* button : {&saveButton, &previousButton, &nextButton})
        addAndMakeVisible(button);

    setInterceptsMouseClicks(false, true);
    refreshPresetDisplay();
}

PresetBar::~PresetBar()
{
    // The editor's look-and-feel dies with the editor, and the dialog and the library may outlive
    // this bar until the toolkit deletes them.
    if (browser != nullptr)
        browser->setLookAndFeel(nullptr);
    closeBrowser();

    if (auto* dialog = saveDialog.getComponent())
    {
        dialog->setLookAndFeel(nullptr);
        dialog->setVisible(false);
        dialog->exitModalState(0);
    }
}

juce::String PresetBar::displayText(const juce::String& presetName, bool modified)
{
    return (presetName.isEmpty() ? juce::String("Init") : presetName) + (modified ? " *" : "");
}

juce::String PresetBar::fittedDisplayText(const juce::String& presetName, bool modified,
                                          const std::function<bool(const juce::String&)>& fits)
{
    const auto whole = displayText(presetName, modified);
    if (!modified || fits(whole))
        return whole;

    // The longest start of the name that fits with the ellipsis and the marker.
    const auto name = displayText(presetName, false);
    const auto shortened = [&name](int length)
    { return name.substring(0, length).trimEnd() + juce::String::charToString(0x2026) + " *"; };
    int fitting = 1;
    int tooLong = name.length();
    while (tooLong - fitting > 1)
    {
        const int middle = (fitting + tooLong) / 2;
        (fits(shortened(middle)) ? fitting : tooLong) = middle;
    }
    return shortened(fitting);
}

juce::String PresetBar::presetLoadErrorText(const juce::File& file)
{
    if (file == juce::File())
        return "The preset file is missing or unreadable.";
    return "The preset file is missing or unreadable:\n" + file.getFullPathName();
}

void PresetBar::fillPresetMenu()
{
    const int rememberedId = selector.getSelectedId();
    const auto lastChosenFile =
        lastChosenId >= firstUserId ? userPresetFileOf(lastChosenId - firstUserId) : juce::File();
    selector.clear(juce::dontSendNotification);
    items.clear();

    selector.addSectionHeading("FACTORY");
    for (int row = 0; row < processor.getNumFactoryPresets(); ++row)
        if (const auto name = processor.getFactoryPresetName(row); name.isNotEmpty())
        {
            selector.addItem(name, row + firstFactoryId);
            items.push_back({row + firstFactoryId, name});
        }

    userPresets = listUserPresetFiles();
    if (!userPresets.empty())
    {
        juce::StringArray names;
        names.ensureStorageAllocated(static_cast<int>(userPresets.size()));
        for (int j = 0; j < static_cast<int>(userPresets.size()); ++j)
        {
            names.add(userPresets[static_cast<size_t>(j)].name);
            items.push_back({firstUserId + j, names[j]});
        }
        selector.addSeparator();
        selector.addSectionHeading("USER");
        // In one go: addItem looks for a duplicate id in a debug build, a walk for every item.
        selector.addItemList(names, firstUserId);
    }

    if (lastChosenFile != juce::File())
    {
        const auto listed =
            std::find_if(userPresets.begin(), userPresets.end(),
                         [&](const ListedFile& f) { return f.file == lastChosenFile; });
        lastChosenId = listed == userPresets.end()
                           ? 0
                           : firstUserId + static_cast<int>(listed - userPresets.begin());
    }

    // By number: after the user list changed it may name another preset, so callers outside the
    // constructor refresh the display (or select the right item) right after.
    if (rememberedId > 0)
        selector.setSelectedId(rememberedId, juce::dontSendNotification);
}

juce::File PresetBar::userPresetFileOf(int j) const
{
    return j >= 0 && j < static_cast<int>(userPresets.size())
               ? userPresets[static_cast<size_t>(j)].file
               : juce::File();
}

int PresetBar::userPresetIndexOf(const juce::String& name) const
{
    for (size_t j = 0; j < userPresets.size(); ++j)
        if (userPresets[j].name == name)
            return static_cast<int>(j);
    return -1;
}

int PresetBar::itemIndexOf(int id) const
{
    const auto found =
        std::find_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

int PresetBar::itemIndexPastFailed(int delta) const
{
    const auto firstUser = static_cast<int>(items.size() - userPresets.size());
    const auto listed =
        std::find_if(userPresets.begin(), userPresets.end(),
                     [this](const ListedFile& preset) { return preset.file == failedPreset; });
    if (listed != userPresets.end())
        return firstUser + static_cast<int>(listed - userPresets.begin()) + delta;

    // Gone from the list since: between the neighbours it had, in the listing's order.
    const auto name = failedPreset.getFileNameWithoutExtension();
    const auto after = std::partition_point(userPresets.begin(), userPresets.end(),
                                            [&name](const ListedFile& preset)
                                            { return isListedBefore(preset.name, name); });
    return firstUser + static_cast<int>(after - userPresets.begin()) - (delta > 0 ? 0 : 1);
}

void PresetBar::refreshPresetDisplay()
{
    const auto name = processor.getPresetName();
    const bool modified = processor.isModified();
    const auto text = displayText(name, modified);
    const auto key = processor.getPresetBrowserKey();
    if (text == shownText && key == shownKey)
        return; // every 50 ms: nothing to walk and no path to build
    if (key != shownKey)
        failedPreset = juce::File(); // another preset: the arrows step from it
    shownText = text;
    shownKey = key;

    // The first item of the plain name whose key fits: a user preset named like a factory one is
    // told apart by the key, and a state without a key takes the factory item, which comes first.
    int matchingId = 0;
    for (const auto& item : items)
    {
        if (item.name != name)
            continue;
        const auto itemKey = item.id < firstUserId
                                 ? factoryPresetKey(name)
                                 : userPresetKey(userPresetFileOf(item.id - firstUserId));
        if (key.isEmpty() || key == itemKey)
        {
            matchingId = item.id;
            break;
        }
    }

    if (matchingId > 0)
        lastChosenId = matchingId;

    // A text with " *" names no item, so no item is selected while the sound is modified. A text
    // that some item has exactly ("Init" without a key) selects that item, without loading it.
    if (matchingId > 0 && !modified)
        selector.setSelectedId(matchingId, juce::dontSendNotification);
    else
        selector.setText(fittedDisplayText(name, modified,
                                           [this](const juce::String& shown)
                                           { return selector.showsWhole(shown); }),
                         juce::dontSendNotification);
}

void PresetBar::loadChosenPreset()
{
    const int id = selector.getSelectedId();
    if (id <= 0)
        return; // the shown text names no item
    lastChosenId = id;

    if (id >= firstUserId)
    {
        const auto file = userPresetFileOf(id - firstUserId);
        if (file == juce::File() || !processor.loadUserPreset(file))
        {
            shownText = {};
            refreshPresetDisplay(); // back to the preset that is still loaded
            failedPreset = file;    // but the next step goes on from here
            messageBoxes.showWarning("Preset not loaded", presetLoadErrorText(file), this);
            return;
        }
    }
    else
    {
        processor.loadFactoryPreset(id - firstFactoryId);
    }
    failedPreset = juce::File();

    if (onPresetLoaded)
        onPresetLoaded();
    refreshPresetDisplay();
}

void PresetBar::stepPreset(int delta)
{
    const auto n = static_cast<int>(items.size());
    if (n == 0)
        return;

    // Past a preset that failed to load; else from the item shown, or the one last chosen.
    int target = 0;
    if (failedPreset != juce::File())
    {
        target = itemIndexPastFailed(delta);
    }
    else
    {
        const int shown = selector.getSelectedId();
        if (const int from = itemIndexOf(shown > 0 ? shown : lastChosenId); from >= 0)
            target = from + delta;
    }
    target = (target % n + n) % n; // wraps both ways

    // Posted: the load runs from the selector's change notification, as a choice in its list.
    selector.setSelectedId(items[static_cast<size_t>(target)].id, juce::sendNotificationAsync);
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

    // The shown text is fitted to the selector's width: once more at the new one.
    shownText = {};
    refreshPresetDisplay();
}
} // namespace quill
