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
} // namespace quill
