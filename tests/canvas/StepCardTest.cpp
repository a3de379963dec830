#include "canvas/StepCard.h"

#include "canvas/CanvasPaintTexts.h"
#include "look/Fonts.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quill;

namespace
{
// The plot of a 588 x 282 canvas: zero line at y 146.
const juce::Rectangle<float> plot{48.0f, 46.0f, 512.0f, 200.0f};

StepExplanation explanation(int side, juce::Point<float> anchor)
{
    StepExplanation e;
    e.valid = true;
    e.step = 2;
    e.side = side;
    e.drawnBpm = side > 0 ? 192.04 : 88.0;
    e.reachBpm = side > 0 ? 216.0 : 72.0;
    e.playedBpm = side > 0 ? 139.16 : 92.1;
    e.reachLabel = "MORPH 80 %";
    e.anchorX = anchor.x;
    e.anchorY = anchor.y;
    return e;
}

StepExplanation explainedWith(int reasons, int side, juce::Point<float> anchor)
{
    auto e = explanation(side, anchor);
    juce::StringArray chips;
    for (int k = 0; k < reasons; ++k)
    {
        const juce::String chip =
            k == 0 ? juce::String::fromUTF8("AUTO \u221276%") : "reason " + juce::String(k + 1);
        e.reasons.push_back({chip,
                             "Reason " + juce::String(k + 1) +
                                 " is a sentence long enough to wrap over a line or two of the "
                                 "card, as the real ones do.",
                             k == 0 ? 1 : 0});
        chips.add(chip);
    }
    e.reasonChips = chips.joinIntoString(" + ");
    e.explained = reasons > 0;
    e.headline = e.explained ? "Why this step doesn't play as drawn" : "";
    return e;
}

struct StepCardTest : ::testing::Test
{
    std::shared_ptr<fonts::Bank> bank = fonts::sharedBank();
};
} // namespace

TEST_F(StepCardTest, RowsNameTheDrawnReachedAndPlayedTempo)
{
    auto rush = explainedWith(2, 1, {200.0f, 80.0f});
    auto card = layoutStepCard(rush, plot, {200.0f, 80.0f}, {});
    ASSERT_TRUE(card.shown);
    EXPECT_EQ(card.rows[0].label, "drawn");
    EXPECT_EQ(card.rows[0].value, "192.0 BPM");
    EXPECT_EQ(card.rows[0].detail, "");
    EXPECT_EQ(card.rows[1].label, "effective max");
    EXPECT_EQ(card.rows[1].value, "216.0 BPM");
    EXPECT_EQ(card.rows[1].detail, "MORPH 80 %");
    EXPECT_EQ(card.rows[2].label, "plays");
    EXPECT_EQ(card.rows[2].value, "139.2 BPM");
    EXPECT_EQ(card.rows[2].detail, juce::String::fromUTF8("AUTO \u221276% + reason 2"));
    EXPECT_TRUE(card.explained);
    EXPECT_EQ(card.reasonsShown, 2);

    auto drag = explanation(-1, {200.0f, 200.0f});
    drag.playsAsDrawn = true;
    card = layoutStepCard(drag, plot, {200.0f, 200.0f}, {});
    EXPECT_EQ(card.rows[1].label, "effective min");
    EXPECT_EQ(card.rows[2].detail, "as drawn");
    EXPECT_FALSE(card.explained);
    // Three rows of 14 px and 3 px above and below.
    EXPECT_FLOAT_EQ(card.bounds.getHeight(), 48.0f);

    EXPECT_FALSE(layoutStepCard(StepExplanation{}, plot, {200.0f, 80.0f}, {}).shown);
}

TEST_F(StepCardTest, SitsBesideThePointerAwayFromTheZeroLineAndFlipsLeftNearTheRightEdge)
{
    // Above the zero line the card hangs below-right of the pointer; below it, above-right.
    auto e = explanation(1, {150.0f, 70.0f});
    auto card = layoutStepCard(e, plot, {150.0f, 100.0f}, {});
    EXPECT_FLOAT_EQ(card.bounds.getX(), 164.0f);
    EXPECT_FLOAT_EQ(card.bounds.getY(), 116.0f);

    e = explanation(-1, {150.0f, 220.0f});
    card = layoutStepCard(e, plot, {150.0f, 200.0f}, {});
    EXPECT_FLOAT_EQ(card.bounds.getX(), 164.0f);
    EXPECT_FLOAT_EQ(card.bounds.getBottom(), 184.0f);

    // Near the plot's right edge it goes to the pointer's left.
    e = explanation(1, {540.0f, 70.0f});
    card = layoutStepCard(e, plot, {540.0f, 100.0f}, {});
    EXPECT_FLOAT_EQ(card.bounds.getRight(), 526.0f);

    // Always inside the plot.
    e = explainedWith(3, 1, {60.0f, 50.0f});
    card = layoutStepCard(e, plot, {60.0f, 240.0f}, {});
    EXPECT_GE(card.bounds.getY(), plot.getY() + 2.0f);
    EXPECT_LE(card.bounds.getRight(), plot.getRight() - 2.0f + 0.01f);
}

TEST_F(StepCardTest, MovesPastTheMorphHint)
{
    // The hint right under the pointer, where the card would go: the card moves below it.
    const juce::Point<float> pointer{150.0f, 70.0f};
    const juce::Rectangle<float> hint{100.0f, 90.0f, 300.0f, 16.0f};
    auto card = layoutStepCard(explanation(1, {150.0f, 60.0f}), plot, pointer, {hint});
    EXPECT_FLOAT_EQ(card.bounds.getY(), hint.getBottom() + 4.0f);
    EXPECT_FALSE(card.bounds.intersects(hint));

    // On the DRAG side it moves above the hint.
    const juce::Point<float> low{150.0f, 230.0f};
    const juce::Rectangle<float> lowHint{100.0f, 200.0f, 300.0f, 16.0f};
    card = layoutStepCard(explanation(-1, {150.0f, 240.0f}), plot, low, {lowHint});
    EXPECT_FLOAT_EQ(card.bounds.getBottom(), lowHint.getY() - 4.0f);

    // A hint elsewhere leaves the card where it was.
    card = layoutStepCard(explanation(1, {150.0f, 60.0f}), plot, pointer,
                          {{400.0f, 200.0f, 100.0f, 16.0f}});
    EXPECT_FLOAT_EQ(card.bounds.getY(), 86.0f);
}

TEST_F(StepCardTest, CoversAHintOnlyWhereThePlotHasNoPlaceClearOfIt)
{
    // Two hints: the card goes past both where the plot has room...
    const juce::Point<float> pointer{150.0f, 70.0f};
    const juce::Rectangle<float> morphHint{100.0f, 90.0f, 300.0f, 16.0f};
    const juce::Rectangle<float> oneSided{120.0f, 150.0f, 260.0f, 30.0f};
    auto card =
        layoutStepCard(explanation(1, {150.0f, 60.0f}), plot, pointer, {morphHint, oneSided});
    EXPECT_FALSE(card.covers(morphHint));
    EXPECT_FALSE(card.covers(oneSided));
    EXPECT_GE(card.bounds.getY(), oneSided.getBottom() + 4.0f);

    // ... and where it has none (a tall card on the deck's 284 x 144 plot), it stays by the
    // pointer, inside the plot, and the hints it covers yield.
    const juce::Rectangle<float> deckPlot{48.0f, 46.0f, 284.0f, 144.0f};
    const juce::Rectangle<float> deckHint{60.0f, 100.0f, 260.0f, 16.0f};
    const auto tall = explainedWith(2, 1, {100.0f, 52.0f});
    card = layoutStepCard(tall, deckPlot, {90.0f, 60.0f}, {deckHint, {}});
    EXPECT_TRUE(deckPlot.contains(card.bounds));
    EXPECT_TRUE(card.covers(deckHint));
    EXPECT_FALSE(card.covers({}));

    // No card covers nothing.
    EXPECT_FALSE(
        layoutStepCard(StepExplanation{}, deckPlot, {90.0f, 60.0f}, {deckHint}).covers(deckHint));
}

TEST_F(StepCardTest, JumpsPastItsOwnAnchorDot)
{
    // The step's level lies where the card would go (the pointer is above it): the card moves
    // below the dot.
    const juce::Point<float> pointer{150.0f, 60.0f};
    const juce::Point<float> anchor{170.0f, 90.0f};
    const auto card = layoutStepCard(explanation(1, anchor), plot, pointer, {});
    EXPECT_FLOAT_EQ(card.dot.getCentreX(), anchor.x);
    EXPECT_FLOAT_EQ(card.dot.getWidth(), 9.0f);
    EXPECT_FALSE(card.bounds.intersects(card.dot.expanded(2.0f)));
    EXPECT_FLOAT_EQ(card.bounds.getY(), card.dot.getBottom() + 4.0f);

    // Below the zero line the card sits above the pointer; a dot in its way sends it above.
    const juce::Point<float> lowPointer{150.0f, 240.0f};
    const juce::Point<float> lowAnchor{170.0f, 210.0f};
    const auto low = layoutStepCard(explanation(-1, lowAnchor), plot, lowPointer, {});
    EXPECT_FLOAT_EQ(low.bounds.getBottom(), low.dot.getY() - 4.0f);
}

TEST_F(StepCardTest, OnALowPlotKeepsTheHeadlineAndDropsTrailingReasons)
{
    const auto e = explainedWith(5, 1, {100.0f, 60.0f});
    const auto tall = layoutStepCard(e, plot.withHeight(600.0f), {100.0f, 60.0f}, {});
    EXPECT_EQ(tall.reasonsShown, 5);

    const auto low = layoutStepCard(e, plot.withHeight(150.0f), {100.0f, 60.0f}, {});
    EXPECT_GT(low.reasonsShown, 0);
    EXPECT_LT(low.reasonsShown, 5);
    EXPECT_LE(low.bounds.getHeight(), 150.0f - 4.0f);
    const auto text = stepCardReasonText(e, low.reasonsShown).getText();
    EXPECT_TRUE(text.startsWith("Why this step doesn't play as drawn\nReason 1 "));
    EXPECT_FALSE(text.contains("Reason " + juce::String(low.reasonsShown + 1)));

    // With no room at all the headline still shows alone.
    const auto tiny = layoutStepCard(e, plot.withHeight(70.0f), {100.0f, 60.0f}, {});
    EXPECT_EQ(tiny.reasonsShown, 0);
    EXPECT_TRUE(tiny.explained);
}

TEST_F(StepCardTest, ShowsDetailsAndTheFooterOnlyWhereTheyFit)
{
    auto e = explainedWith(3, 1, {100.0f, 60.0f});
    e.notReached = true;
    e.notReachedText = "Not reached: this part of your drawing doesn't play.";

    auto card = layoutStepCard(e, plot, {100.0f, 60.0f}, {});
    EXPECT_TRUE(card.showDetail);
    EXPECT_EQ(card.footer, e.notReachedText);
    EXPECT_LE(card.bounds.getWidth(), plot.getWidth() - 4.0f);

    // A narrow plot keeps the rows' labels and values and drops what does not fit.
    card = layoutStepCard(e, plot.withWidth(190.0f), {100.0f, 60.0f}, {});
    EXPECT_FALSE(card.showDetail);
    EXPECT_EQ(card.footer, "");
    EXPECT_LE(card.bounds.getWidth(), 186.0f);

    // Without reasons the not-reached step still explains why.
    auto unreached = explanation(1, {100.0f, 60.0f});
    unreached.notReached = true;
    unreached.explained = true;
    unreached.headline = "Why this step doesn't play as drawn";
    EXPECT_EQ(stepCardReasonText(unreached, 3).getText(),
              "Why this step doesn't play as drawn\nThe audio can't go this far from tempo here.");
}

TEST_F(StepCardTest, ChipsAreGreenForAutoBalanceAndAmberOtherwise)
{
    const auto e = explainedWith(3, 1, {100.0f, 60.0f});
    const auto chips = stepCardChipText(e);
    EXPECT_EQ(chips.getText(), e.reasonChips);
    // The green chip, then everything after it in amber (JUCE joins runs of one style).
    ASSERT_EQ(chips.getNumAttributes(), 2);
    EXPECT_EQ(chips.getAttribute(0).colour, palette::balanced);
    EXPECT_EQ(chips.getAttribute(0).range.getLength(), e.reasons[0].chip.length());
    EXPECT_EQ(chips.getAttribute(1).colour, palette::amber);
    EXPECT_EQ(chips.getAttribute(1).range.getEnd(), e.reasonChips.length());
}
