/*
 * Checks the strings, colours and counts that the canvas's text functions return for given inputs,
 * with no canvas, processor or display involved. Most tests are tables: each row holds the inputs
 * and the expected result, and one loop runs the rows and prints enough of a failing row to find
 * it. The tests that fit text to a width use the WithFonts fixture and take most of their limits
 * from widths measured in the same font, so they don't depend on the exact size of the glyphs.
 * Rows often sit just on either side of a threshold, so changing a limit or a rounding rule shows
 * up here first.
 */
#include "canvas/CanvasPaintTexts.h"

#include "look/Fonts.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quill;

namespace
{
// Held for the tests, so that every font comes from one bank.
struct WithFonts : ::testing::Test
{
    // gtest builds a new fixture for each test, so this reference is taken before the test body
    // asks for a font and let go after the body ends. No test reads the member; holding it is its
    // whole use.
    std::shared_ptr<fonts::Bank> bank = fonts::sharedBank();
};

// Compares the packed 32-bit values, so alpha counts too: the right hue at another opacity does
// not pass.
bool sameColour(juce::Colour a, juce::Colour b)
{
    return a.getARGB() == b.getARGB();
}
} // namespace

TEST(CanvasPaintTexts, WritesTempiAndAxisNumbers)
{
    // Rounded to one decimal, not cut: 132.46 gives 132.5 where cutting would give 132.4.
    EXPECT_EQ(bpmText(132.46), "132.5 BPM");
    // A tempo keeps its decimal even when it is zero, while an axis number below drops it.
    EXPECT_EQ(bpmText(90.0), "90.0 BPM");
    // Six significant digits, no trailing zeros.
    EXPECT_EQ(axisNumber(120.0), "120");
    // Six significant digits leave three decimals here, as the whole part already takes three.
    EXPECT_EQ(axisNumber(400.0 / 3.0), "133.333");
    EXPECT_EQ(axisNumber(60.5), "60.5");
    // Only zeros after a decimal point may go; the zeros of 1000 are part of the number and must
    // stay.
    EXPECT_EQ(axisNumber(1000.0), "1000");
}

TEST_F(WithFonts, HeaderNamesTheGridAndTheZoomAndDropsWholeItemsThatDoNotFit)
{
    const auto font = fonts::regular(11.0f);
    // Measured with the same two spaces that join the items in the expected texts; otherwise "both
    // - 1" below would not be one pixel short of the joined text.
    const float both = textWidth(font, "1/16 Bar T  zoom 2.0x");
    const float zoom = textWidth(font, "zoom 2.0x");
    const float grid = textWidth(font, "1/16 Bar T");
    struct Case
    {
        int mode;
        double visibleFraction;
        bool gridChoiceShown;  // the large window shows its own Grid choice
        bool zoomShownOutside; // the deck shows the zoom in the canvas's title row
        float width;
        const char* expected;
    };
    // The zoom is one over the visible fraction, so 0.5 reads 2.0x and 0.25 reads 4.0x; at 1.0
    // there is no zoom item. A FREE canvas says "no grid" in place of the grid's name, and with
    // the Grid choice shown elsewhere both are left out, which can leave the header empty.
    const Case cases[] = {
        {stepsMode, 1.0, false, false, 400.0f, "1/16 Bar T"},
        {rampsMode, 1.0, false, false, 400.0f, "1/16 Bar T"},
        {freeMode, 1.0, false, false, 400.0f, "no grid"},
        {stepsMode, 0.5, false, false, 400.0f, "1/16 Bar T  zoom 2.0x"},
        {freeMode, 0.25, false, false, 400.0f, "no grid  zoom 4.0x"},
        {stepsMode, 1.0 / 3.0, false, false, 400.0f, "1/16 Bar T  zoom 3.0x"},
        {stepsMode, 0.5, true, false, 400.0f, "zoom 2.0x"},
        {freeMode, 1.0, true, false, 400.0f, ""},
        // Too narrow for both: the grid's name goes first, then the zoom, each whole.
        {stepsMode, 0.5, false, false, both - 1.0f, "zoom 2.0x"},
        {stepsMode, 0.5, false, false, zoom - 1.0f, ""},
        {stepsMode, 1.0, false, false, grid - 1.0f, ""},
        // The deck's header (47 px) with the zoom in the title row: the grid's name alone.
        {stepsMode, 0.5, false, true, 47.0f, "1/16 Bar T"},
        {stepsMode, 1.0 / 32.0, false, true, 47.0f, "1/16 Bar T"},
        {freeMode, 0.5, false, true, 47.0f, "no grid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitHeaderText("1/16 Bar T", c.mode, c.visibleFraction, c.gridChoiceShown,
                                c.zoomShownOutside, font, c.width),
                  c.expected)
            << c.mode << " " << c.visibleFraction << " " << c.gridChoiceShown << " " << c.width;
    // The whole cycle in view gives an empty text rather than "zoom 1.0x".
    EXPECT_EQ(zoomText(1.0), "");
    EXPECT_EQ(zoomText(1.0 / 32.0), "zoom 32.0x");
}

TEST(CanvasPaintTexts, TheInteractionHintFollowsWhatThePointerDoes)
{
    // Starts from a default state and lets the row change it, so each row lists just the fields
    // that matter to it. The first row, which changes nothing, pins the defaults: pencil, a
    // stepped mode and the whole cycle in view.
    const auto hint = [](auto change)
    {
        InteractionState s;
        change(s);
        return interactionHintCandidates(s);
    };
    struct Case
    {
        // Ordered from the longest text to the shortest, because fitFirstText takes the first one
        // that fits.
        juce::StringArray candidates;
        juce::StringArray expected;
    };
    // Half the cycle in view swaps the wheel's hint from zooming to scrolling. With a block that
    // is not the whole drawing, the second and third candidates are the same text; they differ
    // once everything is selected, where the last one gives up the words "whole drawing selected".
    const Case cases[] = {
        {hint([](auto&) {}),
         {"pencil / Shift: free / Ctrl-drag: select / Ctrl+A: all / Ctrl-wheel: zoom",
          "pencil / Shift: free / Ctrl-drag: select / Ctrl-wheel: zoom"}},
        {hint([](auto& s) { s.drawMode = freeMode; }),
         {"pencil / Shift: steps / Ctrl-drag: select / Ctrl+A: all / Ctrl-wheel: zoom",
          "pencil / Shift: steps / Ctrl-drag: select / Ctrl-wheel: zoom"}},
        {hint([](auto& s) { s.visibleFraction = 0.5; }),
         {"pencil / Shift: free / Ctrl-drag: select / Ctrl+A: all / Shift-wheel: scroll",
          "pencil / Shift: free / Ctrl-drag: select / Shift-wheel: scroll"}},
        // A remembered stroke repeats only with a shaped pen.
        {hint([](auto& s) { s.penStrokeRemembered = true; }),
         {"pencil / Shift: free / Ctrl-drag: select / Ctrl+A: all / Ctrl-wheel: zoom",
          "pencil / Shift: free / Ctrl-drag: select / Ctrl-wheel: zoom"}},
        {hint([](auto& s) { s.pen = straightPen; }),
         {"line / Shift: free / Ctrl-drag: select / Ctrl+A: all / Ctrl-wheel: zoom",
          "line / Shift: free / Ctrl-drag: select / Ctrl-wheel: zoom"}},
        {hint(
             [](auto& s)
             {
                 s.pen = arcPen;
                 s.penStrokeRemembered = true;
             }),
         {"arc / click to repeat / Shift: free / Ctrl-drag: select / Ctrl+A: all / Ctrl-wheel: "
          "zoom",
          "arc / click to repeat / Shift: free / Ctrl-drag: select / Ctrl-wheel: zoom"}},
        {hint([](auto& s) { s.pen = sPen; }),
         {"S curve / Shift: free / Ctrl-drag: select / Ctrl+A: all / Ctrl-wheel: zoom",
          "S curve / Shift: free / Ctrl-drag: select / Ctrl-wheel: zoom"}},
        {hint([](auto& s) { s.strokeActive = true; }), {"Esc cancels this stroke"}},
        {hint([](auto& s) { s.validBlock = true; }),
         {"arrow moves / edges stretch / Up-Down nudge / Del deletes / Esc lets go",
          "arrow moves / edges stretch / Del deletes / Esc lets go",
          "arrow moves / edges stretch / Del deletes / Esc lets go"}},
        {hint(
             [](auto& s)
             {
                 s.validBlock = true;
                 s.allSelected = true;
             }),
         {"whole drawing selected / arrow moves / edges stretch / Up-Down nudge / Del deletes / "
          "Esc lets go",
          "whole drawing selected / arrow moves / edges stretch / Del deletes / Esc lets go",
          "arrow moves / edges stretch / Del deletes / Esc lets go"}},
        // A drag of the block tells what it does, before the block's own hint.
        {hint(
             [](auto& s)
             {
                 // The block stays valid during its drag, so both fields are set here to prove
                 // that the drag's text wins.
                 s.validBlock = true;
                 s.blockDragKind = 1;
             }),
         {"moving the block / Esc cancels"}},
        {hint(
             [](auto& s)
             {
                 s.blockDragKind = 1;
                 // A pull side other than 0 turns the same kind of drag, 1, from a move into a
                 // pull.
                 s.blockPullSide = -1;
             }),
         {"pulling: the rest of that side gives way / Esc cancels"}},
        {hint([](auto& s) { s.blockDragKind = 2; }), {"stretching its height / Esc cancels"}},
        {hint([](auto& s) { s.blockDragKind = 3; }), {"stretching its height / Esc cancels"}},
        {hint([](auto& s) { s.blockDragKind = 4; }), {"stretching it in time / Esc cancels"}},
        {hint([](auto& s) { s.blockDragKind = 5; }), {"stretching it in time / Esc cancels"}},
        // Selecting comes first of all.
        {hint(
             [](auto& s)
             {
                 // All three states at once, so the row fails if a stroke or a drag is tested
                 // before the selection.
                 s.selecting = true;
                 s.strokeActive = true;
                 s.blockDragKind = 1;
             }),
         {"let go to select this stretch of time"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.candidates, c.expected) << c.expected[0];
}

TEST_F(WithFonts, ANarrowCanvasDropsTheSelectAllPartOfTheHintThenShortensTheRest)
{
    const auto font = fonts::regular(10.0f);
    const auto candidates = interactionHintCandidates({});
    const float full = textWidth(font, candidates[0]);
    const float shorter = textWidth(font, candidates[1]);
    // The probes below lie 2 px to either side of each width. They need a clear gap between the
    // two texts, or a width meant to refuse the full text could refuse the shorter one as well.
    ASSERT_LT(shorter, full - 20.0f);

    EXPECT_EQ(fitFirstText(candidates, font, full + 2.0f), candidates[0]);
    EXPECT_EQ(fitFirstText(candidates, font, full - 2.0f), candidates[1]);
    EXPECT_EQ(fitFirstText(candidates, font, shorter + 2.0f), candidates[1]);
    // Nothing fits: the last one, which paint then cuts with an ellipsis.
    EXPECT_EQ(fitFirstText(candidates, font, 40.0f), candidates[1]);
    // An empty list has no last text to fall back on, and must give an empty string.
    EXPECT_EQ(fitFirstText({}, font, 40.0f), "");
}

TEST(CanvasPaintTexts, TheRushRoomReadoutSaysWhatTheMotionNeeds)
{
    struct Case
    {
        RushRoomReadoutInputs in;
        const char* text;
        juce::Colour colour;
        bool alert;
    };
    // The flags default to false, so the plain rows read as AUTO off with no edit. The largest
    // room stays at 3000 ms in every row.
    const auto inputs = [](double need, double room, double buffer, double clip,
                           bool autoOn = false, bool editOrRefit = false, bool edit = false)
    {
        RushRoomReadoutInputs in;
        in.needMs = need;
        in.roomMs = room;
        in.bufferMs = buffer;
        in.clipPercent = clip;
        in.maxMs = 3000;
        in.autoOn = autoOn;
        in.editOrRefitRunning = editOrRefit;
        in.editRunning = edit;
        return in;
    };
    // A need that is asked for is rounded up, so the room named is enough: 249.2 becomes 250 and
    // 101.5 becomes 102. The headroom text rounds to the nearest instead: 100.9 against a room of
    // 100 is short by only 0.9 ms, so it still counts as headroom and reads 101. The clip limit is
    // strict: 1.4 % alerts, though it prints as 1 %, while exactly 1.0 % does not. Amber needs
    // both AUTO and a running edit or refit; either one alone leaves the alert.
    const Case cases[] = {
        // More than 1 % of the cycle held back wins over everything.
        {inputs(500.0, 100.0, 20.0, 1.4), "envelope clips 1% of the cycle", palette::alert, true},
        {inputs(500.0, 100.0, 20.0, 12.6), "envelope clips 13% of the cycle", palette::alert, true},
        {inputs(80.0, 100.0, 20.0, 1.0), "headroom 80 / 100 ms / buffer 20 ms", palette::textDim,
         false},
        // Short of the need by more than 1 ms.
        {inputs(249.2, 100.0, 20.0, 0.0), "needs 250 ms Rush room", palette::alert, true},
        {inputs(101.5, 100.0, 20.0, 0.0), "needs 102 ms Rush room", palette::alert, true},
        {inputs(100.9, 100.0, 20.0, 0.0), "headroom 101 / 100 ms / buffer 20 ms", palette::textDim,
         false},
        {inputs(3200.4, 100.0, 20.0, 0.0), "needs 3201 ms Rush room; max is 3000 ms",
         palette::alert, true},
        // AUTO is about to set it: amber, and while the edit runs it says when.
        {inputs(249.2, 100.0, 20.0, 0.0, true, true, true),
         "needs 250 ms Rush room, set when you let go", palette::amber, false},
        {inputs(249.2, 100.0, 20.0, 0.0, true, true, false), "needs 250 ms Rush room",
         palette::amber, false},
        {inputs(249.2, 100.0, 20.0, 0.0, true, false, false), "needs 250 ms Rush room",
         palette::alert, true},
        {inputs(249.2, 100.0, 20.0, 0.0, false, true, true), "needs 250 ms Rush room",
         palette::alert, true},
        // Beyond the range AUTO cannot set it: always the alert.
        {inputs(3200.4, 100.0, 20.0, 0.0, true, true, true),
         "needs 3201 ms Rush room; max is 3000 ms", palette::alert, true},
        {inputs(0.6, 100.0, 12.4, 0.0), "no headroom needed / buffer 12 ms", palette::textDim,
         false},
        {inputs(100.4, 150.0, 20.6, 0.0), "headroom 100 / 150 ms / buffer 21 ms", palette::textDim,
         false},
    };
    for (const auto& c : cases)
    {
        const auto readout = rushRoomReadout(c.in);
        EXPECT_EQ(readout.text, c.text);
        EXPECT_TRUE(sameColour(readout.colour, c.colour)) << c.text;
        // The flag is checked apart from the colour, since an amber readout is coloured but is no
        // alert.
        EXPECT_EQ(readout.alert, c.alert) << c.text;
    }
}

TEST(CanvasPaintTexts, TheLaneTextTellsHowFarTheAudioIsFromTheTempo)
{
    struct Case
    {
        bool valid;
        double offsetMs;
        const char* text;
        juce::Colour colour;
    };
    // A positive offset is behind and a negative one ahead; the text prints the size without its
    // sign, so -7.6 reads "8 ms ahead". Offsets that round to 0 ms count as in time. The invalid
    // row carries 12.6 to show that the offset is ignored until the positions are valid.
    const Case cases[] = {
        {true, 0.4, "audio in time with tempo", palette::textDim},
        {true, -0.49, "audio in time with tempo", palette::textDim},
        {true, 12.6, "audio 13 ms behind", palette::canvasOrange},
        {true, -7.6, "audio 8 ms ahead", palette::canvasOrange},
        {true, 1.0, "audio 1 ms behind", palette::canvasOrange},
        {false, 12.6,
         "play to see it: AUDIO falls behind TEMPO or runs ahead of it, and meets it at every "
         "cycle's end",
         palette::textDim},
    };
    for (const auto& c : cases)
    {
        CyclePositions positions;
        positions.valid = c.valid;
        positions.offsetMs = c.offsetMs;
        const auto text = laneText(positions);
        EXPECT_EQ(text.text, c.text);
        EXPECT_TRUE(sameColour(text.colour, c.colour)) << c.text;
    }
}

TEST(CanvasPaintTexts, TheLegendCountsStepsFromOne)
{
    // An index of -1 means no single step, and the legend then speaks of the whole cycle. Real
    // indices count from 0, so the last of 256 steps is 255.
    EXPECT_EQ(legendStepText(-1, 16), "1 cycle");
    EXPECT_EQ(legendStepText(0, 16), "step 1/16");
    EXPECT_EQ(legendStepText(255, 256), "step 256/256");
}

TEST(CanvasPaintTexts, TheLimitStatusColoursEachSideByName)
{
    struct Run
    {
        const char* text;
        juce::Colour colour;
    };
    struct Case
    {
        const char* status;
        std::vector<Run> runs;
    };
    // Each side's name is a run of its own, and the text between keeps its spaces, so the runs
    // joined together give back the status unchanged. A status that starts with a name has no
    // empty run before it, and an empty status has no runs at all.
    const Case cases[] = {
        {"RUSH capped at 151.2 BPM - lower the DRAG limit or draw more DRAG",
         {{"RUSH", palette::rush},
          {" capped at 151.2 BPM - lower the ", palette::amber},
          {"DRAG", palette::drag},
          {" limit or draw more ", palette::amber},
          {"DRAG", palette::drag}}},
        {"DRAG alone plays nothing - draw some RUSH to catch it up",
         {{"DRAG", palette::drag},
          {" alone plays nothing - draw some ", palette::amber},
          {"RUSH", palette::rush},
          {" to catch it up", palette::amber}}},
        {"no side named", {{"no side named", palette::amber}}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        const auto runs = limitStatusRuns(c.status);
        // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.status;
        for (std::size_t k = 0; k < runs.size(); ++k)
        {
            EXPECT_EQ(runs[k].text, c.runs[k].text) << c.status;
            EXPECT_TRUE(sameColour(runs[k].colour, c.runs[k].colour)) << c.runs[k].text;
        }
    }
}

TEST(CanvasPaintTexts, GridLabelsNameBeatsInShortCyclesAndBarsInLongOnes)
{
    // The last two values are the bar and the beat, both counted from 1, and the labels are made
    // from them: 2 and 3 read "2.3" in a long cycle.
    const GridMark barOne{0.0, 2, 0, 1, 1};
    const GridMark beatTwo{0.25, 1, -1, 1, 2};
    const GridMark barTwo{0.5, 2, -1, 2, 1};
    const GridMark beatThreeOfBarTwo{0.75, 1, -1, 2, 3};

    EXPECT_EQ(gridLabel(barOne, false), "1");
    EXPECT_EQ(gridLabel(beatTwo, false), "2");
    EXPECT_EQ(gridLabel(barOne, true), "1");
    EXPECT_EQ(gridLabel(beatTwo, true), "1.2");
    // The first beat of a bar shows the bar alone, "2" and not "2.1".
    EXPECT_EQ(gridLabel(barTwo, true), "2");
    EXPECT_EQ(gridLabel(beatThreeOfBarTwo, true), "2.3");
}

TEST(CanvasPaintTexts, GridStepLinesAreThinnedToSixPixelsApart)
{
    struct Case
    {
        int steps;
        float plotWidth;
        double visibleFraction;
        int expected;
    };
    // The result is a stride that doubles until the lines kept are at least 6 px apart. For 256
    // steps on 300 px a step is 1.17 px wide; a stride of 4 gives 4.7 px, so 8 is needed, giving
    // 9.4 px. At a quarter of the cycle a step is 4.7 px wide and 2 is enough. The doubling also
    // ends when the stride reaches the step count, as with 4 steps on 5 px, and no steps at all
    // gives 1.
    const Case cases[] = {
        // 300 / 256 and 300 / 128 and 300 / 64 are below 6; 300 / 32 is not.
        {256, 300.0f, 1.0, 8},
        {16, 300.0f, 1.0, 1},
        {50, 300.0f, 1.0, 1}, // exactly 6 px
        {51, 300.0f, 1.0, 2},
        // Zoomed in, the steps are wider.
        {256, 300.0f, 0.25, 2},
        {256, 300.0f, 1.0 / 32.0, 1},
        // Too narrow for any step line: every one is skipped.
        {3, 10.0f, 1.0, 2},
        {4, 5.0f, 1.0, 4},
        {0, 300.0f, 1.0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridStepThinning(c.steps, c.plotWidth, c.visibleFraction), c.expected)
            << c.steps << " steps on " << c.plotWidth << " px at " << c.visibleFraction;
}

TEST(CanvasPaintTexts, CycleLengthsFollowTheTruncatedChoice)
{
    EXPECT_DOUBLE_EQ(cycleLengthBars(0.0f), 1.0 / 32.0);
    EXPECT_DOUBLE_EQ(cycleLengthBars(5.0f), 1.0);
    // Cut to choice 5, not rounded to 6.
    EXPECT_DOUBLE_EQ(cycleLengthBars(5.9f), 1.0);
    EXPECT_DOUBLE_EQ(cycleLengthBars(8.0f), 8.0);
    // Choices outside the list are held to its ends: 42 gives the longest cycle and -3 the
    // shortest.
    EXPECT_DOUBLE_EQ(cycleLengthBars(42.0f), 8.0);
    EXPECT_DOUBLE_EQ(cycleLengthBars(-3.0f), 1.0 / 32.0);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cut; it
    // counts as the first choice.
    EXPECT_DOUBLE_EQ(cycleLengthBars(std::nanf("")), 1.0 / 32.0);
}
