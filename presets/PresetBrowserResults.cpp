// The preset browser's result list: building the rows and the list model. For now every entry is
// listed, factory entries then user entries under their headings, in library order; rows show
// their names.

#include "presets/PresetBrowser.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "presets/PresetBrowserLayout.h"

namespace quill
{
void PresetBrowser::rebuildResults()
{
    const auto* selected = selectedPreset();
    const juce::String reselectKey = selected != nullptr ? selected->key : currentKey;

    results.clear();
    for (const bool factory : {true, false})
    {
        bool headed = false;
        for (size_t i = 0; i < presets.size(); ++i)
        {
            if ((presets[i].factoryIndex >= 0) != factory)
                continue;
            if (!headed)
                results.push_back({-1, factory ? "FACTORY" : "USER"});
            headed = true;
            results.push_back({static_cast<int>(i), {}});
        }
    }

    // The list reports every selection change; these are the rebuild's own.
    rebuilding = true;
    resultList.deselectAllRows();
    resultList.updateContent();
    int target = -1;
    for (int row = 0; row < static_cast<int>(results.size()); ++row)
    {
        if (!isEntryRow(row))
            continue;
        if (target < 0)
            target = row;
        if (presets[static_cast<size_t>(results[static_cast<size_t>(row)].presetIndex)].key ==
            reselectKey)
        {
            target = row;
            break;
        }
    }
    if (target >= 0)
        selectResultRow(target);
    rebuilding = false;

    statusText.clear();
    updateDetails();
    updateCounts();

    const bool searching = searchField.getText().isNotEmpty();
    clearButton.setEnabled(searching);
    resetButton.setEnabled(searching || packFilter.isNotEmpty() ||
                           myPresetsButton.getToggleState() || favoritesButton.getToggleState() ||
                           intensityBox.getSelectedId() > 1 || latencyBox.getSelectedId() > 1);
    repaint();
}

void PresetBrowser::updateCounts()
{
    int favorites = 0;
    int users = 0;
    for (const auto& entry : presets)
    {
        favorites += entry.favorite ? 1 : 0;
        users += entry.factoryIndex < 0 ? 1 : 0;
    }
    allButton.count = static_cast<int>(presets.size());
    favoritesButton.count = favorites;
    myPresetsButton.count = users;
    allButton.setToggleState(packFilter.isEmpty() && !myPresetsButton.getToggleState() &&
                                 !favoritesButton.getToggleState(),
                             juce::dontSendNotification);

    for (const auto& button : packButtons)
    {
        const auto packName = button->getButtonText();
        button->count =
            static_cast<int>(std::count_if(presets.begin(), presets.end(),
                                           [&packName](const BrowserPreset& e)
                                           { return e.factoryIndex >= 0 && e.pack == packName; }));
        button->setToggleState(packFilter == packName, juce::dontSendNotification);
        button->repaint();
    }
    allButton.repaint();
    favoritesButton.repaint();
    myPresetsButton.repaint();
}

int PresetBrowser::getNumRows()
{
    return static_cast<int>(results.size());
}

void PresetBrowser::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                     bool selected)
{
    if (row < 0 || row >= static_cast<int>(results.size()))
        return;

    const auto& result = results[static_cast<size_t>(row)];
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (result.presetIndex < 0)
    {
        g.setColour(palette::textMuted);
        drawTrackedText(g, result.heading, {24.0f, 0.0f, w - 48.0f, h}, TextStyle{8.0f, 2.0f},
                        juce::Justification::centredLeft);
        return;
    }

    if (selected)
    {
        g.setColour(palette::field);
        g.fillRoundedRectangle(4.0f, 1.0f, w - 8.0f, h - 2.0f, 3.0f);
        g.setColour(palette::hot.withAlpha(static_cast<juce::uint8>(0xd1)));
        g.fillRoundedRectangle(5.0f, 12.0f, 2.0f, h - 24.0f, 1.0f);
    }
    const auto& entry = presets[static_cast<size_t>(result.presetIndex)];
    const auto name = rowLayout(width).name;
    g.setColour(palette::textPrimary);
    g.setFont(fonts::regular(12.0f));
    g.drawText(entry.name, name.getX(), 5, name.getWidth(), 20, juce::Justification::centredLeft,
               true);
}

juce::String PresetBrowser::getNameForRow(int row)
{
    if (row < 0 || row >= static_cast<int>(results.size()))
        return {};
    const auto& result = results[static_cast<size_t>(row)];
    return result.presetIndex < 0 ? result.heading
                                  : presets[static_cast<size_t>(result.presetIndex)].name;
}

juce::String PresetBrowser::getTooltipForRow(int)
{
    return {};
}

void PresetBrowser::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    const auto star = rowLayout(resultList.getViewport()->getViewWidth()).star;
    if (event.x >= star.getX())
        toggleFavorite(row);
    else
        loadResult(row);
}

void PresetBrowser::selectedRowsChanged(int lastRowSelected)
{
    if (rebuilding)
        return;

    // A heading hands the selection on to the first entry after it.
    const int n = static_cast<int>(results.size());
    if (lastRowSelected >= 0 && lastRowSelected < n && !isEntryRow(lastRowSelected))
    {
        int position = selectedRow();
        for (int i = 0; i < n; ++i)
        {
            position = (position + 1) % n;
            if (isEntryRow(position))
            {
                selectResultRow(position);
                return;
            }
        }
        return;
    }

    statusText.clear();
    updateDetails();
    repaint(rightPanel);
}

void PresetBrowser::returnKeyPressed(int row)
{
    loadResult(row);
}
} // namespace quill
