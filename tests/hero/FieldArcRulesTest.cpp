// The field arc's pure rules: the grip hit test, the drag mapping, the caption, the past-the-arc
// test, the texts and the timer's change rule.

#include "hero/FieldArc.h"

#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/hero/FieldArcEnds.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using quill::FieldArc;
using Grip = FieldArc::Grip;

using quill::testing::fastEnd;
using quill::testing::infinityF;
using quill::testing::notANumberF;
using quill::testing::slowEnd;
} // namespace

// A grip lies on the arc of radius 258 at the angle of its tempo, counted in octaves from the
// reference. The closer grip wins when both are in reach: at x = 560 the slow grip is 10.0 units
// away and the fast one, slightly lower on the arc, about 10.2, while at x = 562 it is 12 against
// about 8.2. The distance of exactly 22 still counts as a hit.
TEST(FieldArcRules, AGripIsHitWithin22UnitsAndTheSlowGripWinsATie)
{
    // At the reference the grip sits exactly at (550, 98); 125 BPM lies about 20 units right.
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        // Limits in BPM. With 1 and 1000 both grips are held at the arc's ends, one octave either
        // side of 120, so they stay within reach of the pointer however far out the limits are.
        float slow, fast;
        Grip expected;
    };
    for (const auto& c : {
             Case{"on the slow grip", {550.0f, 98.0f}, 120.0f, 240.0f, Grip::slow},
             Case{"22 away", {550.0f, 120.0f}, 120.0f, 240.0f, Grip::slow},
             Case{"just past 22", {550.0f, 120.002f}, 120.0f, 240.0f, Grip::none},
             Case{"nearer the slow grip", {560.0f, 98.0f}, 120.0f, 125.0f, Grip::slow},
             Case{"nearer the fast grip", {562.0f, 98.0f}, 120.0f, 125.0f, Grip::fast},
             Case{"both on one spot", {550.0f, 98.0f}, 120.0f, 120.0f, Grip::slow},
             Case{"a slow limit past the arc sits at its end", quill::arcPoint(slowEnd, 258.0f),
                  1.0f, 1000.0f, Grip::slow},
             Case{"a fast limit past the arc sits at its end",
                  quill::arcPoint(fastEnd, 258.0f) + juce::Point<float>(0.0f, 15.0f), 1.0f, 1000.0f,
                  Grip::fast},
             Case{"far from both", {550.0f, 200.0f}, 1.0f, 1000.0f, Grip::none},
         })
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FieldArc::gripAt(c.at, c.slow, c.fast, 120.0f), c.expected);
    }
}

TEST(FieldArcRules, ADragSetsThePointersTempoKeptOnTheGripsSide)
{
    QuillstreamProcessor processor;
    // Both ranges are references into the processor's own parameters, so the processor has to
    // outlive them. Using the real ranges ties the test to the steps the plugin's limits actually
    // snap to.
    const auto& slowRange =
        processor.apvts.getParameter(paramIds::slowLimit)->getNormalisableRange();
    const auto& fastRange =
        processor.apvts.getParameter(paramIds::fastLimit)->getNormalisableRange();

    struct Case
    {
        const char* what;
        Grip grip;
        juce::Point<float> pointer;
        float expected;
    };
    for (const auto& c : {
             // The slow grip stops at 119.99 and the fast one at 120.01, so neither limit reaches
             // the reference. Below the centre the angle would wrap round, so the side decides
             // instead: left counts as the slow end, right as the fast end, and straight below as
             // right. That is why the slow grip gives 119.99 there and the fast grip 240.
             Case{"slow grip on 90 BPM", Grip::slow, quill::arcPoint(2.1213203f, 150.0f), 90.0f},
             Case{"slow grip at the top", Grip::slow, {550.0f, 40.0f}, 119.99f},
             Case{"slow grip past the top", Grip::slow, {700.0f, 40.0f}, 119.99f},
             Case{"slow grip at the left end", Grip::slow, {100.0f, 356.0f}, 60.0f},
             Case{"slow grip below the centre, left", Grip::slow, {400.0f, 430.0f}, 60.0f},
             Case{"slow grip straight below the centre", Grip::slow, {550.0f, 430.0f}, 119.99f},
             Case{"fast grip below the centre, left", Grip::fast, {400.0f, 430.0f}, 120.01f},
             Case{"fast grip straight below the centre", Grip::fast, {550.0f, 430.0f}, 240.0f},
             Case{"fast grip below the centre, right", Grip::fast, {700.0f, 430.0f}, 240.0f},
             Case{"fast grip past the top", Grip::fast, {300.0f, 40.0f}, 120.01f},
             Case{"fast grip on 150 BPM", Grip::fast, quill::arcPoint(1.1437f, 90.0f), 150.0f},
         })
    {
        SCOPED_TRACE(c.what);
        const auto& range = c.grip == Grip::slow ? slowRange : fastRange;
        const float value = FieldArc::limitFromDrag(c.grip, c.pointer, 120.0f, range);
        // The tolerance allows for one step of 0.01 BPM plus float error.
        EXPECT_NEAR(value, c.expected, 0.011f);
        // Snapping a legal value again must leave it unchanged, which shows that the result was
        // already snapped after being held to its side.
        EXPECT_EQ(value, range.snapToLegalValue(value));
    }

    // From the defaults (1 and 1000 BPM) any drag of the slow grip lands within the octave.
    for (float x = 0.0f; x <= 1100.0f; x += 50.0f)
        for (float y = 0.0f; y <= 434.0f; y += 62.0f)
        {
            // The grid spans the 1100 by 434 design area, edges included, so it also covers points
            // below the centre and on the fast side.
            const float slow = FieldArc::limitFromDrag(Grip::slow, {x, y}, 120.0f, slowRange);
            EXPECT_GE(slow, 60.0f);
            EXPECT_LT(slow, 120.0f);
        }
}

// The order of precedence is bypassed, holding, dry, and only then the rate. Rates within about
// 0.0005 of 1 read as at tempo.
TEST(FieldArcRules, CaptionTakesTheFirstMatchingState)
{
    struct Case
    {
        float rate;
        bool holding, bypassed, dry;
        const char* text;
        // A rate that is not finite, or is zero or negative, is replaced by 1 before the text and
        // the BPM are worked out, so the caption keeps a usable tempo.
        float shownRate;
    };
    for (const auto& c : {
             Case{1.5f, true, true, true, "BYPASSED", 1.5f},
             Case{1.5f, true, false, true, "TRANSPORT STOPPED", 1.5f},
             Case{1.5f, false, false, true, "DRY / MOTION PREVIEW", 1.5f},
             Case{0.9994f, false, false, false, "SLOWER / PLAYBACK BPM", 0.9994f},
             Case{0.9996f, false, false, false, "AT TEMPO / PLAYBACK BPM", 0.9996f},
             Case{1.0005f, false, false, false, "AT TEMPO / PLAYBACK BPM", 1.0005f},
             Case{1.0006f, false, false, false, "FASTER / PLAYBACK BPM", 1.0006f},
             Case{notANumberF, false, false, false, "AT TEMPO / PLAYBACK BPM", 1.0f},
             Case{infinityF, false, false, false, "AT TEMPO / PLAYBACK BPM", 1.0f},
             Case{0.0f, false, false, false, "AT TEMPO / PLAYBACK BPM", 1.0f},
             Case{-2.0f, false, false, false, "AT TEMPO / PLAYBACK BPM", 1.0f},
         })
    {
        SCOPED_TRACE(c.text);
        const auto caption = FieldArc::fieldCaption(128.0f, c.rate, c.holding, c.bypassed, c.dry);
        EXPECT_EQ(caption.text, c.text);
        EXPECT_EQ(caption.rate, c.shownRate);
        // Exact comparison holds here because multiplying by 128, a power of two, does not round:
        // 1.5 gives 192.
        EXPECT_EQ(caption.playbackBpm, c.shownRate * 128.0f);
        EXPECT_EQ(caption.referenceBpm, 128.0f);
        // The three flags are passed through even when a higher one took the text, as in the first
        // case, where all are set but the text names only the bypass.
        EXPECT_EQ(caption.stopped, c.holding);
        EXPECT_EQ(caption.bypassed, c.bypassed);
        EXPECT_EQ(caption.dry, c.dry);
    }
}

// At a reference of 120 the octave edges are 60 and 240. The slack is inclusive, so 59.99 and
// 240.01 still count as on the arc. With no grip the answer is false whatever the limit.
TEST(FieldArcRules, ALimitIsPastTheArcBeyondAnOctaveAndAHundredthOfABpm)
{
    struct Case
    {
        Grip side;
        float limit;
        bool past;
    };
    for (const auto& c : {Case{Grip::slow, 59.99f, false}, Case{Grip::slow, 59.98f, true},
                          Case{Grip::slow, 1.0f, true}, Case{Grip::slow, 90.0f, false},
                          Case{Grip::fast, 240.01f, false}, Case{Grip::fast, 240.02f, true},
                          Case{Grip::fast, 1000.0f, true}, Case{Grip::fast, 150.0f, false},
                          Case{Grip::none, 1.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.side) << " " << c.limit);
        EXPECT_EQ(FieldArc::limitPastArc(c.side, c.limit, 120.0f), c.past);
    }
}

// The lit end moves linearly in BPM from the reference to the fast limit: 120 + 30 * 120 / 420 =
// 128.571. The share is capped at 1, so 3000 ms lights no further than the limit.
TEST(FieldArcRules, RushRoomLightsTheFastSideUpTo420Ms)
{
    EXPECT_EQ(FieldArc::litFastBpm(120.0f, 150.0f, 0.0f), 120.0f);
    EXPECT_NEAR(FieldArc::litFastBpm(120.0f, 150.0f, 120.0f), 128.571f, 1e-3f);
    EXPECT_EQ(FieldArc::litFastBpm(120.0f, 150.0f, 420.0f), 150.0f);
    EXPECT_EQ(FieldArc::litFastBpm(120.0f, 150.0f, 3000.0f), 150.0f);
}

TEST(FieldArcRules, TicksAreLabelledInWholeBpmRoundedHalfToEven)
{
    // Tick places in octaves from the reference; -2/3 at 120 BPM is 120 * 2^(-2/3) = 75.6,
    // labelled 76.
    const float thirds[] = {-1.0f, -2.0f / 3.0f, -1.0f / 3.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    const char* at120[] = {"60", "76", "95", "151", "190", "240"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(FieldArc::tickLabel(thirds[i], 120.0f), at120[i]);
    // Halving 125 and 127 gives exact ties in binary. Both are needed: rounding halves up would
    // fail the first, rounding them down the second.
    EXPECT_EQ(FieldArc::tickLabel(-1.0f, 125.0f), "62"); // 62.5
    EXPECT_EQ(FieldArc::tickLabel(-1.0f, 127.0f), "64"); // 63.5
}

TEST(FieldArcRules, ReadoutsShowOneDecimal)
{
    const auto caption = [](float rate, bool holding, bool bypassed, bool dry)
    { return FieldArc::fieldCaption(120.0f, rate, holding, bypassed, dry); };
    EXPECT_EQ(FieldArc::playbackReadout(caption(1.0f, false, false, false)), "120.0");
    EXPECT_EQ(FieldArc::playbackReadout(caption(1.25f, false, false, false)), "150.0");
    // Dry playback still shows its tempo, 0.9994 * 120 = 119.93, whereas holding and bypass
    // replace the number with dashes.
    EXPECT_EQ(FieldArc::playbackReadout(caption(0.9994f, false, false, true)), "119.9");
    EXPECT_EQ(FieldArc::playbackReadout(caption(1.25f, true, false, false)), "--");
    EXPECT_EQ(FieldArc::playbackReadout(caption(1.25f, false, true, false)), "--");

    EXPECT_EQ(FieldArc::referenceReadout(true, 120.0f), "HOST 120.0 BPM");
    EXPECT_EQ(FieldArc::referenceReadout(false, 97.26f), "FREE 97.3 BPM");

    // The limit is printed as set, not as the tempo at the arc's end where its grip is drawn; the
    // last argument only adds the note.
    EXPECT_EQ(FieldArc::gripReadout(Grip::slow, 90.0f, false), "SLOW LIMIT  90.0 BPM");
    EXPECT_EQ(FieldArc::gripReadout(Grip::slow, 1.0f, true),
              "SLOW LIMIT  1.0 BPM  .  PAST THE ARC");
    EXPECT_EQ(FieldArc::gripReadout(Grip::fast, 1000.0f, true),
              "FAST LIMIT  1000.0 BPM  .  PAST THE ARC");
}

TEST(FieldArcRules, AnyOfTheThirteenValuesChangingAsksForARepaint)
{
    // The flags and the grips keep their defaults here, and the changes below rely on those
    // defaults differing from the values they set.
    FieldArc::Readings base;
    base.referenceBpm = 120.0f;
    base.slowBpm = 90.0f;
    base.fastBpm = 150.0f;
    base.rushRoomMs = 120.0f;
    base.rate = 1.0f;
    base.cycleCounter = 7;
    base.hoverIndex = 3;
    EXPECT_FALSE(FieldArc::readingsChanged(base, base));

    using Change = void (*)(FieldArc::Readings&);
    // Lambdas without captures convert to plain function pointers, so they fit in one array. A
    // field added to the readings needs an entry here, or a comparison that leaves it out goes
    // unnoticed.
    const Change changes[] = {
        [](FieldArc::Readings& r) { r.referenceBpm = 120.01f; },
        [](FieldArc::Readings& r) { r.slowBpm = 89.99f; },
        [](FieldArc::Readings& r) { r.fastBpm = 150.01f; },
        [](FieldArc::Readings& r) { r.rushRoomMs = 121.0f; },
        [](FieldArc::Readings& r) { r.rate = 1.0001f; },
        [](FieldArc::Readings& r) { r.cycleCounter = 8; },
        [](FieldArc::Readings& r) { r.holding = true; },
        [](FieldArc::Readings& r) { r.bypassed = true; },
        [](FieldArc::Readings& r) { r.dry = true; },
        [](FieldArc::Readings& r) { r.hostTempo = true; },
        [](FieldArc::Readings& r) { r.hoverGrip = Grip::fast; },
        [](FieldArc::Readings& r) { r.dragGrip = Grip::slow; },
        [](FieldArc::Readings& r) { r.hoverIndex = -1; },
    };
    int index = 0;
    for (const auto change : changes)
    {
        // The lambdas have no names, so a failure is traced by its place in the array: 0 is the
        // reference tempo, 12 the hover index.
        SCOPED_TRACE(index++);
        auto changed = base;
        change(changed);
        // Starting from a new copy of the base leaves exactly one field different. Comparing both
        // ways round catches a rule that notices a value rising but not falling.
        EXPECT_TRUE(FieldArc::readingsChanged(changed, base));
        EXPECT_TRUE(FieldArc::readingsChanged(base, changed));
    }

    // A value that is not a number never compares equal, not even with itself.
    auto unknown = base;
    unknown.rate = notANumberF;
    // As a result, a rate that stays not a number asks for a repaint at every comparison.
    EXPECT_TRUE(FieldArc::readingsChanged(unknown, unknown));
}
