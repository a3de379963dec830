#pragma once

#include "look/MessageBoxes.h"
#include "processor/UserFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class QuillstreamProcessor;

namespace quill
{
class PortraitCache;
class PresetBrowser;
struct BrowserPreset;

// Looks like a combo box but never drops down its list: asking it to open (a click, or Return
// while it has the focus) runs onBrowse instead. Its items stay the model that the preset bar
// shows and steps through; its arrow keys still select the previous or next item.
class PresetSelector : public juce::ComboBox
{
public:
    PresetSelector() = default;
    ~PresetSelector() override;

    // Runs in place of the drop-down list. The combo box stays marked open (isPopupActive) until
    // hidePopup is called.
    std::function<void()> onBrowse;
    // Runs for the arrow keys in place of the combo box's own move, with -1 (up, left) or +1
    // (down, right), so that they step as the bar's "<" and ">" do.
    std::function<void(int)> onStep;

    void showPopup() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Whether the text shows whole in the selector as it is laid out now: the look-and-feel
    // squeezes a label's text down to its smallest horizontal scale before it cuts the end off.
    // True while the selector has no width yet.
    bool showsWhole(const juce::String& text) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetSelector)
};

// The preset row of the header: the caption "Preset", "<", the preset selector, ">" and SAVE.
//
// The selector shows the processor's current preset, with " *" while the sound departs from it.
// Its items are the 110 factory presets under "FACTORY" (ids 1..110) and the user's presets under
// "USER" (ids 1000 + j, in the order of userPresets); choosing one, an arrow key or "<" / ">"
// loads it through the processor. A user preset that will not load is named in a warning, and
// the arrows step on past it. SAVE asks for a name and saves the sound as a user preset,
// asking before it replaces one. Opening the selector opens the preset library over the editor.
//
// The user presets are listed from the disk at construction and after a save; presets added or
// removed in between are seen at the next fill. Message thread only; no dialog blocks.
class PresetBar : public juce::Component
{
public:
    explicit PresetBar(QuillstreamProcessor& processor);
    // Ends an open name dialog with "Cancel" (its callback then finds the bar gone) and dismisses
    // an open library.
    ~PresetBar() override;

    // Run after every successful preset load from the selector, the arrows or the library. Set by
    // the header.
    std::function<void()> onPresetLoaded;

    // Shows the processor's current preset ("Init" when there is none), with " *" while the
    // sound differs from it, and selects its item while it does not. Touches nothing when the
    // text and the preset key are what it last showed; never loads anything. Every editor tick.
    void refreshPresetDisplay();

    // The selector's text for a preset name and whether the sound departed from it.
    static juce::String displayText(const juce::String& presetName, bool modified);

    // The selector's text, shortened to what `fits` accepts (a test of the whole text): the name
    // loses characters at its end, marked by an ellipsis, but never the " *" marker. A name too
    // long even for one character and the ellipsis keeps just those.
    static juce::String fittedDisplayText(const juce::String& presetName, bool modified,
                                          const std::function<bool(const juce::String&)>& fits);

    // The message of "Preset not saved" for a code of saveUserPreset other than success, and the
    // name as typed.
    static juce::String presetSaveErrorText(int code, const juce::String& name);

    // The message of "Preset not loaded" for the user preset file that did not load, named on
    // its own line; without a file (a place no longer in the list) the sentence alone.
    static juce::String presetLoadErrorText(const juce::File& file);

    void resized() override;

    // The boxes that name a preset that would not load or save and ask before a preset is
    // replaced: the toolkit's native ones unless replaced.
    MessageBoxes messageBoxes;

private:
    friend struct PresetBarTestAccess;

    // The ids of the selector: factory row i is i + 1, user preset j is 1000 + j; 0 is none.
    static constexpr int firstFactoryId = 1;
    static constexpr int firstUserId = 1000;

    // One item of the selector: its id and its text. The bar keeps them in the order it filled
    // the selector with them and finds items there: the combo box finds its i-th item by walking
    // its menu from the start, which done for every i grows with the square of the presets.
    struct Item
    {
        int id = 0;
        juce::String name;
    };

    void fillPresetMenu();
    // The listed file of user item j; invalid past the list.
    juce::File userPresetFileOf(int j) const;
    // The place in the list of the user preset named exactly `name`; -1 when none is.
    int userPresetIndexOf(const juce::String& name) const;
    // The place in `items` of an id; -1 when none has it.
    int itemIndexOf(int id) const;
    // The item a step of delta (-1, +1) from the failed user preset leads to: from its item, or,
    // when the list no longer holds it, from the place where the list would hold it.
    int itemIndexPastFailed(int delta) const;
    void loadChosenPreset();
    void stepPreset(int delta);

    // Saving (PresetBarSaving.cpp): the name dialog, the replace question, the save and its
    // report.
    void promptAndSavePreset();
    void finishSaveDialog(int result, const juce::String& typedName);
    void completeSave(const juce::String& name);
    void showSaveResult(int code, const juce::String& name);

    // The preset library (PresetBarLibrary.cpp). openBrowser lists the user presets afresh,
    // builds every entry with its portrait, and lays the library over the editor content as a
    // modal component, its search field focused; asked while the library shows, it closes it.
    // closeBrowser dismisses it (the toolkit deletes it once its modal state has ended).
    // loadBrowserPreset is the library's onLoadPreset: it loads the entry, shows it in the
    // selector and tells onPresetLoaded; false, touching nothing, when a user file won't load.
    void openBrowser();
    void closeBrowser();
    bool loadBrowserPreset(const BrowserPreset& entry);

    QuillstreamProcessor& processor;
    juce::Component::SafePointer<juce::AlertWindow> saveDialog; // the open name dialog
    juce::Component::SafePointer<PresetBrowser> browser;        // the open library
    juce::Label presetLabel;
    PresetSelector selector;
    juce::TextButton saveButton{"SAVE"};
    juce::TextButton previousButton{"<"};
    juce::TextButton nextButton{">"};
    // The id last chosen, loaded, saved or matched: the arrows step from it while the selector
    // shows a text that selects no item (a name with " *"). Kept after a failed load until a
    // refresh finds the current preset's item; a fill keeps it on the same preset (0 when that
    // is no longer listed).
    int lastChosenId = 0;
    // The user preset file whose load failed last, while the current preset has not changed
    // since: the arrows step on from it, not from the current preset, so they never stick at a
    // file that will not load. Its file, not its id: a fill renumbers the user items. Invalid
    // when none.
    juce::File failedPreset;
    juce::String shownText; // what refreshPresetDisplay last showed, and for which preset key
    juce::String shownKey;
    std::vector<ListedFile> userPresets; // as listed at the last fill; j is the item 1000 + j
    std::vector<Item> items;             // the selector's items, in its order
    // The previews of the library's last opening, shared with every instance (and kept by the
    // processor beyond this bar's life): an opening makes only those of changed files.
    std::shared_ptr<PortraitCache> portraits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace quill
