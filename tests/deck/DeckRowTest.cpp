// Stacking rows in a panel and placing an extra control on a row's name line.

#include "deck/DeckRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct FixedRow : quill::DeckRow
{
    explicit FixedRow(int height) : preferred(height) {}
    int getPreferredHeight() const override { return preferred; }
    int preferred;
};

struct Stack
{
    juce::Rectangle<int> area;
    std::vector<int> preferred;
    std::vector<juce::Rectangle<int>> expected;
};

void checkStack(const Stack& stack)
{
    std::vector<std::unique_ptr<FixedRow>> rows;
    for (const int height : stack.preferred)
        rows.push_back(std::make_unique<FixedRow>(height));

    // layoutDeckRows takes a braced list; the cases have at most four rows.
    auto r = [&](std::size_t i) -> quill::DeckRow* { return rows[i].get(); };
    switch (rows.size())
    {
    case 0:
        quill::layoutDeckRows(stack.area, {});
        break;
    case 1:
        quill::layoutDeckRows(stack.area, {r(0)});
        break;
    case 3:
        quill::layoutDeckRows(stack.area, {r(0), r(1), r(2)});
        break;
    case 4:
        quill::layoutDeckRows(stack.area, {r(0), r(1), r(2), r(3)});
        break;
    default:
        FAIL() << "no case for " << rows.size() << " rows";
    }

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(rows[i]->getBounds(), stack.expected[i]);
        EXPECT_LE(rows[i]->getBottom(), stack.area.getBottom());
    }
}
} // namespace

TEST(LayoutDeckRows, SpreadsSpareHeightEvenlyAndShrinksEveryRowAlikeWhenTight)
{
    const Stack stacks[] = {
        // The deck's MOTION rows column: gaps of (284 - 170) / 3 = 38.
        {{14, 58, 184, 284},
         {40, 40, 45, 45},
         {{14, 58, 184, 40}, {14, 136, 184, 40}, {14, 214, 184, 45}, {14, 297, 184, 45}}},
        // The SOUND column: gaps of (284 - 130) / 2 = 77.
        {{14, 58, 216, 284},
         {40, 45, 45},
         {{14, 58, 216, 40}, {14, 175, 216, 45}, {14, 297, 216, 45}}},
        // One row: no gap, its own height.
        {{0, 0, 100, 300}, {45}, {{0, 0, 100, 45}}},
        // One row in too little height: cut to the area.
        {{0, 10, 100, 20}, {45}, {{0, 10, 100, 20}}},
        // Too little height: gaps of 5, and each row gives up (135 + 10 - 100) / 3 = 15.
        {{0, 0, 50, 100}, {45, 45, 45}, {{0, 0, 50, 30}, {0, 35, 50, 30}, {0, 70, 50, 30}}},
        // Far too little: rows keep 1 px and stop at the area's bottom.
        {{0, 0, 50, 8},
         {40, 40, 45, 45},
         {{0, 0, 50, 1}, {0, 6, 50, 1}, {0, 8, 50, 0}, {0, 8, 50, 0}}},
        // No rows: nothing happens.
        {{0, 0, 50, 100}, {}, {}},
    };
    for (const auto& stack : stacks)
    {
        SCOPED_TRACE(testing::Message() << "area " << stack.area.toString());
        checkStack(stack);
    }
}

TEST(AccessoryBounds, SitsSixteenPixelsRightOfTheNameAndNeverPastTheRoom)
{
    struct Case
    {
        float textWidth;
        int room, accessoryWidth, height;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        {24.2f, 184, 44, 16, {41, 0, 44, 16}}, // the Grid row's T: width rounded up, then 16
        {55.0f, 152, 64, 16, {71, 0, 64, 16}}, // AUTO beside "Rush room"
        {55.0f, 100, 64, 16, {71, 0, 29, 16}}, // squeezed by the value box
        {55.0f, 71, 64, 16, {71, 0, 0, 16}},   // no room left
        {55.0f, 0, 64, 16, {71, 0, 0, 16}},    // a row narrower than its value box
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "room " << c.room);
        EXPECT_EQ(quill::accessoryBounds(c.textWidth, c.room, c.accessoryWidth, c.height),
                  c.expected);
    }
}
