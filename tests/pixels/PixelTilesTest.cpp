// The tile grid that tells the atmosphere what to compose and repaint: marks read back as runs
// of tiles along each row, joined downwards where they span the same columns, clipped to the
// picture; when there would be too many rectangles, the nearest joined into their bounds.

#include "pixels/PixelTiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Rects = std::vector<juce::Rectangle<int>>;

std::string describe(const Rects& rects)
{
    std::string text;
    for (const auto& r : rects)
        text += r.toString().toStdString() + "; ";
    return text;
}

// Marks each rectangle of `marked` on the tiles and takes them back, in at most `most` rectangles
// (by default as many as take() allows).
Rects markAndTake(quill::PixelTiles& tiles, const Rects& marked, int most = 1 << 30)
{
    for (const auto& r : marked)
        tiles.mark(r);
    Rects taken;
    tiles.take(taken, most);
    return taken;
}

TEST(PixelTiles, ReadsItsMarksBackAsMergedRunsOfTiles)
{
    struct Case
    {
        const char* what;
        Rects marked;
        Rects expected;
    };
    // A 40 x 30 picture in tiles of 8: five tiles across, four down (the last ones cut short).
    const std::vector<Case> cases{
        {"nothing", {}, {}},
        {"a pixel", {{9, 9, 1, 1}}, {{8, 8, 8, 8}}},
        {"across two tiles", {{6, 2, 4, 3}}, {{0, 0, 16, 8}}},
        {"a column of tiles joins downwards", {{17, 1, 2, 20}}, {{16, 0, 8, 24}}},
        {"two marks in the same columns, rows apart, join",
         {{0, 0, 8, 8}, {0, 8, 8, 8}},
         {{0, 0, 8, 16}}},
        {"runs of other widths stay apart",
         {{0, 0, 16, 8}, {0, 8, 8, 8}},
         {{0, 0, 16, 8}, {0, 8, 8, 8}}},
        {"a gap keeps two runs in a row apart",
         {{0, 0, 1, 1}, {20, 0, 1, 1}},
         {{0, 0, 8, 8}, {16, 0, 8, 8}}},
        {"clipped to the picture's edge", {{35, 25, 20, 20}}, {{32, 24, 8, 6}}},
        {"outside the picture", {{50, 50, 4, 4}, {-9, 0, 5, 5}}, {}},
        {"the whole picture", {{0, 0, 40, 30}}, {{0, 0, 40, 30}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        quill::PixelTiles tiles;
        tiles.reset(40, 30, 8);
        const auto taken = markAndTake(tiles, c.marked);
        EXPECT_EQ(taken, c.expected) << describe(taken);
        EXPECT_TRUE(tiles.isEmpty());
        Rects again;
        tiles.take(again);
        EXPECT_TRUE(again.empty()) << "taking clears the marks";
    }
}

TEST(PixelTiles, CoversEveryMarkInNoMoreRectanglesThanAsked)
{
    quill::PixelTiles tiles;
    tiles.reset(64, 64, 4);
    // Every other tile on every other row: 64 separate tiles.
    Rects marked;
    for (int y = 0; y < 64; y += 8)
        for (int x = 0; x < 64; x += 8)
            marked.emplace_back(x + 1, y + 2, 1, 1);
    for (const int most : {64, 8, 1})
    {
        SCOPED_TRACE(most);
        for (const auto& r : marked)
            tiles.mark(r);
        Rects taken;
        tiles.take(taken, most);
        EXPECT_LE(static_cast<int>(taken.size()), most) << describe(taken);
        juce::RectangleList<int> covered;
        for (const auto& r : taken)
            covered.add(r);
        for (const auto& r : marked)
            EXPECT_TRUE(covered.containsRectangle(r)) << r.toString();
    }
    // Within the limit the tiles keep their size.
    tiles.mark({1, 2, 1, 1});
    Rects one;
    tiles.take(one, 1);
    EXPECT_EQ(one, (Rects{{0, 0, 4, 4}}));
}

TEST(PixelTiles, JoinsTheNearestRectanglesIntoTheirBoundsWhenThereWouldBeTooMany)
{
    struct Case
    {
        const char* what;
        Rects marked;
        int most;
        Rects expected;
    };
    // A 64 x 64 picture in tiles of 4. Coarser tiles would take in far more: the first pair
    // straddles the edge of the tiles of 8 and of 16 alike.
    const std::vector<Case> cases{
        {"two pairs of neighbours far apart join as pairs",
         {{5, 5, 1, 1}, {9, 9, 1, 1}, {50, 50, 1, 1}, {54, 54, 1, 1}},
         2,
         {{4, 4, 8, 8}, {48, 48, 8, 8}}},
        {"a mark far from the others stays as it is",
         {{1, 1, 1, 1}, {1, 9, 1, 1}, {61, 61, 1, 1}},
         2,
         {{0, 0, 4, 12}, {60, 60, 4, 4}}},
        {"a chain joins step by step, a lone tile stays",
         {{1, 1, 1, 1}, {61, 1, 1, 1}, {5, 5, 1, 1}, {9, 9, 1, 1}},
         2,
         {{0, 0, 12, 12}, {60, 0, 4, 4}}},
        {"bounds that take in another rectangle take it along",
         {{1, 1, 1, 1}, {9, 1, 1, 1}, {5, 5, 1, 1}, {1, 9, 1, 1}, {9, 9, 1, 1}, {61, 61, 1, 1}},
         2,
         {{0, 0, 12, 12}, {60, 60, 4, 4}}},
        {"down to one", {{1, 1, 1, 1}, {61, 61, 1, 1}}, 1, {{0, 0, 64, 64}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        quill::PixelTiles tiles;
        tiles.reset(64, 64, 4);
        const auto taken = markAndTake(tiles, c.marked, c.most);
        EXPECT_EQ(taken, c.expected) << describe(taken);
    }
}

TEST(PixelTiles, MarksAPixelAsTheRectangleOfThatPixelWould)
{
    quill::PixelTiles byPixel, byRectangle;
    byPixel.reset(30, 20, 8);
    byRectangle.reset(30, 20, 8);
    for (const auto& p : {juce::Point<int>{0, 0}, {29, 19}, {15, 8}})
    {
        byPixel.markPixel(p.x, p.y);
        byRectangle.mark({p.x, p.y, 1, 1});
    }
    Rects a, b;
    byPixel.take(a);
    byRectangle.take(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 3u) << describe(a);
}
} // namespace
