// The preset browser's result rows: what a row paints, what it says to a screen reader and in
// its tooltip, and what a click does where it lands.

#include "look/Palette.h"
#include "presets/BrowserTexts.h"
#include "presets/PresetBrowserLayout.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

using namespace quill::testing;
using Browser = quill::PresetBrowser;
using presetParts::resultList;
namespace palette = quill::palette;

namespace
{
// The click test asserts that a laid-out list really has this width, so the painted and the
// clicked columns agree.
constexpr int rowWidth = 598; // the list's view width while its scroll bar shows

juce::Image paintRow(Browser& b, int row, bool selected)
{
    juce::Image image(juce::Image::ARGB, rowWidth, quill::resultRowHeight, false);
    // The image is created without being cleared, so it needs a known background. paintedPixels
    // then counts whatever differs from it.
    image.clear(image.getBounds(), palette::panel);
    juce::Graphics g(image);
    b.paintListBoxItem(row, g, rowWidth, quill::resultRowHeight, selected);
    return image;
}

// Pixels of the area that are not the panel's colour.
int paintedPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += closeTo(image.getPixelAt(x, y), palette::panel, 6) ? 0 : 1;
    return count;
}

// The row component that shows `row` in a laid-out list.
juce::Component* rowComponent(juce::ListBox& list, int row)
{
    // A list box keeps components only for the rows in view, so the row has to be scrolled there
    // before it can be found.
    list.scrollToEnsureRowIsOnscreen(row);
    auto* content = list.getViewport()->getViewedComponent();
    // The viewed component holds the full height of the list, so the position counts from row 0
    // and not from the visible top. 23 is half the row height of 46.
    return content->getComponentAt(juce::Point<int>(100, row * quill::resultRowHeight + 23));
}

void clickRow(juce::ListBox& list, int row, int x)
{
    auto* component = rowComponent(list, row);
    // An ASSERT in a helper leaves only the helper; the calling test goes on and its own checks
    // run.
    ASSERT_NE(component, nullptr);
    const auto at = juce::Point<float>(static_cast<float>(x), 23.0f);
    // Press and release fall on the same point, so the row sees a click and not a drag. The point
    // is in the row's own coordinates.
    component->mouseDown(canvaskit::mouseEvent(*component, at));
    component->mouseUp(canvaskit::mouseEvent(*component, at));
    pumpMessages(0);
}
} // namespace

TEST(PresetBrowserRows, PaintTheSelectionTheCurrentPresetAndTheStar)
{
    BrowserFixture fixture(libraryEntries(1), "factory:Init");
    auto& b = *fixture;
    const int current = fixture.rowOf("factory:Init");
    const int other = fixture.rowOf("factory:Kick Anchor");
    b.toggleFavorite(other);
    const auto columns = quill::rowLayout(rowWidth);
    const auto starCentre = columns.star.getCentre();

    struct Case
    {
        const char* what;
        int row;
        bool selected, current, favorite;
    };
    // One row is starred but never current, the other current but never starred, so each mark is
    // seen both present and absent.
    for (const auto& c : {Case{"plain, starred", other, false, false, true},
                          Case{"selected, starred", other, true, false, true},
                          Case{"current", current, false, true, false},
                          Case{"current and selected", current, true, true, false}})
    {
        SCOPED_TRACE(c.what);
        const auto image = paintRow(b, c.row, c.selected);
        // The selection's background wins over the current preset's. The latter is the surface
        // colour at 0x66, or 102 of 255, which is 40 percent over the panel.
        const auto back = c.selected  ? palette::field
                          : c.current ? palette::panel.overlaidWith(palette::surface.withAlpha(
                                            static_cast<juce::uint8>(0x66)))
                                      : palette::panel;
        EXPECT_TRUE(pixelIs(image, 300, 3, back));
        // The selected row has a bar at its left edge; without the selection the same pixel shows
        // the plain background.
        EXPECT_TRUE(pixelIs(
            image, 6, 23,
            c.selected ? back.overlaidWith(palette::hot.withAlpha(static_cast<juce::uint8>(0xd1)))
                       : back));
        // The current preset's mark must show whether or not the row is selected. Comparing with
        // c.current also catches a mark on the wrong row.
        EXPECT_EQ(pixelIs(image, 15, 23, palette::hot, 4), c.current);

        // A star filled in the hot colour, or only its outline.
        const auto starFill =
            back.overlaidWith(palette::hot.withAlpha(static_cast<juce::uint8>(0xd9)));
        EXPECT_EQ(pixelIs(image, starCentre.x, starCentre.y, starFill, 3), c.favorite);
        if (!c.favorite)
        {
            EXPECT_TRUE(pixelIs(image, starCentre.x, starCentre.y, back));
            // Looks through the 15 by 15 pixels around the star's centre. The tolerance is wide
            // because a thin smoothed line seldom reaches its full colour.
            int outline = 0;
            for (int y = starCentre.y - 7; y <= starCentre.y + 7; ++y)
                for (int x = starCentre.x - 7; x <= starCentre.x + 7; ++x)
                    outline += closeTo(image.getPixelAt(x, y), palette::textMuted, 40) ? 1 : 0;
            EXPECT_GT(outline, 4);
        }

        // Name and collection, cycle, latency and the portrait each paint in their column.
        EXPECT_GT(paintedPixels(image, {24, 5, 200, 20}), 20);
        EXPECT_GT(paintedPixels(image, {24, 25, 200, 15}), 10);
        EXPECT_GT(paintedPixels(image, columns.cycle.withY(5).withHeight(36)), 10);
        // The latency column holds two lines of text, one from y 5 to 25 and one from 25 to 40,
        // and each has to paint.
        EXPECT_GT(paintedPixels(image, columns.latency.withY(5).withHeight(20)), 10);
        EXPECT_GT(paintedPixels(image, columns.latency.withY(25).withHeight(15)), 10);
        EXPECT_GT(paintedPixels(image, columns.motion), 20);
    }

    // A heading paints its word and nothing else; rows outside the list nothing.
    const auto heading = paintRow(b, 0, false);
    EXPECT_GT(paintedPixels(heading, {24, 0, 100, 46}), 10);
    EXPECT_EQ(paintedPixels(heading, {150, 0, rowWidth - 150, 46}), 0);
    // Painted as selected on purpose: a row outside the list must not even get the selection's
    // background.
    EXPECT_EQ(paintedPixels(paintRow(b, -1, true), {0, 0, rowWidth, 46}), 0);
    EXPECT_EQ(paintedPixels(paintRow(b, 5000, true), {0, 0, rowWidth, 46}), 0);
}

TEST(PresetBrowserRows, NameThemselvesAndExplainThemInTheirTooltips)
{
    auto entries = libraryEntries(0);
    entries.push_back(syntheticUserEntry("Broken"));
    BrowserFixture fixture(std::move(entries));
    auto& b = *fixture;
    const int init = fixture.rowOf("factory:Init");
    const auto& entry = fixture.entryAt(init);
    const auto& preview = entry.preview;
    // The intensity indexes intensityNames below, which makes sense only for a valid preview.
    ASSERT_TRUE(preview.valid);

    // Built with the browser's own text helpers, so what is pinned here is the order of the parts
    // and the punctuation between them.
    const auto expectedName = "Init, " + preview.cycleLabel + ", " +
                              quill::intensityNames[static_cast<size_t>(preview.intensity)] +
                              ", latency " + quill::latencyClassName(preview) + " " +
                              quill::latencyText(preview);
    EXPECT_EQ(b.getNameForRow(init), expectedName);
    b.toggleFavorite(init);
    EXPECT_EQ(b.getNameForRow(init), expectedName + ", favorite");

    const int broken = fixture.rowOf(fixture.entries.back().key);
    // The empty cycle label keeps its separators, which leaves two commas in a row.
    EXPECT_EQ(b.getNameForRow(broken), "Broken, , preview unavailable, latency Unknown --");
    EXPECT_EQ(b.getNameForRow(0), "FACTORY");
    // The broken entry is the only user entry, so the row right above it is its group's heading.
    EXPECT_EQ(b.getNameForRow(broken - 1), "USER");
    EXPECT_EQ(b.getNameForRow(-1), "");
    EXPECT_EQ(b.getNameForRow(5000), "");

    // The tags have a line of their own between the description and the latency. This entry has
    // none, so the line stays empty and two line breaks meet.
    EXPECT_EQ(b.getTooltipForRow(broken),
              "Broken\n" + juce::String(quill::userPresetDescription) +
                  "\n\nLatency: Unknown (--). " + quill::latencyExplanation +
                  "\nRepresentative motion; each curve is scaled to show its shape.\nTempo, Slew "
                  "and headroom can change the played result. Click the star to favorite.");
    // Only the beginning is compared, up to the bracket that opens the latency figure.
    EXPECT_TRUE(b.getTooltipForRow(init).startsWith(
        "Init\n" + entry.description + "\n" + entry.tags +
        "\nLatency: " + quill::latencyClassName(preview) + " ("));
    for (const int row : {0, -1, 5000})
        EXPECT_EQ(b.getTooltipForRow(row), "");
}

TEST(PresetBrowserRows, AClickLoadsAndAClickOnTheStarOnlyStars)
{
    BrowserFixture fixture(libraryEntries(3), "factory:Init");
    auto& b = *fixture;
    juce::Component host;
    host.setSize(1100, 504);
    // The host only shows the browser. The fixture still owns it, which is why the last line takes
    // it out again.
    host.addAndMakeVisible(b);
    // Called directly so that the browser lays itself out for the host's 1100 by 504; the clicks
    // need a list with real row components.
    b.parentSizeChanged();
    auto& list = resultList(b);
    // The star's position is worked out for rowWidth, so with any other view width the clicks
    // would land in the wrong column.
    ASSERT_EQ(list.getViewport()->getViewWidth(), rowWidth);

    juce::StringArray loaded;
    // Records the key of each load and reports success, after which the clicked row is expected to
    // be marked as current.
    b.onLoadPreset = [&loaded](const quill::BrowserPreset& e)
    {
        loaded.add(e.key);
        return true;
    };

    // On the star: selected and starred, not loaded. The same again unstars it.
    const int tape = fixture.rowOf("factory:Tape Drift");
    const auto star = quill::rowLayout(rowWidth).star;
    for (const bool starred : {true, false})
    {
        // One pixel inside the star's left edge. The loading clicks below go up to one pixel
        // outside it, so together they fix where the boundary lies.
        clickRow(list, tape, star.getX() + 1);
        EXPECT_EQ(resultList(b).getSelectedRow(), tape);
        EXPECT_EQ(fixture.entryAt(tape).favorite, starred);
        EXPECT_TRUE(loaded.isEmpty());
    }

    // Left of it, anywhere: selected and loaded, once per click.
    for (const int x : {30, star.getX() - 1})
    {
        const int row = fixture.rowOf("factory:Kick Anchor");
        loaded.clear();
        clickRow(list, row, x);
        EXPECT_EQ(resultList(b).getSelectedRow(), row);
        // The list was cleared just before the click, so equality with a single key also rules out
        // a second load.
        EXPECT_EQ(loaded, juce::StringArray("factory:Kick Anchor"));
        EXPECT_TRUE(marksCurrent(b, row));
        // Moves the selection away again, so the next click has to select the row itself.
        resultList(b).selectRow(tape);
    }

    // A heading hands the selection to the entry below it and loads nothing.
    loaded.clear();
    // The first user entry, so the row above it is the group's heading.
    const int user = fixture.rowOf("user:/tmp/quill-browser-test/user 1.quillstreampreset");
    clickRow(list, user - 1, 30);
    EXPECT_EQ(resultList(b).getSelectedRow(), user);
    EXPECT_TRUE(loaded.isEmpty());
    // A heading has no star, and a click in that column must not star the entry that takes over
    // the selection.
    clickRow(list, user - 1, star.getX() + 1);
    EXPECT_FALSE(fixture.entryAt(user).favorite);

    host.removeChildComponent(&b);
}
