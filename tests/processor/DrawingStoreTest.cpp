// The drawing store on its own: cells, flags, the points text and the grid fit.

#include "processor/DrawingStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Each test builds its own DrawingStore and drives it with no processor around it. Values are
// bounded on the way in, whichever call brings them. The grid-pending flag starts set and decides
// whether an edit first refits the cells to the grid it is given, so the order of calls within a
// test matters.
TEST(DrawingStore, KeepsCellsInRangeAndMarksTheDrawing)
{
    DrawingStore store;
    EXPECT_TRUE(store.gridPending.load());
    EXPECT_FALSE(store.notEmpty.load());

    // 3.0 is clamped to 1.0 and infinity becomes 0, while a cell past the last index, 767, reads
    // as 0 even after a write to it.
    store.setCell(3, 3.0f);
    store.setCell(4, std::numeric_limits<float>::infinity());
    store.setCell(768, 0.5f);
    store.setCell(-1, 0.5f);
    EXPECT_EQ(store.cell(3), 1.0f);
    EXPECT_EQ(store.cell(4), 0.0f);
    EXPECT_EQ(store.cell(768), 0.0f);
    EXPECT_TRUE(store.notEmpty.load());

    MotionDrawing drawing;
    drawing.cells[0] = -7.0f;
    drawing.cells[1] = std::numeric_limits<float>::quiet_NaN();
    drawing.notEmpty = true;
    drawing.gridPending = false;
    store.replace(drawing);
    const auto copy = store.get();
    EXPECT_EQ(copy.cells[0], -1.0f);
    EXPECT_EQ(copy.cells[1], 0.0f);
    EXPECT_FALSE(copy.gridPending);

    // The flag is already down from the replaced drawing, and clearing must not raise it again.
    store.clear();
    EXPECT_FALSE(store.notEmpty.load());
    EXPECT_FALSE(store.gridPending.load());
}

TEST(DrawingStore, ReadsAndWritesThePointsText)
{
    DrawingStore store;
    EXPECT_FALSE(store.parsePoints("   "));
    // Two values span the whole drawing: the first, clamped to 1, lands in cell 0 and the last,
    // clamped to -1, in cell 767.
    ASSERT_TRUE(store.parsePoints("2 -3"));
    EXPECT_EQ(store.cell(0), 1.0f);
    EXPECT_EQ(store.cell(767), -1.0f);

    store.transform(DrawingStore::invert, 16);
    // Written after the inversion so that the text shows this cell as set: negative zero keeps its
    // sign.
    store.setCell(5, -0.0f);
    const auto text = store.formatPoints();
    EXPECT_TRUE(text.startsWith("-1.0000 -1.0000 -1.0000 -1.0000 -1.0000 -0.0000 -1.0000"));
    EXPECT_TRUE(text.endsWith(" 1.0000"));
    EXPECT_EQ(juce::StringArray::fromTokens(text, " ", "").size(), drawingCellCount);
}

TEST(DrawingStore, FitsAPendingGridBeforeAnEdit)
{
    DrawingStore store;
    // A 48-cell step covers 16 of these 3-cell runs, so the cells can be level within a step only
    // if the fit has run.
    for (int i = 0; i < drawingCellCount; ++i)
        store.setCell(i, static_cast<float>(i / 3 % 2)); // 256 steps of 0 and 1

    store.transform(DrawingStore::oneStepEarlier, 16); // fitted to 16 steps of 48 cells first
    EXPECT_FALSE(store.gridPending.load());
    for (int i = 0; i < drawingCellCount; i += 48)
        for (int j = 1; j < 48; ++j)
            ASSERT_EQ(store.cell(i + j), store.cell(i)) << i + j;

    const auto fitted = store.get();
    store.fitPendingGrid(4); // not pending any more: nothing
    const auto after = store.get();
    EXPECT_TRUE(std::equal(after.cells, after.cells + drawingCellCount, fitted.cells));
}
