#pragma once

#include "presets/BrowserPreset.h"
#include "presets/PortraitDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quill
{
struct CollectionView;

// The preset library view: a header band (brand, search field, BACK TO PLUGIN), the collections
// and the 14 factory banks on the left, the filters and the result list in the centre, the
// selected entry's portrait with FAVORITE and the LOAD PRESET row on the right, and a details
// line at the bottom.
//
// The opener lays it over the whole editor content and deletes it when it is dismissed; it talks
// back only through onLoadPreset and onClose. It always has the content's size (1100 x 504, or
// 1100 x 892 with the deck open) in design pixels. Message thread only; it starts no thread and
// no timer of its own (its tooltip window runs its own).
//
// The file holds the frame, the controls and the keys (PresetBrowser.cpp), the library buttons
// (LibraryButtons.cpp) and the result list and its model (PresetBrowserResults.cpp); the
// portrait panel paints through PortraitPanel.h.
class PresetBrowser : public juce::Component, public juce::ListBoxModel, public juce::KeyListener
{
public:
    // A collection or bank button of the left column: title, count at its right end and, for a
    // bank, its portrait strip. Toggleable, so its look follows its toggle state; a click does not
    // flip it (the browser sets the states).
    class LibraryButton : public juce::TextButton
    {
    public:
        explicit LibraryButton(const juce::String& buttonText);
        ~LibraryButton() override;

        // Keyboard travel through the bank list keeps the focused bank in view.
        void focusGained(FocusChangeType cause) override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        int count = 0;
        const std::vector<MiniPortrait>* portraits = nullptr; // the bank's strip; not owned
        juce::Colour colour;                                  // the bank's colour

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibraryButton)
    };

    // An icon button: the FAVORITE star (glyph 0) or the search field's clear cross (glyph 1).
    // Its text names it and is not painted.
    class GlyphButton : public juce::TextButton
    {
    public:
        GlyphButton(const juce::String& buttonText, int glyphKind);
        ~GlyphButton() override;

        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        static constexpr int starGlyph = 0;
        static constexpr int crossGlyph = 1;
        int glyph = starGlyph;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlyphButton)
    };

    // A family heading between the bank buttons; its component name is the text it paints. Lets
    // clicks through.
    class PackHeading : public juce::Component
    {
    public:
        explicit PackHeading(const juce::String& family);
        ~PackHeading() override;

        void paint(juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PackHeading)
    };

    // One row of the result list: an entry, or a group heading ("FACTORY", "USER").
    struct ResultRow
    {
        int presetIndex = -1; // into presets; -1 on a heading row
        juce::String heading; // empty on an entry row
    };

    // Takes the library's entries (never reordered afterwards), the favorites file and the key
    // of the preset that is loaded; selects that preset's entry when the list shows it.
    PresetBrowser(std::vector<BrowserPreset> entries, juce::File favoritesFile,
                  juce::String currentKey);
    ~PresetBrowser() override;

    // How long the pointer rests before a tooltip shows; the editor waits as long before it shows
    // a whole hover help.
    static constexpr int tooltipDelayMs = 650;

    // Loads an entry and reports success; empty counts as failure. Set by the opener.
    std::function<bool(const BrowserPreset&)> onLoadPreset;
    // Dismisses the browser. Set by the opener.
    std::function<void()> onClose;

    // The entry of the list's selected row; null without a selection or on a heading row.
    const BrowserPreset* selectedPreset() const;

    // The entry that a row of the result list shows; null on a heading row and outside the list.
    const BrowserPreset* presetAt(int row) const;

    // Loads the entry of a result row through onLoadPreset and says how it went in the details
    // line. Heading rows and rows outside the list do nothing. The browser stays open.
    void loadResult(int row);

    // Moves the selection to the previous (-1) or next (+1) entry row, skipping headings and
    // wrapping at both ends; loads nothing.
    void selectRelative(int delta);

    // selectRelative, then loads the newly selected entry.
    void auditionStep(int delta);

    // Refreshes the details line and the controls that follow the selection.
    void updateDetails();

    // RESET: clears the search, the bank, Favorites, My presets and both filters; keeps the sort.
    void resetFilters();

    // Rebuilds the result list from the filters, reselects by key, refreshes the counts, the
    // enabled states and the details, and repaints.
    void rebuildResults();

    // Sets every entry's favorite flag from the favorites file.
    void loadFavorites();

    // Stars or unstars a row's entry in the favorites file; says so in the details line when the
    // file could not be written.
    void toggleFavorite(int row);

    // The search field; the opener gives it the keyboard focus once the browser shows.
    juce::TextEditor& getSearchField() noexcept { return searchField; }

    // juce::Component
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;

    // juce::KeyListener: keys of the search field and the list reach this before the component.
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                          bool selected) override;
    juce::String getNameForRow(int row) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int row) override;
    juce::String getTooltipForRow(int row) override;

private:
    // The construction's steps, in the order of the children they add: the search field and its
    // clear button; the three collections and the bank list's viewport; the banks, each under its
    // family's heading, with its presets' portrait strip; the intensity, latency and sort boxes
    // with RESET; FAVORITE, BACK TO PLUGIN and the load row; the result list and the details line.
    void addSearchField();
    void addCollections();
    void addBankList();
    void addFilters();
    void addEntryButtons();
    void addResultList();

    // The list's first selected row, -1 when none.
    int selectedRow() const;
    bool isEntryRow(int row) const;
    // Selects an entry row, scrolled into view, alone.
    void selectResultRow(int row);
    // Home, End, Page Up and Page Down in the list.
    void jump(int keyCode);
    // The counts and toggle states of the left column.
    void updateCounts();
    // True when the entry passes the filters of the left column, the boxes and the search words
    // (lower case), for the group it belongs to.
    bool passesFilters(size_t entryIndex, const juce::StringArray& lowerTokens) const;
    // Under sort ids 2..4 (Name A-Z, Intensity, Latency): entry a before entry b.
    bool resultLess(int a, int b) const;
    // The centre column's title with its bank strip, the count, the blurb, the column heads and
    // the rule under them.
    void paintCentreHeader(juce::Graphics& g, const CollectionView& view, int entryRows) const;

    // The bank button actions.
    void showAll();
    void showMyPresets();
    void showPack(const juce::String& packName);
    void clearSearch();

    std::vector<BrowserPreset> presets;
    std::vector<ResultRow> results;
    // Each entry's searched text in lower case, made once: the entries never change while the
    // browser lives, and a keystroke then costs only the substring searches.
    std::vector<juce::String> searchTexts;
    juce::File favoritesFile;
    juce::String currentKey; // replaced after each successful load
    juce::String statusText; // the last load or favorites message; empty shows the help line
    juce::String packFilter; // the chosen bank's name; empty when none

    juce::TextEditor searchField;
    LibraryButton allButton{"All presets"};
    LibraryButton favoritesButton{"Favorites"};
    LibraryButton myPresetsButton{"My presets"};
    juce::TextButton backButton{"BACK TO PLUGIN"};
    GlyphButton clearButton{"x", GlyphButton::crossGlyph};
    juce::TextButton loadButton{"LOAD PRESET"};
    juce::TextButton previousButton{"<"};
    juce::TextButton nextButton{">"};
    juce::TextButton resetButton{"RESET"};
    GlyphButton favoriteButton{"FAVORITE", GlyphButton::starGlyph};
    juce::ComboBox intensityBox;
    juce::ComboBox latencyBox;
    juce::ComboBox sortBox;
    juce::Component packList; // the viewed component of packViewport, not owned by it
    juce::Viewport packViewport;
    std::vector<std::unique_ptr<LibraryButton>> packButtons;      // one per bank, in pack order
    std::vector<std::unique_ptr<PackHeading>> packHeadings;       // one per family, in order
    std::map<juce::String, std::vector<MiniPortrait>> packStrips; // per bank name
    juce::ListBox resultList{"Presets", this};
    juce::Label detailsLabel;
    juce::Rectangle<int> leftPanel, centrePanel, rightPanel;
    juce::Rectangle<int> columnHeadArea;
    bool rebuilding = false; // rebuildResults changes the selection: selectedRowsChanged waits
    juce::TooltipWindow tooltipWindow{this, tooltipDelayMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBrowser)
};
} // namespace quill
