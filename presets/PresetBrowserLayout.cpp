/*
 * Computes the preset browser's rectangles from sizes alone and keeps no state between calls.
 * layoutPresetBrowser sets the three columns first and hangs the centre and right-hand controls on
 * their edges, while the left column's controls sit at fixed offsets. stackPackList then stacks
 * the banks for the viewport width it is given, and rowLayout divides a single result row.
 */
#include "presets/PresetBrowserLayout.h"

#include <algorithm>

namespace quill
{
namespace
{
constexpr int headerHeight = 76; // the band with the brand, the search field and BACK
constexpr int footerHeight = 34; // the details line under the columns
constexpr int leftWidth = 206;
} // namespace

PresetBrowserLayout layoutPresetBrowser(int width, int height)
{
    PresetBrowserLayout l;
    // At width 1100 a quarter is 275, within the limits, which leaves 1100 - 275 - 206 = 619 for
    // the centre.
    const int rightWidth = std::clamp(width / 4, 236, 278);
    const int columnHeight = height - headerHeight - footerHeight;
    l.leftPanel = {0, headerHeight, leftWidth, columnHeight};
    l.centrePanel = {leftWidth, headerHeight, width - rightWidth - leftWidth, columnHeight};
    l.rightPanel = {width - rightWidth, headerHeight, rightWidth, columnHeight};

    l.back = {width - 154, 24, 132, 30};
    l.search = {226, 22, std::max(120, width - 564), 34};
    l.clear = {l.search.getRight() + 4, 27, 24, 24};

    l.all = {12, 111, 182, 32};
    l.favorites = {12, 147, 182, 32};
    l.myPresets = {12, 183, 182, 32};
    l.packViewport = {8, 254, 190, std::max(1, height - 292)};

    const auto& centre = l.centrePanel;
    l.intensity = {centre.getX() + 20, 140, 136, 26};
    l.latency = {l.intensity.getRight() + 10, 140, 132, 26};
    l.reset = {l.latency.getRight() + 10, 140, 58, 26};
    l.sort = {centre.getRight() - 136, 140, 116, 26};
    l.columnHeads = {centre.getX() + 8, 176, centre.getWidth() - 16, 22};
    l.list = {centre.getX() + 8, 202, centre.getWidth() - 16,
              std::max(resultRowHeight, height - 242)};

    const auto& right = l.rightPanel;
    l.favorite = {right.getRight() - 50, 84, 30, 26};

    // The load row, carved from the right: ">", a gap, "<", a wider gap, LOAD PRESET.
    juce::Rectangle<int> row{right.getX() + 20, right.getBottom() - 39,
                             std::max(0, right.getWidth() - 40), 35};
    // A 275 wide column gives a row of 235, so LOAD PRESET keeps 235 - 28 - 5 - 28 - 8 = 166. It
    // is carved last and so is the first to lose its width in a narrow column.
    l.next = row.removeFromRight(std::min(row.getWidth(), 28));
    row.removeFromRight(std::min(5, row.getWidth()));
    l.previous = row.removeFromRight(std::min(28, row.getWidth()));
    row.removeFromRight(std::min(8, row.getWidth()));
    l.load = row;

    l.details = {18, height - 30, width - 36, 23};
    return l;
}

PackListLayout stackPackList(const juce::StringArray& buttonFamilies, int headingCount,
                             int viewportWidth)
{
    constexpr int headingHeight = 24;
    constexpr int headingGap = 6; // above every heading but the first
    constexpr int buttonHeight = 40;
    constexpr int buttonPitch = 43;

    PackListLayout l;
    const int rowWidth = viewportWidth - 14;
    int y = 0;
    juce::String lastFamily;
    for (const auto& family : buttonFamilies)
    {
        // lastFamily changes only when a heading is placed; once headingCount is used up, the
        // remaining banks follow without headings. Families A, A, B give headings at y 0 and 116,
        // banks at 24, 67 and 140, and a height of 183.
        if (family != lastFamily && static_cast<int>(l.headings.size()) < headingCount)
        {
            lastFamily = family;
            const bool first = l.headings.empty();
            l.headings.emplace_back(4, y <= 0 ? y : y + headingGap, rowWidth, headingHeight);
            y += first ? headingHeight : headingHeight + headingGap;
        }
        l.buttons.emplace_back(4, y, rowWidth, buttonHeight);
        y += buttonPitch;
    }
    l.width = viewportWidth - 6;
    l.height = y;
    return l;
}

ResultRowColumns rowLayout(int width)
{
    constexpr int inset = 12;
    ResultRowColumns c;

    const int star = std::max(0, std::min(26, width - 2 * inset));
    c.star = {width - inset - star, 0, star, resultRowHeight};
    // From here on, left is the width still free, counted from the inset, so a column starts at
    // inset + left once its own width is taken off. At width 200 the 150 left go to latency (88)
    // and cycle (62), and the portrait and name end up empty.
    int left = width - 2 * inset < 26 ? 0 : width - 50;

    const int latency = std::min(left, 88);
    left -= latency;
    c.latency = {inset + left, 0, latency, resultRowHeight};

    const int cycle = std::min(left, 66);
    left -= cycle;
    c.cycle = {inset + left, 0, cycle, resultRowHeight};

    const int motion = std::min(left, std::clamp(width / 6, 62, 96));
    left -= motion;
    c.motion = {inset + left + 9, 10, std::max(0, motion - 18), 26};

    c.name = {24, 0, std::max(0, left - 17), resultRowHeight};
    return c;
}
} // namespace quill
