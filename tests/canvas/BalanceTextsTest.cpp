/*
 * Checks the wording, the colours and the placement of the texts that explain how evenly RUSH and
 * DRAG are drawn. A signed imbalance drives them: above zero RUSH is over, below zero DRAG is,
 * less than 0.01 from zero counts as even, and practically 1 or -1 as one-sided. The text tests
 * feed tables of numbers straight into the text functions. The card test goes through a processor
 * and a PaintCanvas whose meter is told of a hover, and the last test draws the styled texts into
 * an image.
 */
#include "canvas/BalanceTexts.h"

#include "canvas/PaintCanvas.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quill;

// The balance texts, the hints and the limit statuses are the product's own wording, fixed outside
// the code: the tests copy them on purpose, and a change of wording changes them here too. What
// follows from the numbers (the share named, the side that is over) is also tested as a relation.

namespace
{
// The styled test cuts the first sentence off by its length: "As drawn." is 9 characters here and
// "Nothing plays yet." is 18 in the two texts below. A change to an opening sentence must change
// those substring offsets too.
const char* const evenText =
    "As drawn. Your RUSH and DRAG even out, so QUILLSTREAM plays your drawing exactly as it is, "
    "with no auto-balance, and the audio lands back on tempo at every downbeat.";
const char* const rushOnlyText =
    "Nothing plays yet. RUSH runs the audio ahead, and only DRAG can bring it back: with no DRAG "
    "drawn there is nothing to even it out with, so QUILLSTREAM stays on tempo. Draw some DRAG "
    "below the line.";
const char* const dragOnlyText =
    "Nothing plays yet. DRAG lets the audio fall behind, and only RUSH can catch it up: with no "
    "RUSH drawn there is nothing to even it out with, so QUILLSTREAM stays on tempo. Draw some "
    "RUSH above the line.";

// One run of styled text: its characters, colour and weight.
struct StyledRun
{
    juce::String text;
    juce::Colour colour;
    // True for the semi-bold font at size 11 exactly; the same weight at another size counts as
    // false.
    bool semiBold;
};

// Turns the attributes of a styled text into runs that can be compared one by one. An attribute's
// range excludes its end, as substring does, so adjoining runs neither share nor lose a character.
std::vector<StyledRun> runsOf(const juce::AttributedString& styled)
{
    std::vector<StyledRun> runs;
    const auto semiBold = fonts::semiBold(11.0f);
    for (int i = 0; i < styled.getNumAttributes(); ++i)
    {
        const auto& a = styled.getAttribute(i);
        runs.push_back({styled.getText().substring(a.range.getStart(), a.range.getEnd()), a.colour,
                        a.font == semiBold});
    }
    return runs;
}
} // namespace

TEST(BalanceTexts, ExplainTheBalanceInEachCase)
{
    struct Case
    {
        double imbalance;
        // Without a drawing the text is empty, whatever the imbalance and the hover say.
        bool drawn, chipHovered;
        // The chip's label as the canvas shows it. It appears in the text off the chip ("A takes
        // care of that"), not in the one shown on it.
        const char* chip;
        juce::String expected;
    };
    // The rows sit on the edges between the cases: -0.00999 is still even while -0.01 is
    // auto-balanced and reads 1 %, and 0.999999999 already counts as RUSH alone while 0.995 does
    // not, though 99.5 rounds to 100 %.
    const Case cases[] = {
        {0.5, false, true, "AUTO", ""},
        {0.0, true, false, "AUTO", evenText},
        {-0.00999, true, true, "A", evenText},
        {1.0, true, false, "AUTO", rushOnlyText},
        {0.999999999, true, true, "AUTO", rushOnlyText},
        {-1.0, true, true, "AUTO", dragOnlyText},
        {0.37, true, true, "AUTO",
         "Auto-balance is on. Your RUSH runs the audio further ahead than your DRAG can bring it "
         "back, so QUILLSTREAM plays RUSH 37 % smaller. That is how the audio still lands on "
         "every downbeat: the green dashed line on the graph is your RUSH as auto-balance plays "
         "it. Draw more DRAG, or less RUSH, to hear it exactly as drawn."},
        {-0.01, true, true, "A",
         "Auto-balance is on. Your DRAG lets the audio fall further behind than your RUSH can "
         "catch up, so QUILLSTREAM plays DRAG 1 % smaller. That is how the audio still lands on "
         "every downbeat: the green dashed line on the graph is your DRAG as auto-balance plays "
         "it. Draw more RUSH, or less DRAG, to hear it exactly as drawn."},
        // 0.995 already reads 100 % while it is still auto-balanced.
        {0.995, true, false, "AUTO",
         "RUSH predominates. 100 % of the RUSH you drew has no DRAG to bring it back, so on their "
         "own the two sides don't even out. AUTO takes care of that: point at it to see how."},
        {-0.42, true, false, "A",
         "DRAG predominates. 42 % of the DRAG you drew has no RUSH to catch it up, so on their "
         "own the two sides don't even out. A takes care of that: point at it to see how."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.imbalance << (c.chipHovered ? " on the chip" : ""));
        EXPECT_EQ(balanceSummaryText(c.imbalance, c.drawn, c.chipHovered, c.chip), c.expected);
        // The styled text holds exactly the same characters.
        EXPECT_EQ(balanceStyledText(c.imbalance, c.drawn, c.chipHovered, c.chip).getText(),
                  c.expected);
    }
}

TEST(BalanceTexts, NameTheShareAndTheSideThatIsOver)
{
    // Quarters are exact in binary, so the percentages come out as 25, 50 and 75 without any
    // rounding at stake. The sign alone swaps the two sides.
    for (const double imbalance : {0.25, 0.5, 0.75, -0.25, -0.5, -0.75})
    {
        SCOPED_TRACE(imbalance);
        const juce::String over = imbalance > 0.0 ? "RUSH" : "DRAG";
        const juce::String under = imbalance > 0.0 ? "DRAG" : "RUSH";
        // The share is named without a sign: -0.25 gives "25 %", and the side's name carries the
        // direction.
        const auto share = juce::String(juce::roundToInt(std::abs(imbalance) * 100.0)) + " %";

        const auto onChip = balanceSummaryText(imbalance, true, true, "AUTO");
        EXPECT_TRUE(onChip.contains("plays " + over + " " + share + " smaller")) << onChip;
        EXPECT_TRUE(onChip.contains("Draw more " + under + ", or less " + over)) << onChip;

        const auto plain = balanceSummaryText(imbalance, true, false, "AUTO");
        EXPECT_TRUE(plain.startsWith(over + " predominates. " + share + " of the " + over))
            << plain;
    }
}

TEST(BalanceTexts, ColourTheFirstSentenceAndTheChip)
{
    // Alpha 0xe6 is 230 of 255, about 90 %. The cast selects the overload that takes a byte; a
    // plain int would be ambiguous between that one and the one that takes a float fraction.
    const auto body = palette::textPrimary.withAlpha(static_cast<juce::uint8>(0xe6));
    struct Case
    {
        const char* what;
        double imbalance;
        bool chipHovered;
        const char* chip;
        // The runs in reading order. The space after the first sentence belongs to the body run,
        // so the expected remainders start with it.
        std::vector<StyledRun> expected;
    };
    // The first sentence is amber when a side is over or alone and the pointer is off the chip,
    // and takes the balanced colour when the drawing is even or the pointer is on the chip. The
    // two rows for a lone side show that the hover changes the colour without changing the kind of
    // text. Off the chip, the chip's label is a run of its own, which makes four runs instead of
    // two.
    const Case cases[] = {
        {"compact plain variant",
         0.42,
         false,
         "A",
         {{"RUSH predominates.", palette::amber, true},
          {" 42 % of the RUSH you drew has no DRAG to bring it back, so on their own the two "
           "sides don't even out. ",
           body, false},
          {"A", palette::balanced, true},
          {" takes care of that: point at it to see how.", body, false}}},
        {"auto-balance variant",
         -0.2,
         true,
         "AUTO",
         {{"Auto-balance is on.", palette::balanced, true},
          {juce::String(balanceSummaryText(-0.2, true, true, "AUTO")).substring(19), body, false}}},
        {"even, on the meter",
         0.001,
         false,
         "AUTO",
         {{"As drawn.", palette::balanced, true},
          {juce::String(evenText).substring(9), body, false}}},
        {"one-sided, on the meter",
         -1.0,
         false,
         "AUTO",
         {{"Nothing plays yet.", palette::amber, true},
          {juce::String(dragOnlyText).substring(18), body, false}}},
        {"one-sided, on the chip",
         1.0,
         true,
         "AUTO",
         {{"Nothing plays yet.", palette::balanced, true},
          {juce::String(rushOnlyText).substring(18), body, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto styled = balanceStyledText(c.imbalance, true, c.chipHovered, c.chip);
        EXPECT_EQ(styled.getWordWrap(), juce::AttributedString::byWord);
        EXPECT_EQ(styled.getJustification(), juce::Justification::topLeft);
        const auto runs = runsOf(styled);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // length of the first.
        ASSERT_EQ(runs.size(), c.expected.size());
        for (size_t i = 0; i < runs.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].text, c.expected[i].text);
            EXPECT_EQ(runs[i].colour, c.expected[i].colour);
            EXPECT_EQ(runs[i].semiBold, c.expected[i].semiBold);
        }
    }
    // With nothing drawn there is not even an empty run.
    EXPECT_EQ(balanceStyledText(0.3, false, false, "AUTO").getNumAttributes(), 0);
}

TEST(BalanceTexts, AskForTheMissingSideOnlyWhenOneSideIsDrawn)
{
    struct Case
    {
        double imbalance;
        bool drawn;
        juce::String expected;
    };
    // The hint's edge for a lone side lies between 0.99999999, which gives no hint, and
    // 0.999999999, which does. So a tiny remainder from rounding still counts as one-sided, while
    // a sliver of the other side that was really drawn does not.
    const Case cases[] = {
        {1.0, true, "draw some DRAG down here: RUSH plays nothing until DRAG can bring it back"},
        {-0.999999999, true,
         "draw some RUSH up here: DRAG plays nothing until RUSH can catch it up"},
        {0.99999999, true, ""},
        {1.0, false, ""},
        {0.0, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oneSidedHintText(c.imbalance, c.drawn), c.expected) << c.imbalance;

    // Laid out in the half that lacks its side, inside its margins; the box holds the lines.
    const auto bank = fonts::sharedBank();
    const auto font = fonts::regular(11.0f);
    // The centre line lies at 46 + 72 = 118, so the halves run from 46 to 118 and from 118 to 190.
    const juce::Rectangle<float> plot{48.0f, 46.0f, 284.0f, 144.0f};
    const float zero = plot.getCentreY();
    for (const bool rushOver : {true, false})
    {
        SCOPED_TRACE(rushOver);
        // RUSH lies above the line, so when it is alone the hint goes into the lower half, where
        // the DRAG is missing, and the other way round.
        const auto layout = layoutOneSidedHint(oneSidedHintText(rushOver ? 1.0 : -1.0, true),
                                               rushOver, plot, zero, font);
        // For RUSH alone this is x 64 to 316 and y 128 to 180: the lower half less 16 at the sides
        // and 10 above and below.
        const auto half = (rushOver ? plot.withTop(zero) : plot.withBottom(zero)).reduced(16, 10);
        ASSERT_GT(layout.glyphs.getNumGlyphs(), 0);
        EXPECT_FALSE(layout.box.isEmpty());
        // One pixel of slack for the fractions of the text's measured bounds.
        EXPECT_TRUE(half.expanded(1.0f).contains(layout.box)) << layout.box.toString();
        EXPECT_NEAR(layout.box.getCentreX(), half.getCentreX(), 2.0f);
    }
    EXPECT_TRUE(layoutOneSidedHint({}, true, plot, zero, font).box.isEmpty());
    // The plot now ends at 66 and the line is at 56, so the lower half is 10 high and margins of
    // 10 above and below leave no room. The hint is then dropped rather than drawn over the edge.
    EXPECT_TRUE(
        layoutOneSidedHint("text", true, plot.withHeight(20.0f), 56.0f, font).box.isEmpty());
}

TEST(BalanceTexts, NameTheCappedSideAndItsRemedy)
{
    // Eight steps; the table plays RUSH up to 0.26 above the tempo and DRAG down to 0.3 below.
    const double steps[] = {0.5, 0.5, -0.4, -0.4, 0.2, 0.2, -0.6, -0.6};
    // Fractions of the tempo, one for each step. At 120 BPM the highest, 0.26, gives 120 x 1.26 =
    // 151.2 and the lowest, -0.3, gives 120 x 0.7 = 84.0, the two speeds named in the expected
    // texts.
    const double rates[] = {0.26, 0.26, -0.2, -0.2, 0.1, 0.1, -0.3, -0.3};
    const double rushOnly[] = {0.5, 0.5, 0, 0, 0.2, 0.2, 0, 0};
    const double dragOnly[] = {-0.5, -0.5, 0, 0, -0.2, -0.2, 0, 0};
    const double flat[8] = {};
    struct Case
    {
        const char* what;
        double imbalance, rushScale, dragScale;
        // Points at one of the arrays above, which all hold eight values, the step count handed
        // over below.
        const double* steps;
        // Seven here against eight steps stands for a table that does not belong to the drawing;
        // no status is given then.
        int rateCount;
        double slow, fast;
        juce::String expected;
    };
    // The side with the smaller scale is the capped one. The remedy mentions the other side's
    // limit as long as that limit can still move: it is left out at a slow limit of 1.005 or a
    // fast one of 999.995, and offered again at 1.006 and 999.99. For the equal scales at 30/150,
    // RUSH reaches 1.4 x 0.25 = 0.35 and DRAG 2.0 x 0.75 = 1.5, so DRAG is capped. A scale of
    // 0.999 passes as not reduced.
    const Case cases[] = {
        {"RUSH capped", 0.3, 0.5, 1.0, steps, 8, 60, 240,
         "RUSH capped at 151.2 BPM - lower the DRAG limit or draw more DRAG"},
        {"slow limit at 1.005", 0.3, 0.5, 1.0, steps, 8, 1.005, 240,
         "RUSH capped at 151.2 BPM - draw more DRAG to buy more"},
        {"slow limit just above", 0.3, 0.5, 1.0, steps, 8, 1.006, 240,
         "RUSH capped at 151.2 BPM - lower the DRAG limit or draw more DRAG"},
        {"DRAG capped", -0.3, 1.0, 0.5, steps, 8, 60, 240,
         "DRAG capped at 84.0 BPM - raise the RUSH limit or draw more RUSH"},
        {"fast limit at 999.995", -0.3, 1.0, 0.5, steps, 8, 60, 999.995,
         "DRAG capped at 84.0 BPM - draw more RUSH to buy more"},
        {"fast limit just below", -0.3, 1.0, 0.5, steps, 8, 60, 999.99,
         "DRAG capped at 84.0 BPM - raise the RUSH limit or draw more RUSH"},
        // Equal scales: the side that reaches further under the limits is capped. RUSH 1.4 x 1,
        // DRAG 2.0 x 0.5 at 60/240.
        {"equal scales, RUSH reaches further", 0.3, 0.9, 0.9, steps, 8, 60, 240,
         "RUSH capped at 151.2 BPM - lower the DRAG limit or draw more DRAG"},
        {"equal scales, DRAG reaches further", -0.3, 0.9, 0.9, steps, 8, 30, 150,
         "DRAG capped at 84.0 BPM - raise the RUSH limit or draw more RUSH"},
        {"RUSH alone", 1.0, 0.0, 0.0, rushOnly, 8, 60, 240,
         "RUSH alone plays nothing - draw some DRAG to bring it back"},
        {"DRAG alone", -1.0, 0.0, 0.0, dragOnly, 8, 60, 240,
         "DRAG alone plays nothing - draw some RUSH to catch it up"},
        {"neither side smaller", 0.3, 0.999, 0.9995, steps, 8, 60, 240, ""},
        {"evens out, though a limit clips both sides", 0.0099, 0.5, 0.6, steps, 8, 60, 240, ""},
        {"a flat drawing", 0.3, 0.5, 1.0, flat, 8, 60, 240, ""},
        {"a table of another length", 0.3, 0.5, 1.0, steps, 7, 60, 240, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LimitStatusInputs in;
        in.imbalance = c.imbalance;
        in.rushScale = c.rushScale;
        in.dragScale = c.dragScale;
        in.stepValues = c.steps;
        in.stepCount = 8;
        in.rates = rates;
        in.rateCount = c.rateCount;
        in.tempoBpm = 120.0;
        in.slowLimitBpm = c.slow;
        in.fastLimitBpm = c.fast;
        EXPECT_EQ(limitStatusText(in), c.expected);
    }
}

TEST(BalanceTexts, TheCardHangsUnderTheMeterRightAligned)
{
    QuillstreamProcessor processor;
    PaintCanvas canvas(processor);
    // Keeps timer callbacks from changing the canvas between the steps of the test.
    canvas.stopTimer();
    // Both sides are drawn, but unevenly: an even or one-sided drawing would give a text without
    // the "takes care" sentence that is looked for below.
    draw(processor, [](std::size_t i) { return i < 384 ? 0.5f : -0.25f; });
    auto& meter = canvaswidgets::conserveMeter(canvas);

    canvas.setSize(842, 300);
    EXPECT_TRUE(canvas.balanceCardBounds().isEmpty()) << "the pointer is not on the meter";
    // Reports the hover straight to the meter, so no mouse event or window is needed.
    meter.onPartHovered(ConserveMeter::Part::meter);
    ASSERT_TRUE(canvas.analysisTexts().isBalanceCardShown());

    struct Case
    {
        int width;
        float textWidth;
        const char* chip;
    };
    // The wide canvas leaves room for the full text width of 314; at 300 the text gets 300 - 12 -
    // 16 = 272. The narrow case has to come last, because the check after the loop relies on the
    // canvas still being 300 wide.
    for (const auto c : {Case{842, 314.0f, "AUTO"}, Case{300, 272.0f, "A"}})
    {
        SCOPED_TRACE(c.width);
        canvas.setSize(c.width, 300);
        EXPECT_EQ(canvas.analysisTexts().autoChipLabel(), c.chip);
        const auto card = canvas.balanceCardBounds();
        // The text has 8 of padding on either side, and likewise above and below.
        const float expectedWidth = c.textWidth + 16.0f;
        // The card's right edge follows the meter's but stays 6 inside the canvas.
        const float right =
            std::min(static_cast<float>(meter.getRight()), static_cast<float>(c.width) - 6.0f);
        const float height = canvas.layoutBalanceText(c.textWidth).getHeight();
        // Rules out an empty layout, which the comparison below would miss because it takes its
        // height from the same call.
        EXPECT_GT(height, 11.0f);
        EXPECT_EQ(card, (juce::Rectangle<float>{std::max(6.0f, right - expectedWidth), 28.0f,
                                                expectedWidth, height + 16.0f}));
        EXPECT_TRUE(canvas.analysisTexts().balanceSummary(false).contains(juce::String(c.chip) +
                                                                          " takes care"));
    }
    // Narrow: the card starts at x 6, the width of the canvas less 12.
    EXPECT_EQ(canvas.balanceCardBounds().getX(), 6.0f);

    // A card narrower than its canvas's margins still lies at 6 at the least.
    EXPECT_EQ(balanceCardRect(200, {100, 4, 72, 20}, 30.0f),
              (juce::Rectangle<float>{6.0f, 28.0f, 188.0f, 46.0f}));

    meter.onPartHovered(ConserveMeter::Part::none);
    EXPECT_TRUE(canvas.balanceCardBounds().isEmpty());
}

TEST(BalanceTexts, PictureTheStyledTextOfEachCase)
{
    // For a person to look at: the styled text in its card's width, one case under another.
    struct Case
    {
        double imbalance;
        bool chipHovered;
        const char* chip;
    };
    const Case cases[] = {{0.0, false, "AUTO"},
                          {1.0, false, "AUTO"},
                          {0.42, false, "AUTO"},
                          {0.42, true, "AUTO"},
                          {-0.3, false, "A"}};
    // The width is a card of 330 with 8 on either side.
    juce::Image image(juce::Image::ARGB, 346, 520, true);
    juce::Graphics g(image);
    g.fillAll(palette::panel);
    float y = 8.0f;
    for (const auto& c : cases)
    {
        juce::TextLayout layout;
        // The height limit is far beyond any of these texts, so no line is cut off and the
        // measured height is the full one.
        layout.createLayout(balanceStyledText(c.imbalance, true, c.chipHovered, c.chip), 314.0f,
                            1.0e7f);
        g.setColour(palette::groove);
        g.fillRoundedRectangle({8.0f, y, 330.0f, layout.getHeight() + 16.0f}, 3.0f);
        layout.draw(g, {16.0f, y + 8.0f, 314.0f, layout.getHeight()});
        // The card is 16 taller than its text, and 8 more separate it from the next one.
        y += layout.getHeight() + 24.0f;
    }
    // By now y is past the last card and its gap, so staying under the image's height shows that
    // all the cards fit in the picture.
    EXPECT_LT(y, 520.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(image, "balance-texts.png"));
}
