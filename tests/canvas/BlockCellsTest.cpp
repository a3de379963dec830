/*
 * Checks the quill functions that pick a block of a drawing and edit it. Positions across the plot
 * become a range of units, which are steps, ramp points or single cells by mode, and the range
 * becomes a mask over the 768 cells of the cycle. Ranges include both ends, and a first unit above
 * the last means an empty range. In RAMPS the point after the last step is cell 0 again, which
 * several cases cover. Moving and stretching read an untouched source array and write another,
 * while transformBlockCells works in place, so its tests keep their own copy to compare with.
 */
#include "canvas/BlockCells.h"

#include "canvas/StrokeCells.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Returns the masked cells in ascending order, so front() and back() are the lowest and highest
// cell, whatever order the block has around the cycle.
std::vector<int> maskedCells(int mode, int steps, int start, int end)
{
    // Left uninitialised, so blockCellMask has to write every entry, also for a range it turns
    // down.
    bool mask[drawingCellCount];
    quill::blockCellMask(mode, steps, start, end, mask);
    std::vector<int> cells;
    for (int i = 0; i < drawingCellCount; ++i)
        if (mask[i])
            cells.push_back(i);
    return cells;
}
} // namespace

TEST(BlockCells, CoverTheUnitsOfEachMode)
{
    auto steps = maskedCells(stepsMode, 8, 2, 3);
    EXPECT_EQ(steps.size(), 192u);
    EXPECT_EQ(steps.front(), 192);
    EXPECT_EQ(steps.back(), 383);

    const auto ramps = maskedCells(rampsMode, 8, 6, 8); // point 8 is cell 0
    // Points 6 to 8 span cells 576 to 767, which is 192 cells, and point 8 adds cell 0. Sorted,
    // cell 0 comes first and 576 second.
    EXPECT_EQ(ramps.size(), 193u);
    EXPECT_EQ(ramps.front(), 0);
    EXPECT_EQ(ramps[1], 576);

    // The end is cut at the last cell, so 760 to 900 leaves 760 to 767. A negative start or a
    // reversed range selects nothing at all.
    EXPECT_EQ(maskedCells(freeMode, 8, 760, 900).size(), 8u);
    EXPECT_TRUE(maskedCells(stepsMode, 8, -1, 3).empty());
    EXPECT_TRUE(maskedCells(stepsMode, 8, 3, 2).empty());
}

TEST(BlockCells, SelectTheUnitsBetweenTwoPositions)
{
    struct Case
    {
        double left, right;
        int mode, first, last;
    };
    // 72 px to 202 px of a 512 px plot, 8 steps: 1.125 to 3.156 steps.
    const double l = 72.0 / 512.0;
    const double r = 202.0 / 512.0;
    // A step counts as soon as the range covers part of it, a ramp point only if it lies inside.
    // So 1.125 to 3.156 gives steps 1 to 3 but points 2 and 3. In FREE the right edge is
    // exclusive: 202 / 512 * 768 is 303, so the last cell is 302. The last two cases hold no unit
    // and come back as 2, 1.
    for (const auto c :
         {Case{l, r, stepsMode, 1, 3}, Case{l, r, rampsMode, 2, 3}, Case{l, r, freeMode, 108, 302},
          Case{0.0, 1.0, rampsMode, 0, 8}, Case{0.0, 1.0, freeMode, 0, 767},
          Case{0.25, 0.25, stepsMode, 2, 1}, Case{l, 102.0 / 512.0, rampsMode, 2, 1}})
    {
        SCOPED_TRACE(::testing::Message() << c.left << ".." << c.right << " mode " << c.mode);
        const auto [first, last] = quill::blockUnitsBetween(c.left, c.right, c.mode, 8);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(BlockCells, StretchTheRangeByTheDraggedEdge)
{
    struct Case
    {
        int mode;
        bool right;
        // Where the dragged edge is put, as a fraction of the plot. With 16 steps, 0.75 is the
        // boundary at 12, so the last step is 11 but the last ramp point is 12. An edge dragged
        // past the other one stops early: one step, two points or two cells remain.
        double q;
        int start, end;
    };
    // Block 4..7 of 16 steps (cells 192..383 in FREE).
    for (const auto c : {Case{stepsMode, true, 0.75, 4, 11}, Case{stepsMode, true, 0.0, 4, 4},
                         Case{stepsMode, false, 0.0, 0, 7}, Case{stepsMode, false, 0.9, 7, 7},
                         Case{rampsMode, true, 0.75, 4, 12}, Case{rampsMode, true, 0.1, 4, 5},
                         Case{rampsMode, true, 1.0, 4, 16}, Case{rampsMode, false, 0.9, 7, 8},
                         Case{freeMode, true, 0.75, 192, 575}, Case{freeMode, true, 0.0, 192, 193},
                         Case{freeMode, true, 1.0, 192, 767}, Case{freeMode, false, 1.0, 382, 383}})
    {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << (c.right ? " right " : " left ") << c.q);
        const int s0 = c.mode == freeMode ? 192 : 4;
        // Ramp points bound the steps, so the block over steps 4 to 7 ends on point 8.
        const int e0 = c.mode == freeMode ? 383 : (c.mode == rampsMode ? 8 : 7);
        const auto [start, end] = quill::stretchedBlockUnits(c.mode, 16, s0, e0, c.right, c.q);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(BlockCells, StretchStepsByOverlapWeightedMeans)
{
    // Three steps of 8 spread over two: each new step takes one and a half old steps.
    float from[drawingCellCount] = {};
    for (int k = 0; k < 3; ++k)
        quill::setStepHeight(from, 2 + k, 8, 0.2f * static_cast<float>(k + 1));
    // A step just past the old block, there to show that shrinking leaves it alone.
    quill::setStepHeight(from, 5, 8, -0.5f);
    float cells[drawingCellCount];
    std::copy(std::begin(from), std::end(from), cells);
    // The old block is steps 2 to 4, the new one steps 2 to 3. Step 2 takes all of 0.2 and half of
    // 0.4, which gives 0.4 / 1.5 = 0.267; step 3 takes the other half and 0.6, which gives 0.533.
    quill::stretchBlockCells(cells, from, stepsMode, 8, 2, 4, 2, 3);
    EXPECT_NEAR(cells[2 * 96], (0.2f + 0.5f * 0.4f) / 1.5f, 1.0e-6f);
    EXPECT_NEAR(cells[3 * 96 + 95], (0.5f * 0.4f + 0.6f) / 1.5f, 1.0e-6f);
    EXPECT_EQ(cells[4 * 96], 0.0f); // the old block's remainder goes to 0
    EXPECT_EQ(cells[5 * 96], -0.5f);
}

TEST(BlockCells, MoveAndPullTheRestOfTheSide)
{
    float from[drawingCellCount];
    for (int i = 0; i < drawingCellCount; ++i)
        from[i] = i < 384 ? 0.6f : -0.4f;
    bool mask[drawingCellCount] = {};
    mask[10] = true;
    float cells[drawingCellCount];
    // Masked cells shift by 0.3. The other cells on the given side, here above zero, lose a
    // quarter of their height, and the opposite side stays.
    quill::moveBlockCells(cells, from, mask, 0.3f, 1, 0.25f);
    EXPECT_FLOAT_EQ(cells[10], 0.9f);
    EXPECT_FLOAT_EQ(cells[11], 0.45f);
    EXPECT_FLOAT_EQ(cells[500], -0.4f);
    // Starts again from the source, so cell 11 is back at 0.6 and nothing adds up over a drag. A
    // pull of more than the whole height stops at zero instead of crossing it.
    quill::moveBlockCells(cells, from, mask, 0.7f, -1, 2.0f);
    EXPECT_FLOAT_EQ(cells[10], 1.0f); // held to the top
    EXPECT_FLOAT_EQ(cells[11], 0.6f);
    EXPECT_FLOAT_EQ(cells[500], 0.0f);
}

TEST(BlockCells, StretchTheHeightFromEitherEdge)
{
    float from[drawingCellCount] = {};
    bool mask[drawingCellCount] = {};
    for (int k = 0; k < 3; ++k)
    {
        from[k] = 0.2f * static_cast<float>(k + 1);
        mask[k] = true;
    }
    from[3] = 0.9f; // outside the block
    float cells[drawingCellCount];
    // The top edge rises by 0.2 while the lowest value stays, so 0.2 to 0.6 becomes 0.2 to 0.8 and
    // the middle 0.4 lands on 0.5.
    ASSERT_TRUE(quill::stretchBlockHeight(cells, from, mask, true, 0.2f));
    EXPECT_NEAR(cells[0], 0.2f, 1.0e-6f);
    EXPECT_NEAR(cells[1], 0.5f, 1.0e-6f);
    EXPECT_NEAR(cells[2], 0.8f, 1.0e-6f);
    EXPECT_EQ(cells[3], 0.9f);

    // Raising the bottom by 0.6 would take it to 0.8, past the top, so it stops at 0.6.
    ASSERT_TRUE(quill::stretchBlockHeight(cells, from, mask, false, 0.6f)); // squashed flat
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cells[k], 0.6f, 1.0e-6f);

    float flat[drawingCellCount] = {};
    // A block that is zero throughout has no height to stretch, and the call reports that with
    // false.
    EXPECT_FALSE(quill::stretchBlockHeight(cells, flat, mask, true, 0.2f));
}

TEST(BlockCells, TransformTheBlockAsATable)
{
    // Steps 2..5 of 8 hold a b c d; RAMPS points 2..5 hold .2 .6 -.4 .8 with straight segments.
    const float a = 0.1f, b = 0.3f, c = -0.5f, d = 0.7f;
    float stepped[drawingCellCount] = {};
    for (const auto& [k, v] : {std::pair{2, a}, {3, b}, {4, c}, {5, d}})
        quill::setStepHeight(stepped, k, 8, v);
    float ramped[drawingCellCount] = {};
    for (const auto& [k, v] : {std::pair{2, 0.2f}, {3, 0.6f}, {4, -0.4f}, {5, 0.8f}})
        ramped[k * 96] = v;
    // Only the points were set above; this fills the cells between them, including the slopes from
    // point 1 and to point 6, which are zero.
    quill::rebuildRampSegments(ramped, 8, 0, 7);

    struct Case
    {
        const char* what;
        const float* from;
        BlockSelection block;
        int kind;
        std::vector<std::pair<int, float>> cells; // cell, value after
    };
    const BlockSelection steps{2, 5, stepsMode, 8};
    const BlockSelection ramps{2, 5, rampsMode, 8};
    // Cells 144, 240, 432 and 528 lie midway between two ramp points and so test the rebuilt
    // segments. After the reverse, cell 144 is halfway from 0 to 0.8, which is 0.4. In double time
    // a step of 96 cells holds two halves of 48, in triple time three parts of 32.
    const Case cases[] = {
        {"steps reverse", stepped, steps, reverseBlock, {{192, d}, {300, c}, {400, b}, {575, a}}},
        {"steps invert", stepped, steps, invertBlock, {{192, -a}, {575, -d}, {600, 0.0f}}},
        // Four steps' content twice over the same four: each step holds two halves.
        {"steps double time",
         stepped,
         steps,
         doubleBlockTime,
         {{192, a}, {240, b}, {288, c}, {336, d}, {384, a}, {432, b}, {575, d}}},
        {"steps triple time", stepped, steps, tripleBlockTime, {{192, a}, {224, b}, {256, c}}},
        // Point start onto point end and back, the segments around rebuilt.
        {"ramps reverse",
         ramped,
         ramps,
         reverseBlock,
         {{192, 0.8f}, {288, -0.4f}, {384, 0.6f}, {480, 0.2f}, {144, 0.4f}, {528, 0.1f}}},
        {"ramps invert", ramped, ramps, invertBlock, {{192, -0.2f}, {480, -0.8f}, {144, -0.1f}}},
        // Points 2, 4, 3 take the place of 2, 3, 4; point 5 stays.
        {"ramps double time",
         ramped,
         ramps,
         doubleBlockTime,
         {{192, 0.2f}, {288, -0.4f}, {384, 0.6f}, {480, 0.8f}, {240, -0.1f}, {432, 0.7f}}},
    };
    for (const auto& t : cases)
    {
        SCOPED_TRACE(t.what);
        float cells[drawingCellCount];
        std::copy(t.from, t.from + drawingCellCount, cells);
        ASSERT_TRUE(quill::transformBlockCells(cells, t.block, t.kind));
        for (const auto& [i, v] : t.cells)
            EXPECT_NEAR(cells[i], v, 1.0e-6f) << "cell " << i;
    }

    float cells[drawingCellCount] = {};
    // An unknown kind and a block without a valid start are both refused.
    EXPECT_FALSE(quill::transformBlockCells(cells, steps, 9));
    EXPECT_FALSE(quill::transformBlockCells(cells, {-1, -1, stepsMode, 8}, invertBlock));
}

TEST(BlockCells, ReverseMapsRampPointKOntoTheBlocksMirrorPointUpToTheWholeCycle)
{
    struct Span
    {
        const char* what;
        int start, end; // in quarters of the step count
    };
    const Span spans[] = {{"the whole cycle", 0, 4},
                          {"the first half", 0, 2},
                          {"the middle half", 1, 3},
                          {"the second half, ending on point n (cell 0)", 2, 4},
                          {"three quarters from the first", 1, 4}};
    // From 96 cells between points down to one, where no cell lies between two points.
    for (const int n : {8, 16, 256, 768})
        for (const auto& span : spans)
        {
            const int start = span.start * n / 4;
            const int end = span.end * n / 4;
            SCOPED_TRACE(::testing::Message() << n << " steps, " << span.what);

            // A ramp whose point k is k / n; point n is cell 0 again, so it comes back to 0.
            float ramp[drawingCellCount] = {};
            for (int k = 0; k < n; ++k)
                ramp[quill::rampPointCell(k, n)] = static_cast<float>(k) / static_cast<float>(n);
            quill::rebuildRampSegments(ramp, n, 0, n - 1);
            // Takes point numbers beyond n as well, since rampPointCell wraps them around the
            // cycle.
            const auto pointOf = [n](const float* cells, int k)
            { return cells[quill::rampPointCell(k, n)]; };

            float cells[drawingCellCount];
            std::copy(std::begin(ramp), std::end(ramp), std::begin(cells));
            ASSERT_TRUE(
                quill::transformBlockCells(cells, {start, end, rampsMode, n}, reverseBlock));

            for (int k = 0; k <= end - start; ++k)
                EXPECT_NEAR(pointOf(cells, start + k), pointOf(ramp, end - k), 1.0e-6f)
                    << "point " << start + k;
            // For the second half of 8 steps, start is 4 and end is 8, so this visits 9 to 11,
            // which are points 1 to 3. Point 0 is left out because it is point 8 of the block. For
            // the whole cycle the loop is empty.
            for (int k = end + 1; k < start + n; ++k) // the points outside, around the cycle
                EXPECT_EQ(pointOf(cells, k), pointOf(ramp, k)) << "point " << k % n;
            if (end - start == n) // every cell of the cycle mirrored around cell 0
            {
                // Cell 0 maps onto itself, which is what the modulo is for; cell 1 swaps with 767.
                for (int i = 0; i < drawingCellCount; ++i)
                    ASSERT_NEAR(cells[i], ramp[(drawingCellCount - i) % drawingCellCount], 1.0e-6f)
                        << "cell " << i;
            }
        }
}

TEST(BlockCells, SmoothWithARaisedCosineThatReadsAcrossTheEdges)
{
    // 256 steps of 3 cells: the kernel has three taps, 0.5 1 0.5.
    float cells[drawingCellCount];
    for (int i = 0; i < drawingCellCount; ++i)
        cells[i] = i >= 300 ? 1.0f : 0.0f;
    cells[767] = -1.0f;
    // Steps 100 to 110 are cells 300 to 332. Divided by their sum the taps are 0.25, 0.5 and 0.25,
    // so cell 300 gets 0.5 + 0.25 = 0.75 from itself and cell 301, and nothing from 299.
    ASSERT_TRUE(quill::transformBlockCells(cells, {100, 110, stepsMode, 256}, smoothBlock));
    EXPECT_FLOAT_EQ(cells[299], 0.0f);  // outside the block
    EXPECT_FLOAT_EQ(cells[300], 0.75f); // reads cell 299 beyond the edge
    EXPECT_FLOAT_EQ(cells[301], 1.0f);

    // Around the cycle: the last cell reads cell 0.
    float wrap[drawingCellCount] = {};
    wrap[0] = 1.0f;
    ASSERT_TRUE(quill::transformBlockCells(wrap, {765, 767, freeMode, 256}, smoothBlock));
    EXPECT_FLOAT_EQ(wrap[767], 0.25f);
    EXPECT_FLOAT_EQ(wrap[0], 1.0f);

    // 8 steps of 96 cells: 97 taps that sum to one.
    float ones[drawingCellCount];
    std::fill(std::begin(ones), std::end(ones), 0.5f);
    ASSERT_TRUE(quill::transformBlockCells(ones, {0, 7, stepsMode, 8}, smoothBlock));
    // A level drawing must stay level; taps that did not sum to one would change its height.
    EXPECT_NEAR(ones[400], 0.5f, 1.0e-5f);
}
