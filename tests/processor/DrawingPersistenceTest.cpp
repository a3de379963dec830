/*
 * Follows a drawing of 768 cells through its life in the processor: written as text into the paint
 * child of the parameter tree, read back, fitted to the musical grid and edited as a whole. Each
 * test fills the cells, sets the grid-pending flag by hand where it matters, makes one call or a
 * short run of them, then checks the cells, the two flags, the stored child and the number of undo
 * steps. The flag links the parts: while it is set the stored child carries no as-drawn mark, and
 * a transform fits the cells to the grid before it edits them. Parsing, reading and fitting make
 * no undo step, while writing a change makes one.
 */
#include "tests/processor/StateTestKit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace statekit;

namespace
{
// Reads the stored text rather than formatting the cells, so comparing it with
// formatDrawingPoints() tells whether an edit reached the state.
juce::String pointsOf(const QuillstreamProcessor& processor)
{
    return processor.apvts.state.getChildWithName(paintKey).getProperty(pointsKey).toString();
}

// Goes through setPaintCell, which changes the cells but makes no undo step: the 768 calls
// followed by one writeDrawingToState() leave a single step.
void setCells(QuillstreamProcessor& processor, const std::function<float(int)>& valueAt)
{
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, valueAt(i));
}

// Cycle "1 Bar" (index 5) on grids of 1/16 (index 5, 16 steps) or 1/64 (index 7, 64 steps);
// cycle "4 Bars" (index 7) on 1/64 gives 256.
void setGrid(QuillstreamProcessor& processor, int cycleIndex, int gridIndex)
{
    processor.setParameterValue(paramIds::cycle, static_cast<float>(cycleIndex));
    processor.setParameterValue(paramIds::grid, static_cast<float>(gridIndex));
}
} // namespace

TEST(DrawingPoints, AreTheCellsWithFourDecimalsAndSingleSpaces)
{
    QuillstreamProcessor processor;

    const auto flat = processor.formatDrawingPoints();
    // Six characters for each "0.0000" and a space between neighbours, none at the end: 768 * 6 +
    // 767 = 5375.
    EXPECT_EQ(flat.length(), drawingCellCount * 6 + drawingCellCount - 1);
    EXPECT_EQ(flat, juce::String::repeatedString("0.0000 ", drawingCellCount).trimEnd());

    struct Case
    {
        float cell;
        const char* text;
    };
    // The sign survives rounding, so -1e-5 becomes "-0.0000". As a float 0.12345 lies slightly
    // above the decimal value, so it is no tie and rounds up to 0.1235. A NaN must come out as a
    // plain zero, or the text could not be read back as numbers.
    const Case cases[] = {
        {1.0f, "1.0000"},     {-0.5f, "-0.5000"},
        {-0.0f, "-0.0000"},   {-1e-5f, "-0.0000"},
        {0.12345f, "0.1235"}, {0.33333334f, "0.3333"},
        {-1.0f, "-1.0000"},   {std::numeric_limits<float>::quiet_NaN(), "0.0000"},
    };
    // Stored straight into the array, past setPaintCell and its handling of values that are not
    // finite, so the formatter itself meets the NaN.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        processor.paintCells[static_cast<size_t>(i)] = cases[i].cell;

    // addTokens would yield an empty token for a doubled or trailing space, so the count of 768
    // also proves the single spacing.
    juce::StringArray tokens;
    tokens.addTokens(processor.formatDrawingPoints(), " ", "");
    ASSERT_EQ(tokens.size(), drawingCellCount);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(tokens[i], cases[i].text);
    }
}

TEST(DrawingPoints, AnyCountOfNumbersFillsTheCells)
{
    juce::String ramp;
    for (int k = 0; k < 256; ++k)
        ramp << juce::String(k / 256.0, 4) << ' ';

    struct Case
    {
        const char* label;
        juce::String text;
        std::function<float(int)> expected; // cell i
        bool isNotEmpty;
    };
    // With n numbers, cell i takes number i * n / 768, rounded down: for 256 numbers cell 5 takes
    // number 1, for two numbers cell 384 is the first to take the second. Only spaces separate, so
    // the text with the tab is one token, read as its leading 0.75. The ramp's expected values
    // pass through the same four-decimal text, which allows an exact comparison.
    const Case cases[] = {
        {"256 numbers, three cells each", ramp,
         [](int i) { return juce::String((i / 3) / 256.0, 4).getFloatValue(); }, true},
        {"one number fills all", "0.25", [](int) { return 0.25f; }, true},
        {"clamped halves", "2 -3", [](int i) { return i < 384 ? 1.0f : -1.0f; }, true},
        {"runs of spaces", "  0.5     -0.5 ", [](int i) { return i < 384 ? 0.5f : -0.5f; }, true},
        {"words read as 0", "abc def", [](int) { return 0.0f; }, false},
        {"not finite reads as 0", "nan inf -inf 1e999", [](int) { return 0.0f; }, false},
        {"tabs do not split", "0.75\t-0.5", [](int) { return 0.75f; }, true},
        {"leading numbers", "0.5x", [](int) { return 0.5f; }, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        QuillstreamProcessor processor;
        // Cleared beforehand so that a parser raising the flag would be caught below.
        processor.paintGridPending = false;
        ASSERT_TRUE(processor.parseDrawingPoints(c.text));
        for (int i = 0; i < drawingCellCount; ++i)
            ASSERT_EQ(processor.getPaintCell(i), c.expected(i)) << "cell " << i;
        // Success and a drawn shape are separate results: "abc def" parses, since it has tokens to
        // read, yet leaves a flat drawing that counts as empty.
        EXPECT_EQ(processor.paintNotEmpty.load(), c.isNotEmpty);
        EXPECT_FALSE(processor.paintGridPending.load()); // left to the caller
    }
}

// Text without a single token is refused before any cell or flag changes; the reader relies on
// this to keep the cells when the stored points are empty.
TEST(DrawingPoints, WithoutANumberChangeNothing)
{
    QuillstreamProcessor processor;
    setCells(processor, [](int i) { return i % 2 == 0 ? 0.5f : -0.25f; });
    const auto before = cellsOf(processor);

    for (const char* text : {"", " ", "     "})
    {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        EXPECT_FALSE(processor.parseDrawingPoints(text));
        EXPECT_EQ(cellsOf(processor), before);
        EXPECT_TRUE(processor.paintNotEmpty.load());
    }
}

TEST(DrawingState, WritesThePointsAndAsDrawnUnlessGridPending)
{
    QuillstreamProcessor processor;
    setCells(processor, [](int i) { return i < 100 ? 0.5f : 0.0f; });

    processor.paintGridPending = false;
    processor.writeDrawingToState();
    // A ValueTree is a handle to shared data, so this one also sees the second write, and == below
    // compares identity, not contents.
    auto paint = processor.apvts.state.getChildWithName(paintKey);
    EXPECT_EQ(paint.getProperty(pointsKey).toString(), processor.formatDrawingPoints());
    EXPECT_TRUE(static_cast<bool>(paint.getProperty(asDrawnKey)));
    EXPECT_EQ(processor.undoStack.size(), 1u);

    processor.paintGridPending = true;
    processor.writeDrawingToState();
    EXPECT_EQ(processor.apvts.state.getChildWithName(paintKey), paint); // the same child
    // The mark is removed rather than set to false, because its absence is what the reader takes
    // as grid-pending.
    EXPECT_FALSE(paint.hasProperty(asDrawnKey));
    // The points are the same as before; losing the mark alone is change enough for a step.
    EXPECT_EQ(processor.undoStack.size(), 2u);

    processor.writeDrawingToState(); // nothing changed: no step
    EXPECT_EQ(processor.undoStack.size(), 2u);
}

TEST(DrawingState, ReadsThePaintChildBack)
{
    struct Case
    {
        const char* label;
        std::function<void(juce::ValueTree&)> prepare;
        float cell;
        bool isNotEmpty, isGridPending;
    };
    // The cells start at 0.25, which tells kept cells from replaced ones. A missing child resets
    // them to 0, while a child without points keeps them and still has its as-drawn mark read.
    const Case cases[] = {
        {"no paint child: flat, not grid-pending",
         [](juce::ValueTree& state)
         { state.removeChild(state.getChildWithName(paintKey), nullptr); },
         0.0f, false, false},
        {"without asDrawn: grid-pending",
         [](juce::ValueTree& state) {
             state.getOrCreateChildWithName(paintKey, nullptr)
                 .setProperty(pointsKey, "-0.5", nullptr);
         },
         -0.5f, true, true},
        {"with asDrawn",
         [](juce::ValueTree& state)
         {
             auto paint = state.getOrCreateChildWithName(paintKey, nullptr);
             paint.setProperty(pointsKey, "0.75", nullptr);
             paint.setProperty(asDrawnKey, true, nullptr);
         },
         0.75f, true, false},
        {"empty points keep the cells",
         [](juce::ValueTree& state) {
             // The mark as text, the form properties have once a ValueTree has been through XML;
             // "1" must count as true.
             state.getOrCreateChildWithName(paintKey, nullptr)
                 .setProperty(asDrawnKey, "1", nullptr);
         },
         0.25f, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        QuillstreamProcessor processor;
        setCells(processor, [](int) { return 0.25f; });
        c.prepare(processor.apvts.state);
        const auto steps = processor.undoStack.size();

        processor.readDrawingFromState();

        for (int i = 0; i < drawingCellCount; ++i)
            ASSERT_EQ(processor.getPaintCell(i), c.cell) << "cell " << i;
        EXPECT_EQ(processor.paintNotEmpty.load(), c.isNotEmpty);
        EXPECT_EQ(processor.paintGridPending.load(), c.isGridPending);
        EXPECT_EQ(processor.undoStack.size(), steps);
    }
}

TEST(DrawingGrid, FitsA256StepShapeToTheGrid)
{
    // A 256-step shape as the built-in shapes hold it: step k in cells 3k..3k+2.
    const auto shape = [](int k) { return std::round(std::sin(k * 0.1) * 8.0) / 8.0; };

    struct Case
    {
        int cycleIndex, gridIndex, steps;
    };
    // The last case does not divide: each of 3 steps covers 85 1/3 shape steps, so neighbours
    // share a shape step between them. At 256 steps each mean is over one shape step and the
    // drawing stays as it was.
    for (const Case& c : {Case{5, 5, 16}, Case{5, 7, 64}, Case{7, 7, 256}, Case{5, 8, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.steps << " steps");
        QuillstreamProcessor processor;
        setGrid(processor, c.cycleIndex, c.gridIndex);
        setCells(processor, [&](int i) { return static_cast<float>(shape(i / 3)); });
        processor.paintGridPending = true;
        const auto steps = processor.undoStack.size();
        // copyState() first flushes the parameter values into the tree, so the grid set above is
        // already in this deep copy and the comparison below sees only what the fitting might
        // write.
        const auto state = processor.apvts.copyState();

        processor.applyPendingGrid();

        // Each grid step is the mean of the shape steps it covers (256 / steps of them, or an
        // overlap-weighted mean when they do not divide), and fills its own cells.
        for (int i = 0; i < drawingCellCount; ++i)
        {
            // Integer division finds the step a cell lies in: with 16 steps cell 300 gives 4800 /
            // 768 = 6.
            const int step = i * c.steps / drawingCellCount;
            const double from = 256.0 * step / c.steps, to = 256.0 * (step + 1) / c.steps;
            double sum = 0.0;
            // Weights each shape step by its overlap with the grid step. With 3 steps, step 0 runs
            // from 0 to 85.33: shape steps 0 to 84 count fully and step 85 by a third; step 1
            // takes the other two thirds of it.
            for (int k = static_cast<int>(from); k < static_cast<int>(std::ceil(to)); ++k)
                sum += shape(k) * (std::min<double>(k + 1, to) - std::max<double>(k, from));
            ASSERT_NEAR(processor.getPaintCell(i), sum / (to - from), 1e-6) << "cell " << i;
        }
        EXPECT_FALSE(processor.paintGridPending.load());
        EXPECT_TRUE(processor.paintNotEmpty.load());
        EXPECT_EQ(processor.undoStack.size(), steps);                   // the caller commits
        EXPECT_TRUE(processor.apvts.copyState().isEquivalentTo(state)); // and writes
    }
}

TEST(DrawingGrid, LeavesADrawingThatIsNotPendingAlone)
{
    QuillstreamProcessor processor;
    // Every cell differs from its neighbour, so averaging over any step wider than a cell would
    // show.
    setCells(processor, [](int i) { return static_cast<float>(i) / 767.0f; });
    processor.paintGridPending = false;
    const auto before = cellsOf(processor);

    processor.applyPendingGrid();

    EXPECT_EQ(cellsOf(processor), before);
}

TEST(DrawingTransform, EditsTheWholeDrawingAndWritesItAsOneStep)
{
    constexpr int n = drawingCellCount;
    // A rising ramp from -1 at cell 0 to 1 at cell 767, rounded to multiples of 1/64, which a
    // float holds exactly.
    const auto old = [](int i)
    { return std::round((static_cast<float>(i) - 383.5f) / 383.5f * 64.0f) / 64.0f; };

    struct Case
    {
        int code;
        std::function<float(int)> expected;
    };
    // Each edit is a lookup into the old drawing that wraps round the cycle. At double time cell
    // 400 takes old cell 800 - 768 = 32; one step earlier, cell 720 takes cell 0; one step later,
    // cell 0 takes cell 720, the added n keeping the index from going negative. Codes that name no
    // edit leave the cells alone, but the drawing is still written.
    const Case cases[] = {
        {QuillstreamProcessor::doubleTime, [&](int i) { return old((2 * i) % n); }},
        {QuillstreamProcessor::tripleTime, [&](int i) { return old((3 * i) % n); }},
        {QuillstreamProcessor::oneStepEarlier, [&](int i) { return old((i + 48) % n); }},
        {QuillstreamProcessor::oneStepLater, [&](int i) { return old((i - 48 + n) % n); }},
        {QuillstreamProcessor::reverse, [&](int i) { return old(n - 1 - i); }},
        {QuillstreamProcessor::invert, [&](int i) { return -old(i); }},
        {7, [&](int i) { return old(i); }},
        {-1, [&](int i) { return old(i); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        QuillstreamProcessor processor;
        setGrid(processor, 5, 5); // 16 steps of 48 cells
        setCells(processor, old);
        // A pending drawing would be averaged into 48-cell steps before the edit, and the cell by
        // cell expectations would no longer hold.
        processor.paintGridPending = false;
        // Counted after the grid is set, so steps from the parameter changes cannot be mistaken
        // for the transform's.
        const auto steps = processor.undoStack.size();

        processor.transformDrawing(c.code);

        for (int i = 0; i < n; ++i)
            ASSERT_EQ(processor.getPaintCell(i), c.expected(i)) << "cell " << i;
        EXPECT_EQ(pointsOf(processor), processor.formatDrawingPoints());
        EXPECT_EQ(processor.undoStack.size(), steps + 1);
    }
}

TEST(DrawingTransform, InvertTwiceGivesTheDrawingBack)
{
    QuillstreamProcessor processor;
    setCells(processor, [](int i) { return static_cast<float>(i % 7) / 7.0f - 0.5f; });
    // Otherwise the first call would also fit the cells to the grid, which a second inversion does
    // not undo.
    processor.paintGridPending = false;
    const auto before = cellsOf(processor);

    processor.transformDrawing(QuillstreamProcessor::invert);
    processor.transformDrawing(QuillstreamProcessor::invert);

    EXPECT_EQ(cellsOf(processor), before);
}

TEST(DrawingTransform, FitsAPendingGridFirstAndRecountsTheDrawnFlag)
{
    QuillstreamProcessor processor;
    setGrid(processor, 5, 5);
    setCells(processor, [](int i) { return i < 3 ? 1.0f : 0.0f; }); // one of 256 steps
    processor.paintGridPending = true;

    // Code 7 edits nothing, so what changes here is the fitting alone.
    processor.transformDrawing(7);

    // The first of 16 steps is the mean of 16 shape steps, one of them 1.
    EXPECT_FLOAT_EQ(processor.getPaintCell(0), 1.0f / 16.0f);
    // Cells 47 and 48 are either side of the first step's edge.
    EXPECT_FLOAT_EQ(processor.getPaintCell(47), 1.0f / 16.0f);
    EXPECT_EQ(processor.getPaintCell(48), 0.0f);
    EXPECT_FALSE(processor.paintGridPending.load());
    EXPECT_TRUE(processor.apvts.state.getChildWithName(paintKey).hasProperty(asDrawnKey));

    processor.clearDrawing();
    // Not zero, yet below the threshold: the flag goes by magnitude, so a trace this faint counts
    // as no drawing.
    processor.setPaintCell(10, 1e-7f);
    processor.transformDrawing(QuillstreamProcessor::reverse);
    EXPECT_FALSE(processor.paintNotEmpty.load()); // no cell above 1e-6
}

TEST(DrawingCells, AreReadAndWrittenOnlyInsideTheCycleAndClamped)
{
    QuillstreamProcessor processor;
    processor.setPaintCell(3, 3.0f);
    processor.setPaintCell(4, -2.0f);
    // Infinity becomes 0 instead of being clamped to 1 as other large values are.
    processor.setPaintCell(5, std::numeric_limits<float>::infinity());
    // Writes just outside 0 to 767 are dropped, and reads there give 0 rather than a neighbouring
    // or wrapped cell.
    processor.setPaintCell(-1, 0.5f);
    processor.setPaintCell(768, 0.5f);

    EXPECT_EQ(processor.getPaintCell(3), 1.0f);
    EXPECT_EQ(processor.getPaintCell(4), -1.0f);
    EXPECT_EQ(processor.getPaintCell(5), 0.0f);
    EXPECT_EQ(processor.getPaintCell(-1), 0.0f);
    EXPECT_EQ(processor.getPaintCell(768), 0.0f);
    EXPECT_TRUE(processor.paintNotEmpty.load());

    const auto drawing = processor.getDrawing();
    EXPECT_TRUE(drawing.notEmpty);
    // Cells set one by one on a new processor leave it grid-pending, which is why tests that need
    // exact cells clear the flag themselves.
    EXPECT_TRUE(drawing.gridPending);
    EXPECT_EQ(drawing.cells[3], 1.0f);
}

TEST(DrawingCells, ClearStoresAFlatDrawingAsDrawn)
{
    QuillstreamProcessor processor;
    setCells(processor, [](int) { return 0.5f; });
    // Puts a drawing into the state first, so that clearing has something stored to replace and
    // its own step can be counted.
    processor.writeDrawingToState();
    const auto steps = processor.undoStack.size();

    processor.clearDrawing();

    EXPECT_EQ(cellsOf(processor), cellsOf(QuillstreamProcessor()));
    EXPECT_FALSE(processor.paintNotEmpty.load());
    EXPECT_FALSE(processor.paintGridPending.load());
    // Flat cells need no fitting, and the stored mark keeps a later read from treating them as
    // grid-pending.
    EXPECT_TRUE(static_cast<bool>(
        processor.apvts.state.getChildWithName(paintKey).getProperty(asDrawnKey)));
    EXPECT_EQ(processor.undoStack.size(), steps + 1);
}
