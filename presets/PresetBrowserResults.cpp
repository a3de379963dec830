// The preset browser's result list: which entries the search and filters let through, in which
// order, under which headings, and the list model that paints, names and answers the rows.

#include "presets/PresetBrowser.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "presets/BankTable.h"
#include "presets/BrowserTexts.h"
#include "presets/LibraryButtons.h"
#include "presets/PresetBrowserLayout.h"

#include <algorithm>

namespace quill
{
namespace
{
// The sort box's ids; 2 is Name A-Z, the name rule that the other two end in.
constexpr int sortPackOrder = 1;
constexpr int sortIntensity = 3;
constexpr int sortLatency = 4;

// A negative factoryIndex marks a user entry; the grouping, the bank filter and the counts all
// rest on this test.
bool isFactory(const BrowserPreset& entry)
{
    return entry.factoryIndex >= 0;
}
} // namespace

// The filters combine with AND, so the first one that fails rejects the entry.
bool PresetBrowser::passesFilters(size_t entryIndex, const juce::StringArray& lowerTokens) const
{
    const auto& entry = presets[entryIndex];
    const bool factory = isFactory(entry);
    if (favoritesButton.getToggleState() && !entry.favorite)
        return false;
    if (myPresetsButton.getToggleState() && factory)
        return false;
    // A user entry never passes a bank filter, even if its pack text equals the bank's name.
    if (packFilter.isNotEmpty() && (!factory || entry.pack != packFilter))
        return false;
    // Box ids up to 1 filter nothing; higher ids are the wanted level plus 2, so id 3 lets through
    // intensity 1 only. An entry without a valid preview fails every level.
    if (const int id = intensityBox.getSelectedId();
        id > 1 && (!entry.preview.valid || entry.preview.intensity != id - 2))
        return false;
    // The wanted class is at least 0 here, so an entry with a negative latency class is dropped by
    // every choice.
    if (const int id = latencyBox.getSelectedId(); id > 1 && latencyClass(entry.preview) != id - 2)
        return false;

    const auto& text = searchTexts[entryIndex];
    // Each word may match anywhere in the text, in any order. With no words the test is true, so
    // an empty search lets everything through. The comparison is case-sensitive, which is why both
    // sides must already be lower case.
    return std::all_of(lowerTokens.begin(), lowerTokens.end(),
                       [&text](const juce::String& token) { return text.contains(token); });
}

// A strict order, as std::stable_sort requires: equal entries return false both ways and so keep
// their library order.
bool PresetBrowser::resultLess(int a, int b) const
{
    const auto& ea = presets[static_cast<size_t>(a)];
    const auto& eb = presets[static_cast<size_t>(b)];
    const int sort = sortBox.getSelectedId();
    if (sort == sortLatency)
    {
        // Entries without a latency class go last. Two of them skip the millisecond comparison and
        // are ordered by name.
        const bool ka = latencyClass(ea.preview) >= 0;
        const bool kb = latencyClass(eb.preview) >= 0;
        if (ka != kb)
            return ka;
        if (ka && ea.preview.latencyMs != eb.preview.latencyMs)
            return ea.preview.latencyMs < eb.preview.latencyMs;
    }
    else if (sort == sortIntensity)
    {
        if (ea.preview.valid != eb.preview.valid)
            return ea.preview.valid;
        if (ea.preview.intensity != eb.preview.intensity)
            return ea.preview.intensity < eb.preview.intensity;
    }
    return ea.name.compareIgnoreCase(eb.name) < 0;
}

void PresetBrowser::rebuildResults()
{
    // Must be read before results is cleared, because the list's selected row number has a meaning
    // only against the old rows. Without a selection, the loaded preset's key is used.
    const auto* selected = selectedPreset();
    const juce::String reselectKey = selected != nullptr ? selected->key : currentKey;

    if (searchTexts.size() != presets.size())
    {
        searchTexts.clear();
        searchTexts.reserve(presets.size());
        for (const auto& entry : presets)
            searchTexts.push_back(searchedText(entry).toLowerCase());
    }

    auto tokens = searchTokens(searchField.getText());
    for (auto& token : tokens)
        token = token.toLowerCase();

    results.clear();
    std::vector<int> matches;
    matches.reserve(presets.size());
    const int sort = sortBox.getSelectedId();
    // Factory entries come first under every sort, since each group is filtered and sorted on its
    // own.
    for (const bool factory : {true, false})
    {
        matches.clear();
        for (size_t i = 0; i < presets.size(); ++i)
            if (isFactory(presets[i]) == factory && passesFilters(i, tokens))
                matches.push_back(static_cast<int>(i));
        // A group without matches gets no heading, so every heading is followed by at least one
        // entry. selectedRowsChanged relies on this when it looks for the entry below.
        if (matches.empty())
            continue;

        // In pack order the user group is left as the library has it, and factory entries of one
        // bank keep their library order because the sort is stable.
        if (sort != sortPackOrder)
            std::stable_sort(matches.begin(), matches.end(),
                             [this](int a, int b) { return resultLess(a, b); });
        else if (factory)
            std::stable_sort(matches.begin(), matches.end(),
                             [this](int a, int b)
                             {
                                 return packOrderLess(presets[static_cast<size_t>(a)].pack,
                                                      presets[static_cast<size_t>(b)].pack);
                             });

        results.push_back({-1, factory ? "FACTORY" : "USER"});
        for (const int index : matches)
            results.push_back({index, {}});
    }

    // The list reports every selection change; these are the rebuild's own.
    rebuilding = true;
    // The old selection is dropped before the list reads the new rows, as the same row number may
    // now show another entry or a heading.
    resultList.deselectAllRows();
    resultList.updateContent();
    // The first entry row is the fallback and a matching key overrides it. With rows FACTORY, A,
    // B, USER, C and the key of C, target goes from 1 to 4. It stays -1 when nothing matched the
    // filters.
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
    // selectedRowsChanged sat out the selection changes above, so the status text and the details
    // are brought up to date here instead.
    rebuilding = false;

    statusText.clear();
    updateDetails();
    updateCounts();

    const bool searching = searchField.getText().isNotEmpty();
    clearButton.setEnabled(searching);
    // The sort box is not asked, because RESET leaves the sort alone.
    resetButton.setEnabled(searching || packFilter.isNotEmpty() ||
                           myPresetsButton.getToggleState() || favoritesButton.getToggleState() ||
                           intensityBox.getSelectedId() > 1 || latencyBox.getSelectedId() > 1);
    repaint();
}

// Counts run over the whole library and not over the results, so typing in the search field does
// not change them.
void PresetBrowser::updateCounts()
{
    int favorites = 0;
    int users = 0;
    for (const auto& entry : presets)
    {
        favorites += entry.favorite ? 1 : 0;
        users += isFactory(entry) ? 0 : 1;
    }
    allButton.count = static_cast<int>(presets.size());
    favoritesButton.count = favorites;
    myPresetsButton.count = users;
    // The All button's state is derived: it is on only when no bank, My presets or Favorites is
    // chosen.
    allButton.setToggleState(packFilter.isEmpty() && !myPresetsButton.getToggleState() &&
                                 !favoritesButton.getToggleState(),
                             juce::dontSendNotification);

    for (const auto& button : packButtons)
    {
        const auto packName = button->getButtonText();
        // The button's text doubles as the bank's key, so it must equal the pack name in the
        // entries and in packFilter.
        button->count = static_cast<int>(std::count_if(
            presets.begin(), presets.end(),
            [&packName](const BrowserPreset& e) { return isFactory(e) && e.pack == packName; }));
        button->setToggleState(packFilter == packName, juce::dontSendNotification);
        // count is a plain field, so changing it does not redraw the button by itself.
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

    const auto& entry = presets[static_cast<size_t>(result.presetIndex)];
    const auto& preview = entry.preview;
    // The loaded entry and the selected one can be different rows. The loaded one has the dot and,
    // when not selected, a fainter background; the selected one has the bar at the left.
    const bool current = entry.key == currentKey;
    if (selected || current)
    {
        g.setColour(selected ? palette::field
                             : palette::surface.withAlpha(static_cast<juce::uint8>(0x66)));
        g.fillRoundedRectangle(4.0f, 1.0f, w - 8.0f, h - 2.0f, 3.0f);
    }
    if (selected)
    {
        g.setColour(palette::hot.withAlpha(static_cast<juce::uint8>(0xd1)));
        g.fillRoundedRectangle(5.0f, 12.0f, 2.0f, h - 24.0f, 1.0f);
    }
    if (current)
    {
        g.setColour(palette::hot);
        g.fillEllipse(13.0f, h * 0.5f - 2.0f, 4.0f, 4.0f);
    }

    // listBoxItemClicked finds the star through the same rowLayout, so what is painted and what is
    // clicked stay in step.
    const auto columns = rowLayout(width);
    const auto left = juce::Justification::centredLeft;
    const auto& name = columns.name;
    g.setColour(palette::textPrimary);
    g.setFont(selected || current ? fonts::semiBold(12.0f) : fonts::regular(12.0f));
    g.drawText(entry.name, name.getX(), 5, name.getWidth(), 20, left, true);

    g.setColour(palette::textDim);
    g.setFont(fonts::regular(10.0f));
    g.drawText(isFactory(entry) ? entry.pack : juce::String("My presets"), name.getX(), 25,
               name.getWidth(), 15, left, true);

    g.setFont(fonts::regular(11.0f));
    g.drawText(preview.valid ? preview.cycleLabel : juce::String("--"), columns.cycle, left, true);

    const auto& latency = columns.latency;
    g.setColour(palette::textPrimary);
    g.drawText(latencyClassName(preview), latency.getX(), 5, latency.getWidth(), 20, left, true);
    g.setColour(palette::textDim);
    g.setFont(fonts::regular(10.0f));
    g.drawText(latencyText(preview), latency.getX(), 25, latency.getWidth(), 15, left, true);

    paintPortrait(g, columns.motion.toFloat(), preview, 1.15f);

    const auto& star = columns.star;
    // The star is placed by the middle of its column: in a row 603 wide the column starts at 565,
    // which gives x 578 and y 23.
    const auto glyph = starPath(static_cast<float>(star.getX() + star.getWidth() / 2),
                                static_cast<float>(star.getY() + star.getHeight() / 2));
    if (entry.favorite)
    {
        g.setColour(palette::hot.withAlpha(static_cast<juce::uint8>(0xd9)));
        g.fillPath(glyph);
    }
    else
    {
        g.setColour(palette::textMuted);
        g.strokePath(glyph, juce::PathStrokeType(1.0f));
    }
}

// Headings answer with their own text, so assistive technology can announce them too.
juce::String PresetBrowser::getNameForRow(int row)
{
    if (row < 0 || row >= static_cast<int>(results.size()))
        return {};
    const auto& result = results[static_cast<size_t>(row)];
    return result.presetIndex < 0 ? result.heading
                                  : resultRowName(presets[static_cast<size_t>(result.presetIndex)]);
}

juce::String PresetBrowser::getTooltipForRow(int row)
{
    if (!isEntryRow(row))
        return {};
    return resultRowTooltip(
        presets[static_cast<size_t>(results[static_cast<size_t>(row)].presetIndex)]);
}

// The star's column is worked out from the viewport's visible width, which leaves out the scroll
// bar as the painted rows do.
void PresetBrowser::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    // The list has selected the row already (a heading hands it on to the entry below).
    const auto star = rowLayout(resultList.getViewport()->getViewWidth()).star;
    // Everything from the star's left edge to the row's end counts as the star, including the 12
    // px margin.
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
    // The search starts after the selected row, wraps at the end and takes at most n steps.
    // Selecting the entry calls this method again with an entry row, and that call refreshes the
    // details, hence the early return.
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

    // A message about the last load or favorite does not outlive a change of selection. A lost
    // selection (-1) comes through here too and refreshes the details and the portrait column.
    statusText.clear();
    updateDetails();
    repaint(rightPanel);
}

// Return always loads, whereas a click may land on the star.
void PresetBrowser::returnKeyPressed(int row)
{
    loadResult(row);
}
} // namespace quill
