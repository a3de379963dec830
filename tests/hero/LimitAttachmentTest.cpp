// The limit attachment on a bare knob and the processor's real limit parameters: the knob's range
// on each side of the reference tempo, values pulled back to their side, typed values, double
// clicks, the range following the reference, the gestures the host hears, ranges that would
// collapse at extreme reference tempos, and a drag cut short by the knob's owner closing.

#include "hero/LimitAttachment.h"

#include "processor/ParameterIds.h"
#include "tests/hero/LimitAttachmentTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/PanelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using quill::LimitAttachment;
using quill::LimitSide;
using quill::testing::GestureCounter;
using quill::testing::mouseAt;

// Drives a limit attachment between a plain slider and a real processor parameter, without the
// hero panel. A test attaches one side at a starting value, moves the knob, the parameter or the
// reference tempo, and compares the knob's range and value with the parameter and the gestures
// counted on it. The reference is a plain number that the attachment reads through a callback, so
// a test changes it by assignment; the knob's range follows at the next timer tick. The range
// tests at the end call the static calculations directly.
const char* idOf(LimitSide side)
{
    return side == LimitSide::slow ? paramIds::slowLimit : paramIds::fastLimit;
}

// Holds one knob and at most one attachment at a time. The helpers act on the side attached last,
// so attach must run before parameter, parameterBpm or a gesture counter is used for that side.
class LimitKnob : public ::testing::Test
{
protected:
    LimitKnob() { knob.setBounds(0, 0, 170, 132); }

    void attach(LimitSide side, float valueBpm)
    {
        // The old attachment goes first, so it cannot react to the value written below. That value
        // is set before the new attachment is built, which therefore starts from it, even when it
        // lies on the wrong side of the reference.
        attachment.reset();
        attachedSide = side;
        setPlain(processor, idOf(side), valueBpm);
        // The callback captures the fixture and not a copy of the number, so a later assignment to
        // reference is what the attachment reads next.
        attachment = std::make_unique<LimitAttachment>(parameter(), knob, side,
                                                       [this] { return reference; });
    }

    juce::RangedAudioParameter& parameter()
    {
        return *processor.apvts.getParameter(idOf(attachedSide));
    }
    float parameterBpm() { return rawValue(processor, idOf(attachedSide)); }
    juce::String boxText() { return knob.getTextFromValue(knob.getValue()); }

    void type(const juce::String& text)
    {
        // The slider keeps its text box as a child label. Setting the label's text with a
        // synchronous notification takes the same route as a user finishing an edit.
        auto* box = [this]() -> juce::Label*
        {
            for (auto* child : knob.getChildren())
                if (auto* label = dynamic_cast<juce::Label*>(child))
                    return label;
            return nullptr;
        }();
        // A failed assertion leaves only this helper; the calling test runs on and fails at its
        // own checks.
        ASSERT_NE(box, nullptr);
        box->setText(text, juce::sendNotificationSync);
    }

    // The point is the middle of the dial: the knob is 170 x 132 with a 20 px text box below,
    // which leaves 112 px, so (85, 56). A press lower down could land on the box.
    void pressKnob() { knob.mouseDown(mouseAt(knob, {85.0f, 56.0f})); }
    void releaseKnob() { knob.mouseUp(mouseAt(knob, {85.0f, 56.0f})); }

    QuillstreamProcessor processor;
    juce::Slider knob{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow};
    float reference = 120.0f;
    LimitSide attachedSide = LimitSide::slow;
    // Declared last and so destroyed first, while the knob, the parameter and the reference it
    // works with still exist.
    std::unique_ptr<LimitAttachment> attachment;
};

// One way of changing something per case, so that a single table can cover the knob, its text box
// and the reference.
enum class Move
{
    none,
    setValue,      // the knob set to the argument in BPM, no drag in progress
    setProportion, // the knob set to a proportion of its travel
    type,          // the argument typed into the knob's box
    referenceTick, // the reference moves to the argument, then the 100 ms timer ticks
    doubleClick,
};
} // namespace

TEST_F(LimitKnob, KeepsEachKnobOnItsSideOfTheReference)
{
    struct Case
    {
        const char* what;
        LimitSide side;
        float startBpm;
        Move move;
        double argument;
        double knobStart, knobEnd; // after the move
        float parameterBpm;
        const char* text;
        int gestures;
    };
    // Limits stop one 0.01 step from the reference. Mid-travel on the fast side is the middle of
    // the beat periods, 2 / (1 / 120.01 + 1 / 1000) = 214.30 BPM. A start at 130 on the slow side
    // has the whole range until the move pulls it to 119.99. When the reference rises to 160, the
    // fast limit of 150 is left alone and its knob opens to the whole range, without a gesture.
    const Case cases[] = {
        {"slow 90 spans 1 to 119.99", LimitSide::slow, 90.0f, Move::none, 0.0, 1.0, 119.99, 90.0f,
         "90.00 BPM", 0},
        {"slow turned fully up", LimitSide::slow, 90.0f, Move::setProportion, 1.0, 1.0, 119.99,
         119.99f, "119.99 BPM", 1},
        {"fast 150 spans 120.01 to 1000", LimitSide::fast, 150.0f, Move::none, 0.0, 120.01, 1000.0,
         150.0f, "150.00 BPM", 0},
        {"fast at mid-travel is 214.3 BPM", LimitSide::fast, 150.0f, Move::setProportion, 0.5,
         120.01, 1000.0, 214.30f, "214.30 BPM", 1},
        {"slow 130 moved one step sets 119.99", LimitSide::slow, 130.0f, Move::setValue, 130.01,
         1.0, 119.99, 119.99f, "119.99 BPM", 1},
        {"slow typed 125 sets 119.99", LimitSide::slow, 90.0f, Move::type, 125.0, 1.0, 119.99,
         119.99f, "119.99 BPM", 1},
        {"fast typed 100 sets 120.01", LimitSide::fast, 150.0f, Move::type, 100.0, 120.01, 1000.0,
         120.01f, "120.01 BPM", 1},
        {"reference drops to 100", LimitSide::slow, 90.0f, Move::referenceTick, 100.0, 1.0, 99.99,
         90.0f, "90.00 BPM", 0},
        {"reference rises to 160", LimitSide::fast, 150.0f, Move::referenceTick, 160.0, 1.0, 1000.0,
         150.0f, "150.00 BPM", 0},
        {"slow double-clicked sets 1", LimitSide::slow, 90.0f, Move::doubleClick, 0.0, 1.0, 119.99,
         1.0f, "1.00 BPM", 1},
        {"fast double-clicked sets 1000", LimitSide::fast, 150.0f, Move::doubleClick, 0.0, 120.01,
         1000.0, 1000.0f, "1000.00 BPM", 1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Earlier cases may have moved the reference, and attach reads it, so it is reset first.
        reference = 120.0f;
        attach(c.side, c.startBpm);
        // Created after attach, so the counts include only what the move itself causes.
        GestureCounter gestures(parameter());
        switch (c.move)
        {
        case Move::none:
            break;
        case Move::setValue:
            knob.setValue(c.argument, juce::sendNotificationSync);
            break;
        case Move::setProportion:
            // The proportion is converted with the knob's present range, so 1.0 means 119.99 on
            // the slow side and not the parameter's 1000.
            knob.setValue(knob.proportionOfLengthToValue(c.argument), juce::sendNotificationSync);
            break;
        case Move::type:
            type(juce::String(c.argument));
            break;
        case Move::referenceTick:
            // Assigning the reference alone leaves the range as it was. The tick stands in for the
            // timer, so the test need not wait for it.
            reference = static_cast<float>(c.argument);
            quill::LimitAttachmentTestAccess::tick(*attachment);
            break;
        case Move::doubleClick:
            knob.mouseDoubleClick(mouseAt(knob, {85.0f, 56.0f}));
            break;
        }

        EXPECT_NEAR(knob.getMinimum(), c.knobStart, 1e-4);
        EXPECT_NEAR(knob.getMaximum(), c.knobEnd, 1e-4);
        EXPECT_NEAR(parameterBpm(), c.parameterBpm, 1e-4f);
        // The knob must show the value that was kept, not the one asked for: after typing 125,
        // both the knob and the parameter read 119.99.
        EXPECT_NEAR(knob.getValue(), c.parameterBpm, 1e-4);
        EXPECT_EQ(boxText(), c.text);
        // Begins and ends are compared with the same number, so a gesture left open fails as
        // surely as an extra one.
        EXPECT_EQ(gestures.begins, c.gestures);
        EXPECT_EQ(gestures.ends, c.gestures);
        attachment.reset();
    }
}

TEST_F(LimitKnob, TravelsLinearlyInBpmOnTheSlowSideAndInBeatPeriodOnTheFastSide)
{
    attach(LimitSide::slow, 90.0f);
    // On the slow side equal turns are equal BPM: (60 - 1) / (119.99 - 1) = 0.496.
    EXPECT_NEAR(knob.valueToProportionOfLength(60.0), (60.0 - 1.0) / (119.99 - 1.0), 1e-4);

    attach(LimitSide::fast, 150.0f);
    for (const double proportion : {0.0, 0.25, 0.5, 0.75, 1.0})
    {
        // Interpolates between the periods of the two ends and turns the result back into BPM. A
        // quarter of the travel gives about 153.86 BPM, far less than a quarter of the way in BPM.
        // The tolerance of 0.006 leaves room for rounding to a 0.01 step, which moves a value by
        // up to 0.005.
        const double period = 1.0 / 120.01 + proportion * (1.0 / 1000.0 - 1.0 / 120.01);
        EXPECT_NEAR(knob.proportionOfLengthToValue(proportion), 1.0 / period, 0.006) << proportion;
    }
    // The knob's value sits on the parameter's 0.01 BPM steps (as far as a float step reaches).
    knob.setValue(knob.proportionOfLengthToValue(0.37), juce::dontSendNotification);
    EXPECT_NEAR(knob.getValue() * 100.0, std::round(knob.getValue() * 100.0), 1e-3);
}

TEST_F(LimitKnob, ShowsAValueFromElsewhereAsItIsOnTheWholeRangeWhenOnTheWrongSide)
{
    attach(LimitSide::slow, 90.0f);
    GestureCounter gestures(parameter());
    // The value comes from the parameter, not from the knob, and so must not be corrected. The
    // knob opens to the whole range because 130 could not be shown on one that ends at 119.99.
    setPlain(processor, paramIds::slowLimit, 130.0f); // automation past the reference
    EXPECT_DOUBLE_EQ(knob.getMinimum(), 1.0);
    EXPECT_DOUBLE_EQ(knob.getMaximum(), 1000.0);
    EXPECT_NEAR(knob.getValue(), 130.0, 1e-4);
    EXPECT_NEAR(knob.valueToProportionOfLength(120.0), 0.5, 1e-3); // the parameter's own skew
    EXPECT_EQ(boxText(), "130.00 BPM");
    // A write back here would overwrite the host's automation with 119.99.
    EXPECT_NEAR(parameterBpm(), 130.0f, 1e-4f); // nothing was written back
    EXPECT_EQ(gestures.begins, 0);

    // Returning to its own side narrows the range again at once, without a timer tick.
    setPlain(processor, paramIds::slowLimit, 100.0f); // and back to its side
    EXPECT_NEAR(knob.getMaximum(), 119.99, 1e-4);
    EXPECT_NEAR(knob.getValue(), 100.0, 1e-4);
}

TEST_F(LimitKnob, ADragIsOneGestureAndAValueAlreadySetNotifiesNothing)
{
    attach(LimitSide::slow, 90.0f);
    GestureCounter gestures(parameter());
    pressKnob();
    EXPECT_TRUE(quill::LimitAttachmentTestAccess::isDragging(*attachment));
    // Each drag position is measured from the press at y = 56, so 26 is 30 px up. The exact result
    // depends on the slider's sensitivity, so only the direction is checked.
    knob.mouseDrag(mouseAt(knob, {85.0f, 26.0f}, true)); // 30 px up turns the knob up
    const float dragged = parameterBpm();
    EXPECT_GT(dragged, 90.0f);

    // The reference drops under the knob before its range follows: the knob moved further up
    // lands one step below the new reference, and moved on past it sets nothing new.
    reference = 100.0f;
    knob.mouseDrag(mouseAt(knob, {85.0f, 6.0f}, true));
    // The attachment reads the reference when the knob moves and not only at its tick, so the new
    // bound of 100 - 0.01 holds although the knob's range still ends at 119.99.
    EXPECT_NEAR(parameterBpm(), 99.99f, 1e-4f);
    EXPECT_NEAR(knob.getValue(), 99.99, 1e-4);
    // From here the changes are counted one by one: 99.5 is the first, 99.99 the second. The last
    // drag asks for more, is held at 99.99 and finds that value already set, so it adds none.
    const int changes = gestures.changes;
    knob.setValue(99.5, juce::sendNotificationSync);
    knob.setValue(99.99, juce::sendNotificationSync);
    knob.mouseDrag(mouseAt(knob, {85.0f, 0.0f}, true));
    EXPECT_NEAR(parameterBpm(), 99.99f, 1e-4f);
    EXPECT_EQ(gestures.changes, changes + 2); // 99.5 and back; the pull-back itself was silent
    releaseKnob();

    // The two setValue calls above happened while the knob was held, so they belong to the drag's
    // gesture and open none of their own.
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    EXPECT_FALSE(quill::LimitAttachmentTestAccess::isDragging(*attachment));
}

TEST_F(LimitKnob, EndsTheGestureOfADragCutShortByItsDestruction)
{
    attach(LimitSide::fast, 150.0f);
    GestureCounter gestures(parameter());
    pressKnob();
    knob.mouseDrag(mouseAt(knob, {85.0f, 40.0f}, true));
    // Asserted because the rest of the test has no meaning unless a gesture is open.
    ASSERT_EQ(gestures.begins, 1);
    const int undoSteps = static_cast<int>(processor.undoStack.size());

    // Destroying the attachment must close the gesture itself, since the mouse release that would
    // normally do so comes later and no longer reaches it.
    attachment.reset(); // the editor closes while the knob is held
    EXPECT_EQ(gestures.ends, 1);
    // The processor commits the gesture's undo step at its end.
    EXPECT_EQ(static_cast<int>(processor.undoStack.size()), undoSteps + 1);

    // The knob, no longer attached, moves nothing.
    const float before = parameterBpm();
    // The slider still handles the mouse by itself, but its changes have no path to the parameter,
    // and the release must not end the gesture a second time.
    knob.mouseDrag(mouseAt(knob, {85.0f, 10.0f}, true));
    releaseKnob();
    EXPECT_EQ(parameterBpm(), before);
    EXPECT_EQ(gestures.ends, 1);
}

TEST(LimitKnobRange, FallsBackToTheParameterRangeWhenTheSideWouldCollapse)
{
    // Start, end, step and skew as in a parameter range, built by hand so that no processor is
    // needed.
    const juce::NormalisableRange<float> limits(1.0f, 1000.0f, 0.01f, 0.3f);
    using Kind = LimitAttachment::RangeKind;
    struct Case
    {
        LimitSide side;
        float valueBpm, referenceBpm;
        Kind kind;
        double start, end;
    };
    // The slow side ends at the reference minus 0.01. At 1.01 that is 1.00, equal to the start, so
    // the whole range is used; at 1.02 it is 1.01, and a range one step wide is enough. The fast
    // side mirrors this at 999.99 and 999.98. NaN gives no usable bound and also falls back.
    for (const auto& c : {
             Case{LimitSide::slow, 1.0f, 1.01f, Kind::parameter, 1.0, 1000.0},
             Case{LimitSide::slow, 1.0f, 1.005f, Kind::parameter, 1.0, 1000.0},
             Case{LimitSide::slow, 1.0f, 1.02f, Kind::slowLinear, 1.0, 1.01},
             Case{LimitSide::fast, 1000.0f, 999.99f, Kind::parameter, 1.0, 1000.0},
             Case{LimitSide::fast, 1000.0f, 999.995f, Kind::parameter, 1.0, 1000.0},
             Case{LimitSide::fast, 1000.0f, 999.98f, Kind::fastPeriod, 999.99, 1000.0},
             // A host tempo past the parameter's end keeps the slow knob on the parameter's range.
             Case{LimitSide::slow, 500.0f, 1500.0f, Kind::slowLinear, 1.0, 1000.0},
             Case{LimitSide::slow, 1.0f, std::nanf(""), Kind::parameter, 1.0, 1000.0},
         })
    {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.side) << " " << c.valueBpm << " at " << c.referenceBpm);
        const auto range = LimitAttachment::knobRange(c.side, c.valueBpm, c.referenceBpm, limits);
        EXPECT_EQ(range.kind, c.kind);
        EXPECT_NEAR(range.start, c.start, 1e-4);
        EXPECT_NEAR(range.end, c.end, 1e-4);
    }
}

TEST_F(LimitKnob, StaysAFiniteKnobOnTheParameterRangeAtExtremeReferences)
{
    struct Case
    {
        LimitSide side;
        float valueBpm, referenceBpm;
    };
    // At each of these references, one step to the knob's side reaches or passes the parameter's
    // end, so no range of its own is left.
    for (const auto& c : {Case{LimitSide::slow, 1.0f, 1.01f}, Case{LimitSide::slow, 1.0f, 1.001f},
                          Case{LimitSide::fast, 1000.0f, 999.99f}})
    {
        SCOPED_TRACE(testing::Message() << c.referenceBpm);
        reference = c.referenceBpm;
        attach(c.side, c.valueBpm);
        EXPECT_DOUBLE_EQ(knob.getMinimum(), 1.0);
        EXPECT_DOUBLE_EQ(knob.getMaximum(), 1000.0);
        EXPECT_NEAR(knob.getValue(), c.valueBpm, 1e-4);
        // On a range of zero width the proportion would be a division by zero, and the knob would
        // be drawn at an undefined angle.
        EXPECT_TRUE(std::isfinite(knob.valueToProportionOfLength(knob.getValue())));

        // Turning it anywhere keeps the limit at the parameter's end on its side.
        knob.setValue(knob.proportionOfLengthToValue(0.5), juce::sendNotificationSync);
        // Half the travel lies far from the allowed end, so the move is pulled back: past a
        // reference of 1.01 the slow limit can only be 1, and below 999.99 the fast limit can only
        // be 1000.
        EXPECT_NEAR(parameterBpm(), c.valueBpm, 1e-4f);
        EXPECT_TRUE(std::isfinite(knob.getValue()));
        attachment.reset();
    }
}

TEST(LimitKnobRange, MapsTheFastSideLinearlyInPeriodAndSnapsToSteps)
{
    // The two conversions must undo each other closely. Neither rounds to a step, which is why the
    // tolerance can be far below 0.01.
    for (const double bpm : {120.01, 150.0, 214.3, 999.0})
        EXPECT_NEAR(LimitAttachment::periodFrom0to1(
                        120.01, 1000.0, LimitAttachment::periodTo0to1(120.01, 1000.0, bpm)),
                    bpm, 1e-9);
    // Both ends must map exactly, so that a knob at its stop gives the limit itself.
    EXPECT_DOUBLE_EQ(LimitAttachment::periodTo0to1(120.01, 1000.0, 120.01), 0.0);
    EXPECT_DOUBLE_EQ(LimitAttachment::periodTo0to1(120.01, 1000.0, 1000.0), 1.0);

    struct Case
    {
        double bpm, snapped;
    };
    // Values go to the nearest step, with a half going up: 150.004 gives 150.00 and 150.005 gives
    // 150.01. Values beyond the range come back to its ends.
    for (const auto& c :
         {Case{150.004, 150.0}, Case{150.005, 150.01}, Case{120.0, 120.01}, Case{1000.4, 1000.0}})
        EXPECT_NEAR(LimitAttachment::snapToInterval(120.01, 1000.0, 0.01, c.bpm), c.snapped, 1e-9)
            << c.bpm;

    // The last argument is the step that keeps a limit off the reference: 125 becomes 120 - 0.01
    // and 100 becomes 120 + 0.01, while 150 is already on the fast side and passes unchanged.
    EXPECT_FLOAT_EQ(LimitAttachment::keptOnSide(LimitSide::slow, 125.0f, 120.0f, 0.01f), 119.99f);
    EXPECT_FLOAT_EQ(LimitAttachment::keptOnSide(LimitSide::fast, 100.0f, 120.0f, 0.01f), 120.01f);
    EXPECT_FLOAT_EQ(LimitAttachment::keptOnSide(LimitSide::fast, 150.0f, 120.0f, 0.01f), 150.0f);
}
