/*
 * Shows the preset library as a full-size panel: a searchable, filterable result list between a
 * column of factory banks and a portrait panel for the selected preset. The presets vector holds
 * the entries, and results holds the list's rows, which point into presets by index or, with a
 * negative index, carry no preset. Search, collection, bank and filter controls set their own
 * state and then call rebuildResults(). Keys and buttons move the selection or pass the selected
 * entry to onLoadPreset. The constructor must create every control before the first rebuild and
 * the first layout, and callbacks that may delete the browser run through run().
 */
#include "presets/PresetBrowser.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "presets/BankTable.h"
#include "presets/BrowserTexts.h"
#include "presets/FavoritesFile.h"
#include "presets/PortraitPanel.h"
#include "presets/PresetBrowserLayout.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr const char* familyProperty = "family"; // a bank button's family, read by the layout

// A control's component name doubles as its accessible title.
void name(juce::Component& component, const juce::String& text)
{
    component.setName(text);
    component.setTitle(text);
}

// A tooltip doubles as the accessible description.
template <typename Control> void tip(Control& control, const juce::String& text)
{
    control.setTooltip(text);
    control.setDescription(text);
}

// Copies the callback before running it: the callee may delete the browser, and with it the
// std::function that is running.
template <typename Callback, typename... Args> auto run(const Callback& callback, Args&&... args)
{
    const auto copy = callback;
    // Only the callback is copied. The arguments are forwarded as they came, so the entry that
    // loadResult() passes still lies in the browser's own presets and lives no longer than the
    // browser does.
    return copy(std::forward<Args>(args)...);
}

// Plain keys are told apart from shortcuts here: Alt+Left fails this test, so the unmodified
// branches of keyPressed() leave it alone.
bool noModifiers(const juce::ModifierKeys& m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isAltDown();
}

// The key code is folded to upper case before it is compared, so a code for 'f' and one for 'F'
// both match 'F'. The caller passes the letter in upper case.
bool isLetter(const juce::KeyPress& key, char upper)
{
    return juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode())) ==
           static_cast<juce::juce_wchar>(upper);
}

// The frame: the header band, the side columns' grounds and rules, the brand and the left
// column's captions with the number of banks.
void paintFrame(juce::Graphics& g, int w, int h, juce::Rectangle<int> leftPanel,
                juce::Rectangle<int> rightPanel, int bankCount)
{
    // Fills the whole area first, which the setOpaque(true) in the constructor relies on: nothing
    // behind the browser is drawn for it.
    g.fillAll(palette::panel);
    g.setGradientFill(
        juce::ColourGradient(palette::surface, 0.0f, 0.0f, palette::panel, 0.0f, 76.0f, false));
    g.fillRect(0, 0, w, 76);

    // The side grounds go on before the rules, so that the one-pixel lines drawn next stay at full
    // strength where they touch a panel.
    g.setColour(palette::background.withAlpha(static_cast<juce::uint8>(0x99)));
    g.fillRect(leftPanel);
    g.fillRect(rightPanel);

    g.setColour(palette::outline);
    g.fillRect(0, 75, w, 1);
    g.fillRect(0, h - 34, w, 1);
    // The side rules run from the header band at 76 to the footer rule 34 above the bottom: at a
    // height of 504 that is 504 - 34 - 76 = 394 pixels. Below a height of 110 the difference turns
    // negative, and the max makes it 0.
    g.fillRect(leftPanel.getRight(), 76, 1, std::max(0, h - 34 - 76));
    g.fillRect(rightPanel.getX(), 76, 1, std::max(0, h - 34 - 76));

    // The brand and the column captions.
    const TextStyle caption{8.0f, 2.0f, false};
    g.setColour(palette::textPrimary);
    drawTrackedText(g, "QUILLSTREAM", {22.0f, 19.0f, 180.0f, 23.0f}, TextStyle{12.0f, 1.8f, true},
                    juce::Justification::centredLeft);
    g.setColour(palette::hot.withAlpha(static_cast<juce::uint8>(0xd9)));
    g.fillEllipse(23.0f, 49.0f, 3.0f, 3.0f);
    g.setColour(palette::textDim);
    drawTrackedText(g, "PRESET LIBRARY", {33.0f, 43.0f, 166.0f, 16.0f}, caption,
                    juce::Justification::centredLeft);
    g.setColour(palette::textMuted);
    drawTrackedText(g, "COLLECTION", {24.0f, 87.0f, 160.0f, 18.0f}, caption,
                    juce::Justification::centredLeft);
    drawTrackedText(g, "FACTORY BANKS", {24.0f, 232.0f, 142.0f, 18.0f}, caption,
                    juce::Justification::centredLeft);
    g.setFont(fonts::regular(10.0f));
    g.drawText(juce::String(bankCount), 172, 232, 16, 18, juce::Justification::centredRight, false);
}

// What the list's area shows when no entry passes the filters.
void paintNoMatches(juce::Graphics& g, juce::Rectangle<int> listArea, const CollectionView& view)
{
    auto box = listArea.reduced(20); // never below 0 wide or high
    g.setColour(palette::textPrimary);
    g.setFont(fonts::semiBold(14.0f));
    g.drawText("No matching presets", box.removeFromTop(std::min(32, box.getHeight())),
               juce::Justification::centred, true);
    g.setColour(palette::textDim);
    g.setFont(fonts::regular(12.0f));
    g.drawFittedText(emptyResultHint(view), box.removeFromTop(std::min(48, box.getHeight())),
                     juce::Justification::centred, 3);
}
} // namespace

// Takes over the entries, then builds the controls from them. addBankList() reads presets, so the
// entries must be in place before it runs. The favorites are applied before the first rebuild, so
// that the rows are built from entries that already carry their marks.
PresetBrowser::PresetBrowser(std::vector<BrowserPreset> entries, juce::File favorites,
                             juce::String current)
    : presets(std::move(entries)), favoritesFile(std::move(favorites)),
      currentKey(std::move(current))
{
    name(*this, "Preset browser");
    setOpaque(true);
    setWantsKeyboardFocus(true);
    // Keeps Tab moving among the browser's own controls instead of wandering to the editor's
    // controls underneath.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);

    // The children, added in this order.
    addSearchField();
    addCollections();
    addBankList();
    addFilters();
    addEntryButtons();
    addResultList();

    loadFavorites();
    rebuildResults();
    // The first size calls resized() at once, which places every control and finds a bank's
    // heading and button by index. It therefore comes after all the add functions.
    setSize(1100, 504);
}

void PresetBrowser::addSearchField()
{
    name(searchField, "Search presets");
    searchField.setTextToShowWhenEmpty("Search instruments, grooves, names...", palette::textDim);
    searchField.setFont(fonts::regular(12.0f));
    searchField.setIndents(12, 9);
    searchField.setColour(juce::TextEditor::backgroundColourId, palette::background);
    searchField.setColour(juce::TextEditor::textColourId, palette::textPrimary);
    searchField.setColour(juce::TextEditor::outlineColourId, palette::outline);
    searchField.setColour(juce::TextEditor::focusedOutlineColourId,
                          palette::hot.withAlpha(static_cast<juce::uint8>(0x99)));
    // JUCE posts these three as messages; the field dies with the browser, and its messages
    // with it.
    searchField.onTextChange = [this] { rebuildResults(); };
    searchField.onReturnKey = [this] { loadResult(selectedRow()); };
    searchField.onEscapeKey = [this]
    {
        if (onClose)
            run(onClose);
    };
    // JUCE offers a key to a component's listeners before the component itself. Up, Down, Enter
    // and the shortcuts thus work while the user types, and whatever keyPressed() declines goes on
    // to the text field.
    searchField.addKeyListener(this);
    addAndMakeVisible(searchField);

    name(clearButton, "Clear preset search");
    tip(clearButton, "Clear search");
    clearButton.onClick = [this] { clearSearch(); };
    addAndMakeVisible(clearButton);
}

void PresetBrowser::addCollections()
{
    addAndMakeVisible(allButton);
    addAndMakeVisible(favoritesButton);
    addAndMakeVisible(myPresetsButton);
    allButton.onClick = [this] { showAll(); };
    // The button flips its own state before onClick runs, so the rebuild already sees the new
    // value. The other two collection buttons have their state set by the functions they call.
    favoritesButton.setClickingTogglesState(true);
    tip(favoritesButton, "Show favorite presets; combine with a pack or search");
    favoritesButton.onClick = [this] { rebuildResults(); };
    myPresetsButton.onClick = [this] { showMyPresets(); };

    name(packViewport, "Factory banks");
    // The false leaves ownership with the browser: packList is a member, and the viewport must not
    // delete it.
    packViewport.setViewedComponent(&packList, false);
    packViewport.setScrollBarsShown(true, false, false, false);
    packViewport.setScrollBarThickness(5);
    addAndMakeVisible(packViewport);
}

void PresetBrowser::addBankList()
{
    // The banks of the factory entries in pack order, each under its family's heading, with the
    // strip of its presets' portraits.
    juce::StringArray packNames;
    // The first pass collects the bank names and completes the strips. Only then does the second
    // pass hand out the addresses of strips to the buttons. User presets, whose factoryIndex is
    // negative, add neither a bank nor a portrait.
    for (const auto& entry : presets)
    {
        if (entry.factoryIndex < 0)
            continue;
        packNames.addIfNotAlreadyThere(entry.pack);
        if (entry.preview.valid)
            addPortraitToStrip(packStrips[entry.pack], entry.preview.portrait);
    }
    juce::String lastFamily;
    for (const auto& packName : sortedByPackOrder(packNames))
    {
        const auto& bank = bankByName(packName);
        // A heading is added whenever the family differs from that of the bank before: families A,
        // A, B give headings above the first and third button. This relies on the pack order
        // keeping a family's banks together; a family that came back later would get a second
        // heading.
        if (bank.family != lastFamily)
        {
            lastFamily = bank.family;
            auto heading = std::make_unique<PackHeading>(bank.family);
            packList.addAndMakeVisible(*heading);
            packHeadings.push_back(std::move(heading));
        }
        auto button = std::make_unique<LibraryButton>(packName);
        const auto strip = packStrips.find(packName);
        // The button keeps a pointer to the strip, not a copy, so the entry in packStrips must
        // stay in place for as long as the button lives. A bank without a valid preview leaves the
        // pointer as it was.
        if (strip != packStrips.end() && !strip->second.empty())
            button->portraits = &strip->second;
        button->colour = bank.colour;
        name(*button, "Pack: " + packName);
        tip(*button, bank.blurb);
        button->getProperties().set(familyProperty, bank.family);
        // The name is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        button->onClick = [this, packName] { showPack(packName); };
        packList.addAndMakeVisible(*button);
        packButtons.push_back(std::move(button));
    }
}

void PresetBrowser::addFilters()
{
    name(intensityBox, "Filter intensity");
    intensityBox.addItem("All intensities", 1);
    // Id 1 is "All intensities", so the name at index i gets id i + 2: the first name is 2, the
    // second 3. JUCE keeps id 0 for "nothing selected", so it can't be used for an item.
    for (int i = 0; i < static_cast<int>(intensityNames.size()); ++i)
        intensityBox.addItem(juce::String(intensityNames[static_cast<size_t>(i)]).toLowerCase(),
                             i + 2);
    intensityBox.setSelectedId(1, juce::dontSendNotification);
    intensityBox.onChange = [this] { rebuildResults(); };
    tip(intensityBox, "Filter by amount of tempo movement");
    addAndMakeVisible(intensityBox);

    name(latencyBox, "Filter latency");
    // Ids count up from 1 in the order of the list: "All latencies" is 1, "None" 2 and "Very High"
    // 6. Code that reads the selected id depends on this order, and the sort box below is numbered
    // the same way.
    latencyBox.addItemList({"All latencies", "None", "Low", "Mid", "High", "Very High"}, 1);
    latencyBox.setSelectedId(1, juce::dontSendNotification);
    latencyBox.onChange = [this] { rebuildResults(); };
    tip(latencyBox, latencyExplanation);
    addAndMakeVisible(latencyBox);

    name(sortBox, "Sort presets");
    sortBox.addItemList({"Pack order", "Name A-Z", "Intensity", "Latency"}, 1);
    tip(sortBox, "Latency orders None, Low, Mid, High, Very High, then unknown, with shorter "
                 "delays first within each category.");
    sortBox.setSelectedId(1, juce::dontSendNotification);
    sortBox.onChange = [this] { rebuildResults(); };
    addAndMakeVisible(sortBox);

    name(resetButton, "Reset preset filters");
    tip(resetButton, "Clear search and filters, and show every preset. Keeps your chosen sort "
                     "order.");
    resetButton.onClick = [this] { resetFilters(); };
    addAndMakeVisible(resetButton);
}

void PresetBrowser::addEntryButtons()
{
    name(favoriteButton, "Favorite selected preset");
    // Toggleable, but a click does not flip it. updateDetails() sets the state from the selected
    // preset, so a save that fails leaves the button showing the mark the preset really has.
    favoriteButton.setToggleable(true);
    favoriteButton.onClick = [this] { toggleFavorite(selectedRow()); };
    addAndMakeVisible(favoriteButton);

    tip(backButton, "Return to the plugin (Esc)");
    backButton.onClick = [this]
    {
        if (onClose)
            run(onClose);
    };
    addAndMakeVisible(backButton);

    loadButton.onClick = [this] { loadResult(selectedRow()); };
    tip(loadButton, "Load the selected preset (Enter). The browser stays open for auditioning.");
    name(previousButton, "Load previous preset");
    tip(previousButton, "Load the previous result (Alt+Left). Up / Down select without loading.");
    previousButton.onClick = [this] { auditionStep(-1); };
    name(nextButton, "Load next preset");
    tip(nextButton, "Load the next result (Alt+Right). Up / Down select without loading.");
    nextButton.onClick = [this] { auditionStep(1); };
    addAndMakeVisible(loadButton);
    addAndMakeVisible(previousButton);
    addAndMakeVisible(nextButton);
}

void PresetBrowser::addResultList()
{
    resultList.setRowHeight(resultRowHeight);
    resultList.setMultipleSelectionEnabled(false);
    // Hovering must not move the selection, since the portrait panel, the load button and the
    // favorite button all follow it.
    resultList.setMouseMoveSelectsRows(false);
    resultList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    resultList.setOutlineThickness(0);
    resultList.getViewport()->setScrollBarThickness(5);
    // The listener sees the arrow and paging keys before the list box does, so the list's own
    // handling, which knows nothing of rows without a preset, does not get them.
    resultList.addKeyListener(this);
    addAndMakeVisible(resultList);

    detailsLabel.setFont(fonts::regular(10.0f));
    detailsLabel.setColour(juce::Label::textColourId, palette::textDim);
    addAndMakeVisible(detailsLabel);
}

// Cuts the links between the members and this object while all of them still exist. The viewport
// points at packList without owning it, and the list and the search field hold this browser as a
// key listener.
PresetBrowser::~PresetBrowser()
{
    packViewport.setViewedComponent(nullptr, false);
    if (resultList.getModel() != nullptr)
        resultList.setModel(nullptr);
    searchField.removeKeyListener(this);
    resultList.removeKeyListener(this);
}

// Selection -------------------------------------------------------------------------------------

int PresetBrowser::selectedRow() const
{
    return resultList.getSelectedRow();
}

// The one test for a row that can be selected, loaded or marked. It turns down -1, which the list
// returns when nothing is selected, rows past the end, and rows without a preset, so callers can
// pass selectedRow() unchecked.
bool PresetBrowser::isEntryRow(int row) const
{
    return row >= 0 && row < static_cast<int>(results.size()) &&
           results[static_cast<size_t>(row)].presetIndex >= 0;
}

void PresetBrowser::selectResultRow(int row)
{
    // The false lets the list scroll the row into view; the true drops the old selection first.
    resultList.selectRow(row, false, true);
}

const BrowserPreset* PresetBrowser::selectedPreset() const
{
    return presetAt(selectedRow());
}

// Goes from row to entry through results, since sorting and filtering make the two orders differ.
// The pointer leads into presets, so use it at once and don't keep it. Null means that the row
// holds no preset.
const BrowserPreset* PresetBrowser::presetAt(int row) const
{
    if (!isEntryRow(row))
        return nullptr;
    return &presets[static_cast<size_t>(results[static_cast<size_t>(row)].presetIndex)];
}

void PresetBrowser::selectRelative(int delta)
{
    const int n = static_cast<int>(results.size());
    const int selected = selectedRow();
    // Without a selection the start is chosen so that the first step lands on an end of the list.
    // With 5 rows, +1 goes from -1 to row 0, and -1 goes from 0 to (-1 % 5 + 5) % 5 = row 4.
    int position = selected >= 0 ? selected : (delta >= 0 ? -1 : 0);
    // At most n steps, so the search ends even when no row holds a preset; the selection then
    // stays as it is. The added n keeps the remainder from being negative, and stepping down from
    // the last row wraps to the first.
    for (int i = 0; i < n; ++i)
    {
        position = ((position + delta) % n + n) % n;
        if (isEntryRow(position))
        {
            selectResultRow(position);
            return;
        }
    }
}

// Moves first and loads second. If the load fails, the selection stays on the new row, so the next
// step goes on past that preset instead of trying it again.
void PresetBrowser::auditionStep(int delta)
{
    selectRelative(delta);
    loadResult(selectedRow());
}

void PresetBrowser::jump(int keyCode)
{
    const int last = static_cast<int>(results.size()) - 1;
    if (last < 0)
        return;

    int target = 0;
    if (keyCode == juce::KeyPress::endKey)
        target = last;
    else if (keyCode != juce::KeyPress::homeKey)
    {
        const int visibleRows =
            resultList.getViewport()->getMaximumVisibleHeight() / resultRowHeight;
        // A page is one row less than fits, so one row stays in view as a guide: with 10 visible
        // rows, Page Up from row 4 aims at 4 - 9 = -5, which the clamp turns into 0. A very low
        // list still moves by one row.
        const int step = std::max(1, visibleRows - 1);
        target = selectedRow() + (keyCode == juce::KeyPress::pageUpKey ? -step : step);
        target = std::clamp(target, 0, last);
    }
    // A target without a preset gives way to the row below it: Home on a list whose row 0 is such
    // a row selects row 1. If that one holds no preset either, or the target is the last row, the
    // selection is left alone.
    if (!isEntryRow(target) && target != last)
        ++target;
    if (isEntryRow(target))
        selectResultRow(target);
}

// Loading ---------------------------------------------------------------------------------------

void PresetBrowser::loadResult(int row)
{
    if (!isEntryRow(row))
        return;

    const auto& entry = presets[static_cast<size_t>(results[static_cast<size_t>(row)].presetIndex)];
    const juce::Component::SafePointer<PresetBrowser> self(this);
    // With no callback set, ok is false and the user sees the failure text, just as when the
    // callback refuses the preset.
    const bool ok = onLoadPreset && run(onLoadPreset, entry);
    // The callback may have deleted the browser, and entry with it. No member and no part of entry
    // may be touched before this test.
    if (self == nullptr)
        return;

    if (ok)
    {
        // Only a successful load moves currentKey, so after a failure the preset loaded before
        // still counts as the current one and keeps its "RELOAD PRESET" text.
        currentKey = entry.key;
        statusText = loadedText(entry.name);
    }
    else
    {
        statusText = loadFailedText;
    }
    resultList.repaint();
    updateDetails();
    repaint(rightPanel);
}

// Brings the status line and the entry buttons into step with the selection, statusText and
// currentKey. Call it after changing any of these; it sets text and toggle states without
// notifications, so no callback runs in return.
void PresetBrowser::updateDetails()
{
    const auto text = statusText.isNotEmpty() ? statusText : juce::String(browserHelpLine);
    detailsLabel.setText(text, juce::dontSendNotification);
    detailsLabel.setTooltip(text);

    const auto* preset = selectedPreset();
    const bool any = preset != nullptr;
    // Previous and next are disabled as well when no preset is selected, although selectRelative()
    // could start from nothing.
    for (auto* button : std::initializer_list<juce::Button*>{&loadButton, &previousButton,
                                                             &nextButton, &favoriteButton})
        button->setEnabled(any);

    loadButton.setButtonText(any && preset->key == currentKey ? "RELOAD PRESET" : "LOAD PRESET");

    const bool favorite = any && preset->favorite;
    favoriteButton.setButtonText("FAVORITE");
    favoriteButton.setToggleState(favorite, juce::dontSendNotification);
    tip(favoriteButton, favorite ? "Remove this preset from favorites (Ctrl+D)"
                                 : "Keep this preset in favorites (Ctrl+D)");

    resultList.setTooltip("Representative rate motion: faster above centre, slower below. Each "
                          "curve is scaled to reveal its shape. Intensity describes tempo "
                          "movement, not loudness.");
}

// The left column and the filters ---------------------------------------------------------------

void PresetBrowser::showAll()
{
    packFilter.clear();
    myPresetsButton.setToggleState(false, juce::dontSendNotification);
    favoritesButton.setToggleState(false, juce::dontSendNotification);
    rebuildResults();
}

// A bank and My Presets exclude each other, so this clears the one and showPack() the other. Both
// leave the favorites button as it is, which lets it narrow either of them.
void PresetBrowser::showMyPresets()
{
    packFilter.clear();
    myPresetsButton.setToggleState(true, juce::dontSendNotification);
    rebuildResults();
}

void PresetBrowser::showPack(const juce::String& packName)
{
    packFilter = packName;
    myPresetsButton.setToggleState(false, juce::dontSendNotification);
    rebuildResults();
}

void PresetBrowser::clearSearch()
{
    // Without a change message: JUCE would post one, and it would rebuild a second time later.
    searchField.setText({}, false);
    rebuildResults();
    searchField.grabKeyboardFocus();
}

void PresetBrowser::resetFilters()
{
    searchField.setText({}, false);
    packFilter.clear();
    // Every control is set back without a notification, so their callbacks stay quiet and the
    // single rebuild below sees them all at their new values. The sort box is left out on purpose,
    // as its button's tooltip promises.
    favoritesButton.setToggleState(false, juce::dontSendNotification);
    myPresetsButton.setToggleState(false, juce::dontSendNotification);
    intensityBox.setSelectedId(1, juce::dontSendNotification);
    latencyBox.setSelectedId(1, juce::dontSendNotification);
    rebuildResults();
}

// Favorites -------------------------------------------------------------------------------------

void PresetBrowser::loadFavorites()
{
    applyFavorites(presets, favoritesFile);
}

// The file is written first and the marks in memory follow it, so they change only once the save
// has succeeded. The rebuild is needed because a preset that loses its mark may no longer pass the
// favorites filter.
void PresetBrowser::toggleFavorite(int row)
{
    if (!isEntryRow(row))
        return;

    const auto& entry = presets[static_cast<size_t>(results[static_cast<size_t>(row)].presetIndex)];
    if (const auto outcome = toggleFavoriteKey(favoritesFile, entry.key);
        outcome == FavoritesSave::saved)
    {
        loadFavorites();
        rebuildResults();
    }
    else
    {
        statusText = favoritesSaveText(outcome);
        updateDetails();
    }
}

// Keys ------------------------------------------------------------------------------------------

bool PresetBrowser::keyPressed(const juce::KeyPress& key)
{
    // Names the browser itself as the origin, so Home, End and the paging keys work when it has
    // the focus.
    return keyPressed(key, this);
}

bool PresetBrowser::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    const auto modifiers = key.getModifiers();
    const bool plain = noModifiers(modifiers);
    const int code = key.getKeyCode();

    if (modifiers.isAltDown() &&
        (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey))
    {
        auditionStep(code == juce::KeyPress::leftKey ? -1 : 1);
        return true;
    }
    if (plain && (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey))
    {
        selectRelative(code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    // In the search field these keys belong to the text cursor, so they are declined there and
    // reach the field.
    if (plain && originatingComponent != &searchField &&
        (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey ||
         code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey))
    {
        jump(code);
        return true;
    }
    // Enter is used up even when no preset is selected; loadResult() then does nothing.
    if (plain && code == juce::KeyPress::returnKey)
    {
        loadResult(selectedRow());
        return true;
    }
    if (modifiers.isCtrlDown() && isLetter(key, 'F'))
    {
        searchField.grabKeyboardFocus();
        return true;
    }
    if (plain && code == juce::KeyPress::escapeKey)
    {
        if (onClose)
            run(onClose);
        // The callback may have deleted the browser, so nothing but a constant is returned after
        // it.
        return true;
    }
    if (modifiers.isCtrlDown() && isLetter(key, 'D'))
    {
        toggleFavorite(selectedRow());
        return true;
    }
    return false;
}

// Layout ----------------------------------------------------------------------------------------

void PresetBrowser::parentSizeChanged()
{
    // Keeps the browser covering its whole parent when that is resized. The new bounds lead to
    // resized(), which lays everything out again.
    if (auto* parent = getParentComponent())
        setBounds(parent->getLocalBounds());
}

void PresetBrowser::resized()
{
    const auto l = layoutPresetBrowser(getWidth(), getHeight());
    leftPanel = l.leftPanel;
    centrePanel = l.centrePanel;
    rightPanel = l.rightPanel;

    backButton.setBounds(l.back);
    searchField.setBounds(l.search);
    clearButton.setBounds(l.clear);

    allButton.setBounds(l.all);
    favoritesButton.setBounds(l.favorites);
    myPresetsButton.setBounds(l.myPresets);

    packViewport.setBounds(l.packViewport);
    juce::StringArray families;
    // The families are listed in button order, because the rectangles come back by index:
    // stack.buttons[i] belongs to packButtons[i]. The stack must not hold more headings or buttons
    // than the two vectors do, as the loops below index them unchecked.
    for (const auto& button : packButtons)
        families.add(button->getProperties()[familyProperty].toString());
    const auto stack =
        stackPackList(families, static_cast<int>(packHeadings.size()), packViewport.getWidth());
    for (size_t i = 0; i < stack.headings.size(); ++i)
        packHeadings[i]->setBounds(stack.headings[i]);
    for (size_t i = 0; i < stack.buttons.size(); ++i)
        packButtons[i]->setBounds(stack.buttons[i]);
    // The list takes its full stacked height, which may exceed the viewport's; that difference is
    // what the viewport scrolls.
    packList.setSize(stack.width, stack.height);

    intensityBox.setBounds(l.intensity);
    latencyBox.setBounds(l.latency);
    resetButton.setBounds(l.reset);
    sortBox.setBounds(l.sort);
    columnHeadArea = l.columnHeads;
    resultList.setBounds(l.list);
    // The selection is made before the list has a size (at construction) and must stay in view
    // when the editor grows or shrinks.
    if (const int row = selectedRow(); row >= 0)
        resultList.scrollToEnsureRowIsOnscreen(row);

    favoriteButton.setBounds(l.favorite);
    loadButton.setBounds(l.load);
    previousButton.setBounds(l.previous);
    nextButton.setBounds(l.next);
    detailsLabel.setBounds(l.details);
}

// Painting --------------------------------------------------------------------------------------

void PresetBrowser::paint(juce::Graphics& g)
{
    paintFrame(g, getWidth(), getHeight(), leftPanel, rightPanel,
               static_cast<int>(packButtons.size()));

    const CollectionView view{packFilter, myPresetsButton.getToggleState(),
                              favoritesButton.getToggleState()};
    // Rows without a preset don't count: 2 of them among 7 rows give 5. A list holding nothing
    // else therefore still shows the "No matching presets" text.
    const auto entryRows = static_cast<int>(std::count_if(
        results.begin(), results.end(), [](const ResultRow& r) { return r.presetIndex >= 0; }));
    paintCentreHeader(g, view, entryRows);
    if (entryRows == 0)
        paintNoMatches(g, resultList.getBounds(), view);

    const auto* entry = selectedPreset();
    // With no selection the lookup is skipped, and end() stands for "no strip", which the panel
    // receives as a null pointer.
    const auto strip = entry != nullptr ? packStrips.find(entry->pack) : packStrips.end();
    paintPortraitPanel(g, rightPanel, loadButton.getY(), entry,
                       strip != packStrips.end() ? &strip->second : nullptr);
}

void PresetBrowser::paintCentreHeader(juce::Graphics& g, const CollectionView& view,
                                      int entryRows) const
{
    // The title: what is shown, with the bank's strip when a bank is.
    int tx = centrePanel.getX() + 20;
    if (packFilter.isNotEmpty())
    {
        const auto strip = packStrips.find(packFilter);
        if (strip != packStrips.end() && !strip->second.empty())
        {
            paintPortraitStrip(strip->second, g, {static_cast<float>(tx), 86.0f, 58.0f, 44.0f},
                               bankByName(packFilter).colour, true);
            // The strip is 58 wide and starts at 20, so it ends at 78; the title moves to 92 and
            // keeps a gap of 14. A bank without portraits leaves the title at 20.
            tx = centrePanel.getX() + 92;
        }
    }
    const int centreRight = centrePanel.getRight();
    g.setColour(palette::textPrimary);
    g.setFont(fonts::semiBold(17.0f));
    // The title ends 115 before the right edge and the count starts 95 before it, so 20 pixels
    // stay free between them at any title position.
    g.drawText(collectionTitle(view), tx, 88, centreRight - tx - 115, 28,
               juce::Justification::centredLeft, true);

    g.setColour(palette::textDim);
    g.setFont(fonts::regular(11.0f));
    g.drawText(presetCountText(entryRows), centreRight - 95, 91, 75, 22,
               juce::Justification::centredRight, true);
    g.drawText(collectionBlurb(view), tx, 115, centreRight - tx - 20, 16,
               juce::Justification::centredLeft, true);

    // Column heads over the list's columns; the star column has none.
    const auto columns = rowLayout(resultList.getViewport()->getViewWidth());
    g.setFont(fonts::semiBold(10.0f));
    const auto head = [&](const char* text, juce::Rectangle<int> column)
    {
        g.drawText(text, resultList.getX() + column.getX(), columnHeadArea.getY(),
                   column.getWidth(), 20, juce::Justification::centredLeft, true);
    };
    head("NAME / COLLECTION", columns.name);
    head("MOTION", columns.motion);
    head("CYCLE", columns.cycle);
    head("LATENCY", columns.latency);

    const int ruleLeft = centrePanel.getX() + 20;
    const int ruleRight = centreRight - 20;
    // A centre column of 40 pixels or less leaves no room between the two margins, and no rule is
    // drawn.
    if (ruleRight > ruleLeft)
    {
        g.setColour(palette::outline);
        g.fillRect(ruleLeft, 199, ruleRight - ruleLeft, 1);
    }
}
} // namespace quill
