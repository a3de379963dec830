// The slow and fast limits belong to the tempo they were set at and follow the tempo of the
// audio, without undo steps of their own.

#include "processor/TempoLimits.h"
#include "processor/PresetTree.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using quill::testing::infinity;
using quill::testing::notANumber;

// Counts the host's notifications of parameter changes.
class ParameterChangeCounter : public juce::AudioProcessorListener
{
public:
    // Counts each call whatever the index or value, so setting two limits adds two and a test can
    // tell a silent write from a repeated one.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
    // JUCE declares this callback pure virtual, so it needs a body even though nothing here counts
    // it.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    int changes = 0;
};
} // namespace

// A limit keeps its ratio to the tempo, so 90 at 120 BPM becomes 90 x 60 / 120 = 45 at 60. Three
// rules override the ratio: a limit at either extreme (1 or 1000, or below 1) stays put, a result
// is held to 1..1000, and a limit on one side of the tempo stays at least 0.01 BPM on that side. A
// tempo that is zero, negative or not finite returns the limit unchanged.
TEST(RescaleTempoLimit, KeepsALimitInProportionWithoutCrossingTheTempo)
{
    struct Case
    {
        float limit;
        double from, to;
        float expected;
    };
    // The margin case: 119.995 scales to 139.994, too close to 140, and is held at 139.99. A limit
    // equal to the tempo has no side to keep, so 120 simply becomes 100. The range cases: 500
    // would become 1250 and stops at 1000, and 2 would become 0.5 and stops at 1.
    for (const Case c :
         {Case{90, 120, 60, 45}, Case{150, 120, 60, 75}, Case{121, 120, 60, 60.5f},
          Case{119.995f, 120, 140, 139.99f}, Case{120, 120, 100, 100}, Case{500, 120, 300, 1000},
          Case{1, 120, 60, 1}, Case{1000, 120, 60, 1000}, Case{0.5f, 120, 60, 0.5f},
          Case{90, 0, 60, 90}, Case{90, -120, 60, 90}, Case{90, 120, 120, 90}, Case{90, 120, 0, 90},
          Case{90, notANumber, 60, 90}, Case{90, infinity, 60, 90}, Case{90, 120, notANumber, 90},
          Case{90, 120, infinity, 90}, Case{2, 120, 30, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.limit << " from " << c.from << " to " << c.to);
        EXPECT_FLOAT_EQ(rescaleTempoLimit(c.limit, c.from, c.to), c.expected);
    }
    // Kept out of the table because NaN compares equal to nothing, itself included, so the float
    // comparison there would fail.
    EXPECT_TRUE(std::isnan(rescaleTempoLimit(std::numeric_limits<float>::quiet_NaN(), 120, 60)));
}

// A host tempo counts only when sync is on and it is finite and above 1 BPM: exactly 1 falls back
// to the free tempo, 1.0001 is taken. The free tempo is held to 20..300, so 10 gives 20 and 400
// gives 300, and one that is not a number gives 120.
TEST(ResolveTempo, TakesTheHostTempoOnlyWhenSyncedAndUsable)
{
    struct Case
    {
        bool hostSync;
        double hostBpm;
        float freeBpm;
        double expected;
    };
    for (const Case c :
         {Case{true, 128, 100, 128}, Case{true, 1, 100, 100}, Case{true, 1.0001, 100, 1.0001},
          Case{true, 0, 10, 20}, Case{true, infinity, 100, 100}, Case{true, notANumber, 100, 100},
          Case{false, 128, 400, 300}, Case{false, 128, 96.5f, 96.5},
          Case{false, 128, std::numeric_limits<float>::quiet_NaN(), 120}})
    {
        SCOPED_TRACE(testing::Message() << c.hostSync << " " << c.hostBpm << " " << c.freeBpm);
        EXPECT_DOUBLE_EQ(resolveTempo(c.hostSync, c.hostBpm, c.freeBpm), c.expected);
    }
}

TEST(TempoLimits, TiesTheLimitsToTheFirstTempoOfTheAudioWithoutChangingThem)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    AudioPathTestAccess::tick(processor); // no audio yet: nothing to follow
    EXPECT_EQ(limitsTempoOf(processor), 0.0);
    // A limits tempo of 0 means the limits are tied to no tempo, and the state then carries no
    // property for it at all.
    EXPECT_FALSE(processor.apvts.state.hasProperty("limitsTempo"));

    p.playAtThenTick(128.0);
    EXPECT_EQ(limitsTempoOf(processor), 128.0);
    EXPECT_EQ(rawValue(processor, paramIds::slowLimit), 1.0f);
    EXPECT_EQ(rawValue(processor, paramIds::fastLimit), 1000.0f);
    // The whole trees are compared, limits tempo included, so a baseline without the new tempo
    // would fail here although both limits are unchanged.
    EXPECT_TRUE(processor.undoHistory.baseline().isEquivalentTo(processor.apvts.copyState()));
}

TEST(TempoLimits, FollowTheTempoAndComeBackExactly)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playAtThenTick(120.0);
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);
    // Read back from the parameter because the comparisons at the end are exact and must not
    // depend on how 90 and 150 were rounded when stored.
    const float slowAt120 = rawValue(processor, paramIds::slowLimit);
    const float fastAt120 = rawValue(processor, paramIds::fastLimit);
    // The tick lets the processor take 90 and 150 as values set at 120 BPM before the tempo moves.
    AudioPathTestAccess::tick(processor);

    p.playAtThenTick(130.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 97.5f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 162.5f);
    EXPECT_EQ(limitsTempoOf(processor), 130.0);
    // At the group's own tempo the limits come back unscaled, hence an exact comparison.
    EXPECT_EQ(processor.getLimitsForTempo(130.0).first, rawValue(processor, paramIds::slowLimit));

    // The next block plays with them.
    p.play();
    EXPECT_FLOAT_EQ(processor.engine.blockSettings().slowLimitBpm, 97.5f);

    // Many moves later, back at 120 BPM: the values the user gave, not a drifted copy.
    for (const double bpm : {131.0, 97.0, 133.3, 60.0, 120.0})
        p.playAtThenTick(bpm);
    EXPECT_EQ(rawValue(processor, paramIds::slowLimit), slowAt120);
    EXPECT_EQ(rawValue(processor, paramIds::fastLimit), fastAt120);
    EXPECT_EQ(limitsTempoOf(processor), 120.0);
}

TEST(TempoLimits, HeldBackByTheMarginReturnsToItsOwnValue)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playAtThenTick(120.0);
    // This is exactly the 0.01 BPM margin below 120, so halving the tempo halves the gap and
    // forces the margin to act.
    setPlain(processor, paramIds::slowLimit, 119.99f);
    AudioPathTestAccess::tick(processor);

    p.playAtThenTick(60.0); // 59.995 would be too close to the tempo
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 59.99f);
    p.playAtThenTick(120.0); // not 119.98, which 59.99 carried back would give
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 119.99f);
}

TEST(TempoLimits, TakeAChangeByTheUserOrHostAsTheNewReference)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playAtThenTick(120.0);
    setPlain(processor, paramIds::slowLimit, 90.0f);
    AudioPathTestAccess::tick(processor);
    p.playAtThenTick(130.0);
    ASSERT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 97.5f);

    setPlain(processor, paramIds::slowLimit, 100.0f); // automation between two ticks
    // This tick lets the processor see 100 while the tempo is still 130, the tempo that the next
    // move divides by.
    AudioPathTestAccess::tick(processor);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 100.0f); // same tempo: nothing moves

    // The next move starts from 100 at 130 BPM: 100 x 120 / 130, on 0.01 steps.
    p.playAtThenTick(120.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 92.31f);
}

// The baseline is the state the next undo step is measured from. If it kept 90 while the parameter
// followed to 105, the tempo change would look like an edit by the user.
TEST(TempoLimits, FollowingTheTempoMovesTheUndoBaselineAlong)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playAtThenTick(120.0);
    setPlain(processor, paramIds::slowLimit, 90.0f);
    AudioPathTestAccess::tick(processor);
    processor.commitUndoStep(); // the change was committed
    // Counted after the commit, so that a step added by following the tempo would show as a
    // difference.
    const auto steps = processor.undoStack.size();

    p.playAtThenTick(140.0);
    ASSERT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 105.0f);
    const auto& baseline = processor.undoHistory.baseline();
    EXPECT_TRUE(baseline.isEquivalentTo(processor.apvts.copyState()));
    EXPECT_FLOAT_EQ(getTreeParamValue(baseline, paramIds::slowLimit), 105.0f);
    EXPECT_EQ(static_cast<double>(baseline.getProperty("limitsTempo")), 140.0);
    EXPECT_EQ(processor.undoStack.size(), steps);
}

// The opposite case to a committed limit: moving the baseline along here would absorb the user's
// pending change from 1 to 90, and the next commit would have nothing to undo it to.
TEST(TempoLimits, LeaveAnUncommittedLimitChangeToTheNextCommit)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playAtThenTick(120.0);
    // Fixes the baseline at a slow limit of 1 and a limits tempo of 120, the two values expected
    // to survive the tempo move below.
    processor.commitUndoStep();

    // A change inside an open gesture: not committed yet.
    auto* slow = processor.apvts.getParameter(paramIds::slowLimit);
    slow->beginChangeGesture();
    slow->setValueNotifyingHost(slow->convertTo0to1(90.0f));
    AudioPathTestAccess::tick(processor);

    p.playAtThenTick(140.0);
    // The parameter itself still follows during the gesture: 90 x 140 / 120 = 105.
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 105.0f);
    const auto& baseline = processor.undoHistory.baseline();
    EXPECT_FLOAT_EQ(getTreeParamValue(baseline, paramIds::slowLimit), 1.0f);
    EXPECT_EQ(static_cast<double>(baseline.getProperty("limitsTempo")), 120.0);
    // JUCE expects each begun gesture to be ended.
    slow->endChangeGesture();
}

TEST(TempoLimits, SetTempoLimitsSnapsAndTellsTheHostOnlyOfAChange)
{
    QuillstreamProcessor processor;
    ParameterChangeCounter counter;
    processor.addListener(&counter);

    // Both values lie off the 0.01 grid: 90.004 snaps down to 90 and 150.006 up to 150.01.
    processor.setTempoLimits(90.004f, 150.006f, 120.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 90.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 150.01f);
    EXPECT_EQ(limitsTempoOf(processor), 120.0);
    EXPECT_EQ(counter.changes, 2);
    // An even sequence means that no write of the group is still open.
    EXPECT_EQ(AudioPathTestAccess::limitsSequence(processor).load() % 2, 0);

    processor.setTempoLimits(90.0f, 150.01f, 125.0); // the same values at another tempo
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(limitsTempoOf(processor), 125.0);

    // Each argument is judged on its own: a bad slow limit does not stop the fast one from being
    // written, and an unusable tempo leaves the limits tied to none.
    processor.setTempoLimits(std::numeric_limits<float>::quiet_NaN(), 2000.0f, notANumber);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 90.0f);   // not a number: left alone
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 1000.0f); // held to the range
    EXPECT_EQ(limitsTempoOf(processor), 0.0);
    // The counter is declared after the processor and so destroyed before it; the processor must
    // not keep a pointer to it.
    processor.removeListener(&counter);
}

TEST(TempoLimits, SetTempoLimitsIsNotMistakenForAUserChange)
{
    PlayingProcessor p;
    auto& processor = p.processor;
    p.playAtThenTick(120.0);

    // Set, the limits are not taken for the user's: the next move starts from the values the
    // trackers held (no limit on either side, 1 and 1000 BPM, which stay where they are), not
    // from these (which would give 75 and 125).
    processor.setTempoLimits(90.0f, 150.0f, 120.0);
    AudioPathTestAccess::tick(processor);
    p.playAtThenTick(100.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 1000.0f);

    // As a factory preset load does: the limits at the tempo, then the references.
    p.playAtThenTick(120.0);
    processor.setTempoLimits(90.0f, 150.0f, 120.0);
    // Makes 90 and 150 at 120 BPM the values to rescale from, which is what setting them alone did
    // not do above. The move to 100 BPM then gives 90 x 100 / 120 = 75.
    processor.trackLimits(120.0);
    AudioPathTestAccess::tick(processor);

    p.playAtThenTick(100.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 75.0f);
    p.playAtThenTick(120.0);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), 90.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::fastLimit), 150.0f);
}

TEST(TempoLimits, GetLimitsForTempoCarriesTheLimitsFromTheirTempo)
{
    QuillstreamProcessor processor;
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);
    // Not tied to a tempo yet: the raw values at any tempo.
    EXPECT_EQ(processor.getLimitsForTempo(60.0), std::make_pair(90.0f, 150.0f));

    processor.setTempoLimits(90.0f, 150.0f, 120.0);
    EXPECT_EQ(processor.getLimitsForTempo(60.0), std::make_pair(45.0f, 75.0f));
    // A difference this small counts as the same tempo, so the limits come back exactly, without a
    // rounding from scaling.
    EXPECT_EQ(processor.getLimitsForTempo(120.00005), std::make_pair(90.0f, 150.0f));
    EXPECT_EQ(processor.getLimitsForTempo(notANumber), std::make_pair(90.0f, 150.0f));
}

class PresetLimits : public testing::Test
{
protected:
    // A preset as a user preset file holds it: the whole state plus the tempo at saving.
    juce::ValueTree preset(float freeBpm, bool hostSync, float fastBpm, juce::var presetTempo)
    {
        // A separate processor builds the preset, so the one under test keeps its own parameters
        // and tempo.
        QuillstreamProcessor saved;
        setPlain(saved, paramIds::freeBpm, freeBpm);
        setPlain(saved, paramIds::hostSync, hostSync ? 1.0f : 0.0f);
        setPlain(saved, paramIds::fastLimit, fastBpm);
        auto tree = saved.apvts.copyState();
        // A void tempo leaves the property out altogether, which is how a test asks for a preset
        // that has none.
        if (!presetTempo.isVoid())
            tree.setProperty("presetTempo", presetTempo, nullptr);
        return tree;
    }

    static float valueIn(const juce::ValueTree& tree, const char* id)
    {
        return getTreeParamValue(tree, id);
    }

    PlayingProcessor p;
};

// With host sync off the preset plays at its own free tempo, so its fast limit goes from the saved
// 100 BPM to 120: 150 x 120 / 100 = 180. The saved tempo is used up by this and removed, and the
// limits tempo takes its place.
TEST_F(PresetLimits, CarriesAUserPresetsLimitsToTheTempoItPlaysAtNow)
{
    auto tree = preset(120.0f, false, 150.0f, 100.0);
    p.processor.adaptPresetLimits(tree);
    EXPECT_FLOAT_EQ(valueIn(tree, paramIds::fastLimit), 180.0f);
    EXPECT_FLOAT_EQ(valueIn(tree, paramIds::slowLimit), 1.0f); // the extreme never moves
    EXPECT_EQ(static_cast<double>(tree.getProperty("limitsTempo")), 120.0);
    EXPECT_FALSE(tree.hasProperty("presetTempo"));
}

// A missing, non-numeric, negative or zero tempo all count as 120, so at a free tempo of 60 the
// fast limit is 150 x 60 / 120 = 75.
TEST_F(PresetLimits, TakesAPresetWithoutAUsableTempoAsSavedAt120)
{
    for (const juce::var& saved : {juce::var(), juce::var("nan"), juce::var(-5.0), juce::var(0)})
    {
        SCOPED_TRACE(saved.toString());
        auto tree = preset(60.0f, false, 150.0f, saved);
        p.processor.adaptPresetLimits(tree);
        EXPECT_FLOAT_EQ(valueIn(tree, paramIds::fastLimit), 75.0f);
        EXPECT_EQ(static_cast<double>(tree.getProperty("limitsTempo")), 60.0);
    }
}

TEST_F(PresetLimits, PlaysAHostSyncedPresetAtTheHostsTempo)
{
    p.playHead.bpm = 140.0;
    // The processor learns the play head's 140 BPM by playing a block, so this has to come before
    // the preset is adapted.
    p.play();
    auto tree = preset(100.0f, true, 150.0f, 120.0);
    p.processor.adaptPresetLimits(tree);
    // 150 x 140 / 120 = 175; the preset's free tempo of 100 plays no part while sync is on.
    EXPECT_FLOAT_EQ(valueIn(tree, paramIds::fastLimit), 175.0f);
    EXPECT_EQ(static_cast<double>(tree.getProperty("limitsTempo")), 140.0);
    EXPECT_DOUBLE_EQ(p.processor.effectiveTempo(true, 100.0f), 140.0);
    EXPECT_DOUBLE_EQ(p.processor.effectiveTempo(false, 100.0f), 100.0);
}

TEST_F(PresetLimits, ReadsMissingOrUnusableValuesAsTheParameterDefaults)
{
    auto tree = preset(120.0f, false, 150.0f, 120.0);
    // Three kinds of damage: a parameter with no child, one whose value is not a number, and one
    // whose child has no value.
    tree.removeChild(findParamChild(tree, paramIds::fastLimit), nullptr);
    findParamChild(tree, paramIds::freeBpm).setProperty("value", "nan", nullptr);
    findParamChild(tree, paramIds::slowLimit).removeProperty("value", nullptr);

    EXPECT_FLOAT_EQ(getPresetParamValue(p.processor.apvts, tree, paramIds::fastLimit), 1000.0f);
    EXPECT_FLOAT_EQ(getPresetParamValue(p.processor.apvts, tree, paramIds::freeBpm), 120.0f);
    EXPECT_FLOAT_EQ(getPresetParamValue(p.processor.apvts, tree, paramIds::slowLimit), 1.0f);
    EXPECT_FLOAT_EQ(getPresetParamValue(p.processor.apvts, tree, paramIds::cycle), 5.0f);
    // The plain tree reader knows no defaults and answers -1 for a missing child or value, which
    // lies below the limits' range and so cannot pass for a real one.
    EXPECT_EQ(getTreeParamValue(tree, paramIds::fastLimit), -1.0f);
    EXPECT_EQ(getTreeParamValue(tree, paramIds::slowLimit), -1.0f);
    EXPECT_FALSE(findParamChild(tree, "nothing").isValid());

    p.processor.adaptPresetLimits(tree);
    // Adapting copes with the missing fast limit and does not add a child for it.
    EXPECT_FALSE(findParamChild(tree, paramIds::fastLimit).isValid());
}
