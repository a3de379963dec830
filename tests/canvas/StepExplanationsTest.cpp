/*
 * Checks how the step under the pointer is explained: its drawn, reachable and played tempo, the
 * reasons for a difference, the footer, and the text and place of the MORPH hint. Crafted holds a
 * motion that plays exactly as drawn and hands buildStepExplanation() pointers to its own arrays.
 * A test changes a few inputs, the table's rates or one step's simulation record, then builds the
 * explanation and compares chips and sentences word for word. The table is compared with the
 * simulation's aim, and that aim with what was played, so a test that moves one of them has to
 * move the others to match.
 */
#include "canvas/StepExplanations.h"

#include <gtest/gtest.h>

#include <array>

using namespace quill;

namespace
{
// The AUTO chips carry U+2212, so an expected chip typed with an ASCII hyphen would not compare
// equal.
const juce::String minusSign = juce::String::fromUTF8("\u2212");

// Eight drawn steps on the plot (48, 46, 512, 200) at 120 BPM between 60 and 240 BPM: the table
// plays each step as drawn (RUSH spans 1, DRAG 0.5 of the tempo) and the simulation with it.
struct Crafted
{
    Crafted()
    {
        for (int i = 0; i < 8; ++i)
        {
            const double v = values[static_cast<size_t>(i)];
            // Rates are offsets from the tempo. A value of 0.5 gives +0.5, which is 180 BPM at
            // 120; -0.6 gives -0.3, which is 84 BPM.
            rates[static_cast<size_t>(i)] = v >= 0.0 ? v : 0.5 * v;
            auto& s = sims[static_cast<size_t>(i)];
            // The simulation holds ratios of the tempo, where 1.0 is the tempo itself, so the
            // table's offset needs 1 added: step 1 has 0.8 in the table and 1.8 here.
            s.targetRate = s.playedRate = 1.0 + rates[static_cast<size_t>(i)];
        }
        in.plot = {48.0f, 46.0f, 512.0f, 200.0f};
        // These pointers lead into this object, so later changes to the arrays reach the next
        // build without setting the inputs again. A copy of a Crafted would still point at the
        // arrays of the first one.
        in.stepValues = values.data();
        in.rates = rates.data();
        in.simulation = sims.data();
        in.stepCount = 8;
        // The limits match the spans of the table: 120 x (1 + 1) is 240 BPM for full RUSH, and 120
        // x (1 - 0.5) is 60 BPM for full DRAG.
        in.tempoBpm = 120.0;
        in.slowLimitBpm = 60.0;
        in.fastLimitBpm = 240.0;
        in.rushRoomMs = 120;
        on(0);
    }

    // The pointer over the middle of step k, above the zero line (or below it).
    void on(int k, bool above = true)
    {
        // The same place is given twice and both must agree: as a fraction of the width and in
        // pixels. For step 2 that is 2.5 / 8 = 0.3125, and x = 48 + 128 + 32 = 208 with steps 64
        // px wide. The zero line is at y 146, so 100 is above it and 190 below.
        in.pointerPosition = (k + 0.5) / 8.0;
        in.pointer = {48.0f + 64.0f * static_cast<float>(k) + 32.0f, above ? 100.0f : 190.0f};
    }

    StepSimulation& sim(int k) { return sims[static_cast<size_t>(k)]; }

    // Steps 0, 1 and 6 are RUSH, 2, 3 and 7 are DRAG, and 4 and 5 are flat. The tests rely on
    // this: 1 is their usual RUSH step, 2 their DRAG step and 4 their flat one.
    std::array<double, 8> values{0.5, 0.8, -0.6, -0.2, 0.0, 0.0, 0.3, -0.3};
    std::array<double, 8> rates{};
    std::array<StepSimulation, 8> sims{};
    StepExplanationInputs in;
};

juce::StringArray chipsOf(const StepExplanation& e)
{
    juce::StringArray chips;
    for (const auto& r : e.reasons)
        chips.add(r.chip);
    return chips;
}
} // namespace

TEST(StepExplanations, AStepThatPlaysAsDrawnHasNoReasons)
{
    Crafted c;
    const auto e = buildStepExplanation(c.in);
    EXPECT_TRUE(e.valid);
    EXPECT_EQ(e.step, 0);
    EXPECT_EQ(e.side, 1);
    EXPECT_DOUBLE_EQ(e.drawnBpm, 180.0);
    EXPECT_DOUBLE_EQ(e.reachBpm, 240.0);
    EXPECT_DOUBLE_EQ(e.playedBpm, 180.0);
    EXPECT_EQ(e.reachLabel, "RUSH limit");
    EXPECT_TRUE(e.reasons.empty());
    EXPECT_TRUE(e.reasonChips.isEmpty());
    EXPECT_TRUE(e.playsAsDrawn);
    EXPECT_FALSE(e.explained);
    EXPECT_TRUE(e.headline.isEmpty());
    // The middle of step 0, 48 + 32.
    EXPECT_FLOAT_EQ(e.anchorX, 80.0f);
    EXPECT_FLOAT_EQ(e.anchorY, 96.0f); // the middle 146 less half the height x 0.5

    c.on(2, false);
    const auto drag = buildStepExplanation(c.in);
    EXPECT_EQ(drag.side, -1);
    EXPECT_DOUBLE_EQ(drag.drawnBpm, 84.0);
    EXPECT_DOUBLE_EQ(drag.reachBpm, 60.0);
    EXPECT_DOUBLE_EQ(drag.playedBpm, 84.0);
    EXPECT_EQ(drag.reachLabel, "DRAG limit");
}

TEST(StepExplanations, NothingIsExplainedWithoutADrawingOrItsRecords)
{
    Crafted flat;
    // Values this close to zero count as no drawing. The rates and the simulation still hold the
    // crafted motion, so it is the drawn values that decide here.
    flat.values.fill(1.0e-7);
    EXPECT_FALSE(buildStepExplanation(flat.in).valid);

    Crafted noSimulation;
    noSimulation.in.simulation = nullptr;
    EXPECT_FALSE(buildStepExplanation(noSimulation.in).valid);

    Crafted noSteps;
    noSteps.in.stepCount = 0;
    EXPECT_FALSE(buildStepExplanation(noSteps.in).valid);
}

TEST(StepExplanations, AFlatStepTakesThePointersSideAndNoDrawingReasons)
{
    for (const bool above : {true, false})
    {
        Crafted c;
        // Each of these settings gives a reason on a drawn step; a flat step has nothing for them
        // to reshape or shrink, so none may appear.
        c.in.jump = 0.6f;
        c.in.rushScale = c.in.dragScale = 0.5;
        c.in.imbalance = 0.5;
        c.in.amount = 0.5f;
        c.on(4, above);
        const auto e = buildStepExplanation(c.in);
        ASSERT_TRUE(e.valid);
        EXPECT_EQ(e.side, above ? 1 : -1);
        EXPECT_DOUBLE_EQ(e.drawnBpm, 120.0);
        EXPECT_EQ(e.reachLabel, "MORPH 50 %");
        // Half of the reach on each side: 120 x (1 + 0.5) is 180, and 120 x (1 - 0.5 x 0.5) is 90.
        EXPECT_DOUBLE_EQ(e.reachBpm, above ? 180.0 : 90.0);
        EXPECT_TRUE(e.reasons.empty());
        // A flat step is not called "as drawn" even though it has no reasons, so this flag can't
        // be worked out from an empty list of reasons alone.
        EXPECT_FALSE(e.playsAsDrawn);
        EXPECT_FALSE(e.explained);
    }
}

TEST(StepExplanations, ReasonsOfTheDrawingComeInOrderWithTheirSentences)
{
    struct Case
    {
        const char* what;
        int step;
        // MORPH counts as full by its value, not by its rounded percentage: 0.9995 gives no
        // reason, while 0.998 still does although it reads 100 %.
        float jump, amount;
        // The scale of the step's own side decides whether AUTO appears, but the percentage comes
        // from the imbalance. A DRAG scale of 0.9 with an imbalance of -0.25 reads 25 %, not 10 %;
        // one of 0.98 with -0.004 would round to 0 % and is raised to 1 %.
        double rushScale, dragScale, imbalance;
        juce::StringArray chips;
        juce::StringArray sentences;
        juce::String reachLabel;
    };
    const Case cases[] = {
        {"Jump 0.5 plays as drawn", 1, 0.5f, 1.0f, 1.0, 1.0, 0.0, {}, {}, "RUSH limit"},
        {"Jump 0.6",
         1,
         0.6f,
         1.0f,
         1.0,
         1.0,
         0.0,
         {"Jump 60 %"},
         {"Jump (60 %) reshapes your steps around their average before they play; at 50 % they "
          "play as drawn."},
         "RUSH limit"},
        {"auto-balance of RUSH",
         1,
         0.5f,
         1.0f,
         0.63,
         1.0,
         0.37,
         {"AUTO " + minusSign + "37%"},
         {"Auto-balance plays your RUSH 37 % smaller: your DRAG can only bring the audio back that "
          "far by the downbeat. Draw more DRAG, or less RUSH, to reach it."},
         "RUSH limit"},
        {"auto-balance of DRAG, at least 1 %",
         2,
         0.5f,
         1.0f,
         1.0,
         0.98,
         -0.004,
         {"AUTO " + minusSign + "1%"},
         {"Auto-balance plays your DRAG 1 % smaller: your RUSH can only catch the audio up that "
          "far by the downbeat. Draw more RUSH, or less DRAG, to reach it."},
         "DRAG limit"},
        {"auto-balance of the other side only",
         1,
         0.5f,
         1.0f,
         1.0,
         0.5,
         -0.5,
         {},
         {},
         "RUSH limit"},
        {"MORPH at 0.9995 is full", 1, 0.5f, 0.9995f, 1.0, 1.0, 0.0, {}, {}, "RUSH limit"},
        {"MORPH at 0.998 reads 100",
         1,
         0.5f,
         0.998f,
         1.0,
         1.0,
         0.0,
         {"MORPH 100 %"},
         {"MORPH is at 100 %: every step plays 100 % of its distance from tempo. Scroll the MORPH "
          "bar up to reach further."},
         "MORPH 100 %"},
        {"all three in order",
         2,
         0.3f,
         0.8f,
         1.0,
         0.9,
         -0.25,
         {"Jump 30 %", "AUTO " + minusSign + "25%", "MORPH 80 %"},
         {},
         "MORPH 80 %"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Crafted crafted;
        crafted.in.jump = c.jump;
        crafted.in.amount = c.amount;
        crafted.in.rushScale = c.rushScale;
        crafted.in.dragScale = c.dragScale;
        crafted.in.imbalance = c.imbalance;
        // The pointer is above the zero line even for the DRAG step 2: on a drawn step the side
        // comes from the drawing, not from the pointer.
        crafted.on(c.step);
        const auto e = buildStepExplanation(crafted.in);
        EXPECT_EQ(chipsOf(e), c.chips);
        EXPECT_EQ(e.reasonChips, c.chips.joinIntoString(" + "));
        // The loop runs over the expected sentences, so the case with three chips and no sentences
        // checks the chips and their order alone.
        for (int i = 0; i < c.sentences.size(); ++i)
            EXPECT_EQ(e.reasons[static_cast<size_t>(i)].sentence, c.sentences[i]);
        for (const auto& r : e.reasons)
            EXPECT_EQ(r.kind, r.chip.startsWith("AUTO") ? 1 : 0) << r.chip;
        EXPECT_EQ(e.reachLabel, c.reachLabel);
        // Here the two flags are opposites. That does not hold everywhere: a flat step has
        // neither, and a step that is not reached can have both.
        EXPECT_EQ(e.playsAsDrawn, c.chips.isEmpty());
        EXPECT_EQ(e.explained, !c.chips.isEmpty());
        EXPECT_EQ(e.headline, c.chips.isEmpty() ? "" : "Why this step doesn't play as drawn");
    }
}

TEST(StepExplanations, SlewAndTheLimitsCountFromFiveHundredthsOfABpm)
{
    struct Case
    {
        const char* what;
        // Each difference is tested apart. The first, between table and aim, gives the Slew chip;
        // the second, between aim and playback, gives the chips of the limits.
        double aimedOff, playedOff; // from the table's rate, and from the aimed rate
        // A limit needs both its flag and an audible difference: flags with 0.048 BPM give no
        // chip, and neither does a large loss of 0.2 without a flag.
        bool flagged;
        juce::StringArray chips;
    };
    // At 120 BPM 0.0004 of the tempo is 0.048 BPM, 0.0005 is 0.06 BPM.
    const Case cases[] = {
        {"nothing audible", 0.0004, -0.0004, true, {}},
        {"Slew", 0.0005, 0.0, false, {"Slew 12 ms"}},
        {"limits unflagged", 0.0, -0.2, false, {}},
        {"limits flagged",
         0.0,
         -0.0005,
         true,
         {"top speed", "Rush room", "landing the downbeat", "buffer"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Crafted crafted;
        // The chip shows whole milliseconds, so 12.4 reads as 12.
        crafted.in.slewMs = 12.4f;
        crafted.on(1);
        auto& s = crafted.sim(1);
        s.targetRate = 1.8 + c.aimedOff;
        s.playedRate = s.targetRate + c.playedOff;
        // With all four flags set at once, the last case also fixes the order in which the limits
        // are listed.
        s.catchUpLimited = s.rushWindowLimited = s.aheadRecoveryLimited = s.dragWindowLimited =
            c.flagged;
        EXPECT_EQ(chipsOf(buildStepExplanation(crafted.in)), c.chips);
    }
}

TEST(StepExplanations, TheLimitsSayWhatHoldsTheStepBack)
{
    struct Case
    {
        const char* what;
        int step;
        // The depth in the sentences is the played offset over the aimed one: 0.3 / 0.5 is 60 %,
        // and 0.15 / 0.3 is 50 %. Playing beyond the aim, 0.6 / 0.5, is held at 100 %.
        double aimed, played;
        // One flag can read differently by side: catchUpLimited is "top speed" on a RUSH step but
        // "no time to catch up" on a DRAG step.
        int flag; // 0 top speed, 1 rush room, 2 downbeat, 3 buffer
        // 3000 ms is the most Rush room can be. From there the advice changes from raising it to
        // changing the drawing; 2990 still leaves room to raise.
        int rushRoomMs;
        juce::String chip, sentence;
    };
    const Case cases[] = {
        {"top speed", 1, 1.8, 1.5, 0, 120, "top speed",
         "The audio can't be played any faster than 1000 BPM, the top of the field."},
        {"no time to catch up", 2, 0.7, 0.8, 0, 120, "no time to catch up",
         "It can't fall any further behind: even at full speed the audio couldn't catch up by the "
         "downbeat. Move this DRAG earlier, or draw more RUSH after it."},
        {"rush room, RUSH, room to raise", 1, 1.5, 1.3, 1, 2990, "Rush room",
         "Rush room (2990 ms) is as far ahead of tempo as the audio can run, and this RUSH would "
         "take it further, so it plays at 60 % of its depth. Raise Rush room to reach it."},
        {"rush room, RUSH, at its most", 1, 1.5, 1.3, 1, 3000, "Rush room",
         "Rush room (3000 ms) is as far ahead of tempo as the audio can run, and this RUSH would "
         "take it further, so it plays at 60 % of its depth. Rush room is at its most: draw some "
         "DRAG before this RUSH, or draw it shorter, to reach it."},
        {"rush room, DRAG, room to raise", 2, 0.7, 1.0, 1, 2990, "Rush room",
         "The RUSH before it ran into Rush room (2990 ms): the audio could only get that far "
         "ahead, so this DRAG pays back only what was run, and plays at tempo. Raise Rush room "
         "to hear it as drawn."},
        {"rush room, DRAG, at its most", 2, 0.7, 1.0, 1, 3000, "Rush room",
         "The RUSH before it ran into Rush room (3000 ms): the audio could only get that far "
         "ahead, so this DRAG pays back only what was run, and plays at tempo. Rush room is at "
         "its most: draw some DRAG before that RUSH, or draw the RUSH shorter, to hear it as "
         "drawn."},
        {"downbeat, RUSH", 1, 1.8, 1.6, 2, 120, "landing the downbeat",
         "It plays closer to tempo so the DRAG after it still has time to bring the audio back "
         "by the downbeat."},
        {"downbeat, DRAG", 2, 0.7, 0.9, 2, 120, "landing the downbeat",
         "It plays closer to tempo so the RUSH after it still has time to catch the audio up by "
         "the downbeat."},
        {"buffer, RUSH beyond its aim", 1, 1.5, 1.6, 3, 120, "buffer",
         "The DRAG before it left the audio as far behind as QUILLSTREAM's buffer holds, so this "
         "RUSH catches up only what was dragged, and plays at 100 % of its depth."},
        {"buffer, DRAG", 2, 0.7, 0.85, 3, 120, "buffer",
         "The audio can't fall any further behind than QUILLSTREAM's buffer holds, so this DRAG "
         "plays at 50 % of its depth."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Crafted crafted;
        crafted.in.rushRoomMs = c.rushRoomMs;
        crafted.on(c.step);
        auto& s = crafted.sim(c.step);
        // The table aims where the simulation aims, so Slew plays no part.
        crafted.rates[static_cast<size_t>(c.step)] = c.aimed - 1.0;
        s.targetRate = c.aimed;
        s.playedRate = c.played;
        (c.flag == 0   ? s.catchUpLimited
         : c.flag == 1 ? s.rushWindowLimited
         : c.flag == 2 ? s.aheadRecoveryLimited
                       : s.dragWindowLimited) = true;
        const auto e = buildStepExplanation(crafted.in);
        // Step 1 is drawn at 0.8 while some cases aim at 1.5. That gap alone must not add a
        // reason; the one flagged limit is the whole explanation.
        ASSERT_EQ(e.reasons.size(), 1u);
        EXPECT_EQ(e.reasons[0].chip, c.chip);
        EXPECT_EQ(e.reasons[0].sentence, c.sentence);
        EXPECT_EQ(e.reasons[0].kind, 0);
        EXPECT_DOUBLE_EQ(e.playedBpm, 120.0 * c.played);
        EXPECT_TRUE(e.explained);
        EXPECT_FALSE(e.playsAsDrawn);
    }

    // A step that aims at the tempo plays at all of its depth.
    Crafted atTempo;
    atTempo.on(1);
    auto& s = atTempo.sim(1);
    // The table has to aim at the tempo too, or its 0.8 would differ from the simulation's aim and
    // bring in Slew.
    atTempo.rates[1] = 0.0;
    s.targetRate = 1.0;
    // The aimed offset is 0 here, so the depth can't be found by dividing 0.2 by it; the sentence
    // has to give 100 %.
    s.playedRate = 1.2;
    s.dragWindowLimited = true;
    EXPECT_TRUE(buildStepExplanation(atTempo.in)
                    .reasons[0]
                    .sentence.endsWith("and plays at 100 % of its depth."));
}

TEST(StepExplanations, TheFooterTellsWhatIsNotReachedOrTheEdgeOfTheField)
{
    Crafted c;
    c.on(1);
    // The run covers steps 0 and 1 on the RUSH side. The hint's position 0.2 falls in step 1, as
    // 0.2 x 8 is 1.6, so hint, run and explained step belong together.
    c.in.run = {0, 1, 1};
    c.in.wheelHintTime = 1000;
    c.in.wheelHintSide = 1;
    c.in.wheelHintPosition = 0.2;
    // The hint is 1499 ms old, the last millisecond at which the note shows; at 1500 it is gone,
    // as the first case below checks.
    c.in.nowMs = 2499;
    auto e = buildStepExplanation(c.in);
    EXPECT_EQ(e.edgeNote, "at the edge of the field");
    EXPECT_EQ(explanationFooter(e), "at the edge of the field");
    EXPECT_FALSE(e.explained) << "the edge note alone needs no headline";

    // The wheel hint's inputs are still in place, so this also checks that the not-reached text
    // wins the footer over the edge note.
    c.in.reachStatus = 2;
    e = buildStepExplanation(c.in);
    EXPECT_TRUE(e.notReached);
    EXPECT_EQ(e.notReachedText, "Not reached: this part of your drawing doesn't play.");
    EXPECT_EQ(explanationFooter(e), e.notReachedText);
    EXPECT_TRUE(e.explained);
    EXPECT_EQ(e.headline, "Why this step doesn't play as drawn");
    EXPECT_TRUE(e.playsAsDrawn) << "no reason applies, though the pointer is beyond it";

    struct Case
    {
        const char* what;
        juce::uint32 time, now;
        int side;
        double position;
        DrawnRun run;
    };
    // Each case fails one condition of the setup above. A time of 0 means no hint, even when now
    // is only 100. Position 0.25 is the start of step 2, just outside the run; in the case with
    // the run at step 6 the hint lies within its run, but the explained step 1 does not.
    for (const auto& x : {Case{"1.5 s old", 1000, 2500, 1, 0.2, {0, 1, 1}},
                          Case{"no hint", 0, 100, 1, 0.2, {0, 1, 1}},
                          Case{"the other side", 1000, 1200, -1, 0.2, {0, 1, 1}},
                          Case{"on another run", 1000, 1200, 1, 0.25, {0, 1, 1}},
                          Case{"a run away from the step", 1000, 1200, 1, 0.8, {6, 6, 1}},
                          Case{"no run", 1000, 1200, 1, 0.2, {}}})
    {
        SCOPED_TRACE(x.what);
        Crafted none;
        none.on(1);
        none.in.wheelHintTime = x.time;
        none.in.nowMs = x.now;
        none.in.wheelHintSide = x.side;
        none.in.wheelHintPosition = x.position;
        none.in.run = x.run;
        const auto explanation = buildStepExplanation(none.in);
        EXPECT_TRUE(explanation.edgeNote.isEmpty());
        EXPECT_TRUE(explanationFooter(explanation).isEmpty());
    }
}

TEST(StepExplanations, TheMorphHintAsksForMoreReach)
{
    struct Case
    {
        // The hint goes away from 0.999 up, while 0.998 still shows and reads 100 %. An amount
        // below zero reads 0 %.
        float amount;
        bool onPlot, oneSided;
        juce::String expected;
    };
    const Case cases[] = {
        {0.8f, true, false, "scroll the MORPH bar to extend your effective range (80 %)"},
        {0.998f, true, false, "scroll the MORPH bar to extend your effective range (100 %)"},
        {-0.5f, true, false, "scroll the MORPH bar to extend your effective range (0 %)"},
        {0.999f, true, false, ""},
        {0.5f, false, false, ""},
        {0.5f, true, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(morphRangeHintText(c.amount, c.onPlot, c.oneSided), c.expected) << c.amount;
}

TEST(StepExplanations, TheMorphHintSitsAtTheEdgeOfTheReachOnThePointersSide)
{
    // A fixed 6 px per character stands in for a font, so the expected widths can be worked out:
    // the long text has 58 characters and needs 364 px with the 16 px added, the short one 44 and
    // 280 px.
    const auto sixPerCharacter = [](const juce::String& s)
    { return 6.0f * static_cast<float>(s.length()); };
    const juce::String hint = "scroll the MORPH bar to extend your effective range (50 %)";
    const juce::String shortHint = "scroll the MORPH bar to reach further (50 %)";
    const float fullWidth = 6.0f * static_cast<float>(hint.length()) + 16.0f;
    const float shortWidth = 6.0f * static_cast<float>(shortHint.length()) + 16.0f;
    const juce::Rectangle<float> plot{48.0f, 46.0f, 512.0f, 200.0f};
    // With no valid explanation there is no anchor dot to avoid, so these cases show the placement
    // alone.
    const StepExplanation none;

    struct Case
    {
        const char* what;
        float amount;
        juce::Rectangle<float> plot;
        juce::Point<float> pointer;
        juce::String text;
        juce::Rectangle<float> bounds;
    };
    // MORPH 0.5 lights 96..196 of the plot 46..246; 0.9 lights 56..236.
    const Case cases[] = {
        {"RUSH side, room above the band",
         0.5f,
         plot,
         {300, 80},
         hint,
         {300 - fullWidth / 2, 63, fullWidth, 16}},
        {"DRAG side, room below the band",
         0.5f,
         plot,
         {300, 200},
         hint,
         {300 - fullWidth / 2, 213, fullWidth, 16}},
        {"on the zero line counts as DRAG",
         0.5f,
         plot,
         {300, 146},
         hint,
         {300 - fullWidth / 2, 213, fullWidth, 16}},
        {"RUSH side, little room",
         0.9f,
         plot,
         {300, 80},
         hint,
         {300 - fullWidth / 2, 59, fullWidth, 16}},
        {"DRAG side, little room",
         0.9f,
         plot,
         {300, 200},
         hint,
         {300 - fullWidth / 2, 217, fullWidth, 16}},
        {"held off the left edge", 0.5f, plot, {60, 80}, hint, {50, 63, fullWidth, 16}},
        {"held off the right edge",
         0.5f,
         plot,
         {555, 80},
         hint,
         {558 - fullWidth, 63, fullWidth, 16}},
        {"too wide: the short form",
         0.5f,
         {48, 46, 300, 200},
         {200, 80},
         shortHint,
         {200 - shortWidth / 2, 63, shortWidth, 16}},
        {"too wide even short: cut to the plot",
         0.5f,
         {48, 46, 200, 200},
         {148, 80},
         shortHint,
         {50, 63, 196, 16}},
        {"a plot too low: at its top",
         0.5f,
         {48, 46, 512, 10},
         {300, 40},
         hint,
         {300 - fullWidth / 2, 48, fullWidth, 16}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto placed =
            placeMorphHint(hint, c.amount, c.plot, c.pointer, none, sixPerCharacter);
        EXPECT_EQ(placed.text, c.text);
        EXPECT_EQ(placed.bounds, c.bounds);
    }

    // No text means no box either, even with the pointer on the plot, so empty bounds tell that
    // there is nothing to paint.
    const auto empty = placeMorphHint({}, 0.5f, plot, {300, 80}, none, sixPerCharacter);
    EXPECT_TRUE(empty.bounds.isEmpty());
    EXPECT_TRUE(empty.text.isEmpty());
}

TEST(StepExplanations, TheMorphHintKeepsClearOfTheAnchorDot)
{
    const auto sixPerCharacter = [](const juce::String& s)
    { return 6.0f * static_cast<float>(s.length()); };
    const juce::String hint = "scroll the MORPH bar to extend your effective range (50 %)";
    const juce::Rectangle<float> plot{48.0f, 46.0f, 512.0f, 200.0f};
    struct Case
    {
        const char* what;
        bool valid;
        // With the anchor at 75 the dot spans 67.5..82.5 and the hint moves above it, to 67.5 - 16
        // = 51.5. At 70 that would be 46.5, over the limit of 48 at the plot's top, so it goes
        // below the dot, to 77.5. At 90 the dot starts at 82.5 and doesn't touch the hint.
        float anchorY, expectedY;
    };
    // The hint would lie at 63..79 on the RUSH side; the dot is 15 px around its anchor.
    for (const auto c :
         {Case{"above it", true, 75.0f, 51.5f},
          Case{"below the plot's top when above it", true, 70.0f, 77.5f},
          Case{"out of the way", true, 90.0f, 63.0f}, Case{"no explanation", false, 70.0f, 63.0f}})
    {
        SCOPED_TRACE(c.what);
        StepExplanation e;
        e.valid = c.valid;
        // The anchor shares the pointer's x, so the dot is always within the hint's width and its
        // height alone decides whether they meet.
        e.anchorX = 300.0f;
        e.anchorY = c.anchorY;
        EXPECT_FLOAT_EQ(
            placeMorphHint(hint, 0.5f, plot, {300, 80}, e, sixPerCharacter).bounds.getY(),
            c.expectedY);
    }
}
