/*
 * Checks a freshly built processor before a host has played or restored anything: the bus layouts
 * it takes, what it tells the host about itself, its resting drawing and history, the parameter
 * values it caches and the editor it opens. Every test builds its own processor, so no state
 * passes from one to the next. The layout and cache tests walk a table of cases and name the
 * failing row through a trace.
 */
#include "processor/QuillstreamProcessor.h"

#include "editor/QuillstreamEditor.h"
#include "processor/ParameterTable.h"
#include "tests/support/ExpectedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>

using Set = juce::AudioChannelSet;

// The rule is one bus on either side, both mono or both stereo; a bus that is missing or switched
// off is refused.
TEST(QuillstreamProcessor, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    const QuillstreamProcessor processor;

    struct Case
    {
        const char* label;
        juce::Array<Set> inputs;
        juce::Array<Set> outputs;
        bool isSupported;
    };
    // Comparing input with output alone would let 5.1 -> 5.1 and off -> off through, and looking
    // at the output alone would let mono -> stereo through, so the table holds both kinds.
    const Case cases[] = {
        {"mono -> mono", {Set::mono()}, {Set::mono()}, true},
        {"stereo -> stereo", {Set::stereo()}, {Set::stereo()}, true},
        {"mono -> stereo", {Set::mono()}, {Set::stereo()}, false},
        {"stereo -> mono", {Set::stereo()}, {Set::mono()}, false},
        {"5.1 -> 5.1", {Set::create5point1()}, {Set::create5point1()}, false},
        {"quad -> quad", {Set::quadraphonic()}, {Set::quadraphonic()}, false},
        {"input off -> stereo", {Set::disabled()}, {Set::stereo()}, false},
        {"no input bus -> stereo", {}, {Set::stereo()}, false},
        {"stereo -> no output bus", {Set::stereo()}, {}, false},
        {"off -> off", {Set::disabled()}, {Set::disabled()}, false},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ(processor.isBusesLayoutSupported(layout), c.isSupported);
    }
}

TEST(QuillstreamProcessor, HasOneStereoBusEachWayNamedForTheHost)
{
    const QuillstreamProcessor processor;

    // The counts are asserted because getBus returns null for an index without a bus, and the
    // lines below dereference its result.
    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ(processor.getBus(false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE(processor.getBus(true, 0)->isEnabledByDefault());
    EXPECT_TRUE(processor.getBus(false, 0)->isEnabledByDefault());
}

// The name and the bypass parameter's name are what hosts already show and store in their
// projects, so they are written out here; the bypass is checked against the list of parameters
// hosts know.
TEST(QuillstreamProcessor, PresentsItselfToTheHostAsAnEffectWithOneProgram)
{
    QuillstreamProcessor processor;

    EXPECT_EQ(processor.getName(), "QUILLSTREAM");
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Default");
    // Index 7 lies beyond the one program and still gets the same name.
    EXPECT_EQ(processor.getProgramName(7), "Default");
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_FALSE(processor.supportsMPE());
    EXPECT_TRUE(processor.hasEditor());

    auto* bypass = processor.getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    // Comparing pointers shows that the host's bypass is the parameter in the tree and not a
    // second one beside it.
    EXPECT_EQ(bypass, processor.apvts.getParameter(paramIds::bypass));
    // An id missing from the list gives the end iterator, which must not be dereferenced, so the
    // assertion comes before the name is read.
    const auto known = std::find_if(std::begin(knownParameters), std::end(knownParameters),
                                    [](const KnownParameter& k)
                                    { return juce::String(k.id) == paramIds::bypass; });
    ASSERT_NE(known, std::end(knownParameters));
    // getName cuts the text to the length passed in, so a small number here could fail a name that
    // is right.
    EXPECT_EQ(bypass->getName(100), known->name);
}

// Before its first block the display shows the processor at rest: at the speed of the host and
// at the free tempo that plays until a host position arrives. The state's type is what saved
// projects carry, so it is written out here.
TEST(QuillstreamProcessor, StartsWithAnEmptyGridPendingDrawingAndNoHistory)
{
    const QuillstreamProcessor processor;

    EXPECT_EQ(processor.apvts.state.getType().toString(), "QUILLSTREAM");
    // An assertion ends the test at the first cell that is not zero instead of reporting a failure
    // for each one.
    for (const auto& cell : processor.paintCells)
        ASSERT_EQ(cell.load(), 0.0f);
    EXPECT_FALSE(processor.paintNotEmpty.load());
    // The two flags are independent: a blank drawing already counts as waiting for the grid.
    EXPECT_TRUE(processor.paintGridPending.load());
    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_TRUE(processor.redoStack.empty());
    EXPECT_FALSE(processor.mergeIntoLastStep);
    EXPECT_EQ(processor.displayBlock.playedRate.load(), 1.0f);
    EXPECT_EQ(processor.displayBlock.referenceBpm.load(),
              parameterRow(paramIds::freeBpm).defaultValue);
}

// Addresses are compared, not values: two swapped parameters with equal defaults would pass a
// comparison of values.
TEST(QuillstreamProcessor, CachesTheRawValueOfEachParameterTheAudioReads)
{
    QuillstreamProcessor processor;

    struct Case
    {
        const char* id;
        std::atomic<float>* cached;
    };
    // Some members are named differently from their ids: slowLimit goes with leftBpmValue,
    // fastLimit with rightBpmValue and grid with holdValue.
    const Case cases[] = {
        {paramIds::amount, processor.amountValue},
        {paramIds::mix, processor.mixValue},
        {paramIds::cycle, processor.cycleValue},
        {paramIds::bypass, processor.bypassValue},
        {paramIds::hostSync, processor.hostSyncValue},
        {paramIds::freeBpm, processor.freeBpmValue},
        {paramIds::slowLimit, processor.leftBpmValue},
        {paramIds::grid, processor.holdValue},
        {paramIds::jump, processor.jumpValue},
        {paramIds::pitchFollow, processor.pitchFollowValue},
        {paramIds::renderer, processor.rendererValue},
        {paramIds::fastLimit, processor.rightBpmValue},
        {paramIds::rushRoom, processor.rushRoomValue},
        {paramIds::slew, processor.slewValue},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // An unknown id gives null from getRawParameterValue, so without this check two nulls
        // would compare equal and pass.
        ASSERT_NE(c.cached, nullptr);
        EXPECT_EQ(c.cached, processor.apvts.getRawParameterValue(c.id));
    }
    EXPECT_EQ(processor.bypassParameter, processor.apvts.getParameter(paramIds::bypass));
}

TEST(QuillstreamProcessor, OpensItsOwnEditor)
{
    QuillstreamProcessor processor;

    EXPECT_TRUE(processor.hasEditor());
    // The caller owns the editor. Declared after the processor, it is destroyed first, while the
    // processor it belongs to still exists.
    const std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(dynamic_cast<QuillstreamEditor*>(editor.get()), nullptr);
    // At its design size with the control deck closed.
    EXPECT_EQ(editor->getWidth(), quill::design::width);
    EXPECT_EQ(editor->getHeight(), quill::design::collapsedHeight);
}
