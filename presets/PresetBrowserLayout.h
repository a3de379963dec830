#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the preset browser puts things, in the editor's design pixels (the browser always has the
// size of the editor content, which the editor scales as a whole). Pure functions: the browser's
// resized() applies them, tests read them. Any thread.
namespace quill
{
// The result list's rows.
inline constexpr int resultRowHeight = 46;

struct PresetBrowserLayout
{
    // The three columns under the header band, above the details line.
    juce::Rectangle<int> leftPanel, centrePanel, rightPanel;

    // Header band.
    juce::Rectangle<int> search, clear, back;

    // Left column: the collections, then the scrolling bank list.
    juce::Rectangle<int> all, favorites, myPresets, packViewport;

    // Centre column: the filter row, the column heads and the list.
    juce::Rectangle<int> intensity, latency, reset, sort, columnHeads, list;

    // Right column: the star above the portrait, the load row at its foot.
    juce::Rectangle<int> favorite, load, previous, next;

    // The bottom line.
    juce::Rectangle<int> details;
};

// The browser's layout for its width and height. The right column is a quarter of the width,
// kept within 236..278; the left column is 206 wide; the columns run from y 76 to 34 above the
// bottom.
PresetBrowserLayout layoutPresetBrowser(int width, int height);

// The bank list inside its viewport: one heading before each run of banks of a new family, then
// the banks, stacked from the top.
struct PackListLayout
{
    std::vector<juce::Rectangle<int>> headings; // one per family change, at most headingCount
    std::vector<juce::Rectangle<int>> buttons;  // one per bank, in the given order
    int width = 0;                              // the list's size inside the viewport
    int height = 0;
};

// `buttonFamilies` holds each bank button's family in list order; a heading goes before each
// button whose family differs from the one before (the first always does) while headings are
// left. Headings are 24 high, the first at the top and later ones 6 below the bank above them;
// banks are 40 high on a pitch of 43. `viewportWidth` leaves room for the 5 px scroll bar.
PackListLayout stackPackList(const juce::StringArray& buttonFamilies, int headingCount,
                             int viewportWidth);

// The five columns of a result row of that width, in row coordinates.
struct ResultRowColumns
{
    juce::Rectangle<int> name; // name, with the collection line under it
    juce::Rectangle<int> motion;
    juce::Rectangle<int> cycle;
    juce::Rectangle<int> latency;
    juce::Rectangle<int> star;
};

// Columns are taken from the right end of the row between x 12 and width - 12: the star (26),
// latency (88), cycle (66), the mini portrait (a sixth of the width, 62..96, inset 9 and 10), and
// the name gets what is left. Narrow rows shrink the columns from the left, never below 0.
ResultRowColumns rowLayout(int width);

// The right column's portrait panel, top to bottom inside the column reduced by 20 at the sides
// and 14 at the top and bottom. Each piece takes at most what is left, so small heights shrink
// pieces to nothing rather than spilling out of the column.
struct PortraitPanelLayout
{
    juce::Rectangle<int> header;  // "MOTION PORTRAIT", left of the FAVORITE button
    juce::Rectangle<int> box;     // the portrait's box, 90..154 high
    juce::Rectangle<float> plot;  // the portrait inside the box
    juce::Rectangle<int> labels;  // where FAST (top) and SLOW (bottom) go
    juce::Rectangle<int> message; // the invitation shown without a selection
    juce::Rectangle<int> name;    // up to 2 lines
    juce::Rectangle<int> collection;
    juce::Rectangle<int> intensity; // left part of the info row
    juce::Rectangle<int> latency;   // the rest of the info row
    juce::Rectangle<int> description;
    juce::Rectangle<int> tags; // empty when the entry has none or the text area is too low
};

// The panel for the column `rightPanel`, the LOAD PRESET button's top `loadTop` (the text ends 12
// above it) and whether the entry has tags.
PortraitPanelLayout layoutPortraitPanel(juce::Rectangle<int> rightPanel, int loadTop, bool hasTags);

// How many lines the description may take in its area: a line per 15 px, 2..5.
int descriptionLineLimit(int descriptionHeight) noexcept;
} // namespace quill
