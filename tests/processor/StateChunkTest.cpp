/*
 * Checks the chunk in which a host stores the processor's state: its framing, what a restore
 * brings back, which chunks are refused, and how odd values and older trees are handled. A save
 * frames the state as XML text; a restore takes the text out again, checks that it is whole, moves
 * older drawing slots to the present form and applies the tree. Applying sets parameters, drawing
 * and limit trackers together and starts a new history. Tests of the applying or the migration
 * alone call applyState or migrateLegacyShape directly.
 */
#include "tests/processor/StateTestKit.h"

#include <gtest/gtest.h>

using namespace statekit;

TEST(StateChunk, IsSingleLineXmlInJucesBinaryFraming)
{
    QuillstreamProcessor processor;
    customise(processor);

    const auto chunk = saveState(processor);
    const auto* bytes = static_cast<const unsigned char*>(chunk.getData());
    // The frame takes nine bytes: four of magic, four of length and one closing zero. The sizes
    // are unsigned, so with a shorter chunk the subtraction below would wrap round.
    ASSERT_GT(chunk.getSize(), 9u);

    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(bytes), 4), "VC2!");
    // The length word is little-endian and counts the text without its closing zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), chunk.getSize() - 9);
    EXPECT_EQ(bytes[chunk.getSize() - 1], 0);

    const auto text = textOf(chunk);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QUILLSTREAM "));
    EXPECT_TRUE(text.endsWith("</QUILLSTREAM>"));
    EXPECT_FALSE(text.containsAnyOf("\r\n"));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(isSameState(juce::ValueTree::fromXml(*xml), processor.apvts.copyState()));
}

TEST(StateChunk, RestoresEverythingItSavedAndStartsAFreshHistory)
{
    for (const bool isGridPending : {false, true})
    {
        SCOPED_TRACE(isGridPending ? "grid-pending drawing" : "drawing as drawn");
        QuillstreamProcessor saved;
        customise(saved);
        // The flag is set on the processor first and then written into the tree along with the
        // drawing, so that the saved state carries it.
        saved.paintGridPending = isGridPending;
        saved.writeDrawingToState();
        saved.undo(); // leaves a redo step behind: histories are not part of the state
        saved.redo();
        const auto chunk = saveState(saved);

        QuillstreamProcessor restored;
        // Two changes and one undo leave a step on both stacks. Without them, the empty stacks
        // expected after the restore would prove nothing.
        restored.setParameterValue(paramIds::amount, 0.5f); // a history of its own
        restored.setParameterValue(paramIds::amount, 0.25f);
        restored.undo();
        ASSERT_FALSE(restored.undoStack.empty());
        ASSERT_FALSE(restored.redoStack.empty());

        restoreState(restored, chunk);

        for (auto* p : saved.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*>(p)->getParameterID();
            SCOPED_TRACE(id);
            // Compared exactly: a value must come through the text without rounding.
            EXPECT_EQ(rawValue(restored, id.toRawUTF8()), rawValue(saved, id.toRawUTF8()));
        }
        EXPECT_EQ(cellsOf(restored), cellsOf(saved));
        EXPECT_TRUE(restored.paintNotEmpty.load());
        EXPECT_EQ(restored.paintGridPending.load(), isGridPending);
        EXPECT_EQ(restored.apvts.state.getChildWithName(paintKey).hasProperty(asDrawnKey),
                  !isGridPending);

        // Preset name and key, the reference copy, the limits tempo and the editor keys.
        EXPECT_TRUE(isSameState(restored.apvts.copyState(), saved.apvts.copyState()));
        EXPECT_EQ(restored.apvts.state.getProperty(presetNameKey).toString(), "Tidal drift");
        EXPECT_TRUE(restored.apvts.state.getChildWithName(presetReferenceKey)
                        .getChildWithName(paintKey)
                        .isValid());
        EXPECT_EQ(limitsTempoOf(restored), 133.5);
        // An apply moves this counter on by two, so it is even again once the restore has
        // finished.
        EXPECT_EQ(AudioPathTestAccess::limitsSequence(restored).load() % 2, 0);

        EXPECT_TRUE(restored.undoStack.empty());
        EXPECT_TRUE(restored.redoStack.empty());
        EXPECT_FALSE(restored.undoHistory.areCommitsOff());
        // The next commit is measured against the baseline. If it still held the state from before
        // the restore, the first undo step would reach back past it.
        EXPECT_TRUE(isSameState(restored.undoHistory.baseline(), restored.apvts.copyState()));
        restored.setParameterValue(paramIds::mix, 0.5f); // undo works on from the restored state
        EXPECT_EQ(restored.undoStack.size(), 1u);
    }
}

TEST(StateChunk, ResetsTheLimitTrackersToTheRestoredLimits)
{
    QuillstreamProcessor saved;
    saved.setParameterValue(paramIds::slowLimit, 90.0f);
    saved.setParameterValue(paramIds::fastLimit, 150.0f);
    // The limits of 90 and 150 are tied to a tempo of 120, which gives the trackers a ratio to
    // work with.
    saved.apvts.state.setProperty(limitsTempoKey, 120.0, nullptr);

    PlayingProcessor playing;
    auto& restored = playing.processor;
    restoreState(restored, saveState(saved));

    // The trackers start from the restored limits at their tempo, seen as they stand (no change
    // of the user's to take as the reference): the first tempo of the audio carries them.
    playing.playAtThenTick(60.0);
    // The audio plays at 60, half of 120, so both limits halve, 90 to 45 and 150 to 75, and the
    // stored tempo becomes 60.
    EXPECT_FLOAT_EQ(rawValue(restored, paramIds::slowLimit), 45.0f);
    EXPECT_FLOAT_EQ(rawValue(restored, paramIds::fastLimit), 75.0f);
    EXPECT_EQ(limitsTempoOf(restored), 60.0);
}

namespace
{
// A processor with a state and a history of its own, to see that a refused chunk leaves them.
class RefusedChunk : public testing::Test
{
protected:
    // The change and its undo leave a redo step as well, so a refusal that cleared either stack
    // would be noticed. The snapshots are taken last, once the processor has settled.
    void SetUp() override
    {
        customise(processor);
        processor.setParameterValue(paramIds::mix, 0.5f);
        processor.undo();
        before = processor.apvts.copyState();
        cells = cellsOf(processor);
        undoSteps = processor.undoStack.size();
        redoSteps = processor.redoStack.size();
    }

    // The cases share one processor, so this runs after each of them and the trace names the chunk
    // that changed something.
    void expectUnchanged()
    {
        EXPECT_TRUE(isSameState(processor.apvts.copyState(), before));
        EXPECT_EQ(cellsOf(processor), cells);
        // The customised drawing plays as drawn, so the flag has to stay false.
        EXPECT_FALSE(processor.paintGridPending.load());
        EXPECT_EQ(processor.undoStack.size(), undoSteps);
        EXPECT_EQ(processor.redoStack.size(), redoSteps);
        EXPECT_FALSE(processor.undoHistory.areCommitsOff());
    }

    QuillstreamProcessor processor;
    juce::ValueTree before;
    std::array<float, drawingCellCount> cells{};
    size_t undoSteps = 0, redoSteps = 0;
};

// A valid chunk of another processor's state.
juce::String otherStateText()
{
    // Amount, one cell and the preset name differ from the fixture's processor, so a chunk applied
    // in part would show.
    QuillstreamProcessor other;
    customise(other);
    other.setParameterValue(paramIds::amount, 0.3f);
    other.setPaintCell(5, 0.5f);
    // setPaintCell changes the live cell; this call puts the drawing into the tree that is saved.
    other.writeDrawingToState();
    other.apvts.state.setProperty(presetNameKey, "Other", nullptr);
    return textOf(saveState(other));
}
} // namespace

TEST_F(RefusedChunk, LeavesTheStateTheDrawingAndTheHistoryAsTheyWere)
{
    const auto text = otherStateText();
    // Gives a place in the text relative to the first occurrence of a marker. "<QUILLSTREAM" has
    // 12 characters, so offset 12 cuts right after the name and 13 after the blank that follows;
    // "</QUILLSTREAM>" has 14, so 13 drops just the last '>'.
    const auto at = [&text](const char* marker, int offset)
    { return text.indexOf(marker) + offset; };

    struct Case
    {
        std::string label;
        juce::MemoryBlock chunk;
    };
    auto badMagic = chunkOf(text);
    // Turns the magic "VC2!" into "VCX!" and leaves length and text valid, so the magic alone is
    // the reason to refuse.
    static_cast<char*>(badMagic.getData())[2] = 'X';
    // The size is passed because the literal holds zeros: 4 bytes of magic, 4 of length, 6 of text
    // and the closing zero make 15. The bytes ff and fe cannot occur in UTF-8.
    juce::MemoryBlock invalidUtf8("VC2!\x06\0\0\0<Q\xff\xfe/>\0", 15);

    // The lone header announces 16 bytes and has none behind it; 0x80000010 is negative when read
    // as a signed 32-bit number. The deep nesting has the right root and is well formed, so its
    // depth is what gets it refused.
    std::vector<Case> cases{
        {"nothing", {}},
        {"the header only", juce::MemoryBlock("VC2!\x10\0\0\0", 8)},
        {"bad magic", badMagic},
        {"zero length", chunkOf(text, 0u)},
        {"length with the top bit set", chunkOf(text, 0x80000010u)},
        {"garbage text", chunkOf("this is not XML at all")},
        {"wrong root", chunkOf("<?xml version=\"1.0\"?> <SOMETHINGELSE amount=\"1\"/>")},
        {"invalid UTF-8", invalidUtf8},
        {"nested a thousand deep",
         chunkOf("<QUILLSTREAM>" + juce::String::repeatedString("<a>", 1000) +
                 juce::String::repeatedString("</a>", 1000) + "</QUILLSTREAM>")},
    };
    // Cut short at places where JUCE's parser still returns an element: right after the root's
    // name, inside its attributes, after a child's end, before the root's last '>'; each with
    // the length word of the cut text and with the original, larger one.
    for (const int cut : {at("<QUILLSTREAM", 12), at("<QUILLSTREAM", 13), at("limitsTempo=", 0),
                          at("limitsTempo=", 12), at("limitsTempo=", 14), at("<PARAM", 0),
                          at("/>", 2), at("</presetReference>", 17), at("</presetReference>", 18),
                          at("</QUILLSTREAM>", 13), text.length() / 2})
    {
        const auto cutText = text.substring(0, cut);
        cases.push_back({"cut at " + std::to_string(cut), chunkOf(cutText)});
        // The length word still states the size of the whole text, as in a chunk whose end was
        // lost on the way.
        auto longer = chunkOf(cutText, static_cast<juce::uint32>(text.getNumBytesAsUTF8()));
        longer.setSize(longer.getSize() - 1); // no closing zero: the data ends inside the text
        cases.push_back({"cut at " + std::to_string(cut) + ", full length", longer});
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        restoreState(processor, c.chunk);
        expectUnchanged();
    }
    // A null pointer comes with a size that is not zero, so checking the size alone would not
    // catch it.
    processor.setStateInformation(nullptr, 100);
    expectUnchanged();

    // A refusal must not leave the history switched off: the next change adds one step as usual.
    processor.setParameterValue(paramIds::amount, 0.125f); // undo still commits
    EXPECT_EQ(processor.undoStack.size(), undoSteps + 1);
}

// JUCE's parser returns an element, without an error, for a text cut short in these places; the
// state would come back without its drawing and preset keys.
TEST(WholeXmlDocument, RefusesATextCutShortThatJucesParserAccepts)
{
    const juce::String text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QUILLSTREAM a=\"1\" "
        "b=\"2\"><PARAM id=\"amount\" value=\"0.5\"/><presetReference c=\"3\">"
        "<paint points=\"0.5\"/></presetReference></QUILLSTREAM>";
    for (const auto& cut :
         {text.upToFirstOccurrenceOf("<QUILLSTREAM", true, false),
          text.upToFirstOccurrenceOf(" b=", false, false),
          text.upToFirstOccurrenceOf("b=", true, false),
          text.upToLastOccurrenceOf("</", true, false),
          text.upToFirstOccurrenceOf("</presetReference", true, false), text.dropLastCharacters(1)})
    {
        SCOPED_TRACE(cut);
        // Shows first that JUCE accepts the cut text; without that, the refusal below would not
        // show what the stricter check adds.
        EXPECT_NE(juce::parseXML(cut), nullptr);
        EXPECT_EQ(parseWholeXmlDocument(cut), nullptr);
    }

    // White space after the root, a root that closes itself and a blank before the '>' of the end
    // tag are all legal XML and must not be taken for a cut.
    EXPECT_NE(parseWholeXmlDocument(text), nullptr);
    EXPECT_NE(parseWholeXmlDocument(text + " \n"), nullptr);
    EXPECT_NE(parseWholeXmlDocument("<QUILLSTREAM a=\"1\"/>"), nullptr);
    EXPECT_NE(parseWholeXmlDocument("<QUILLSTREAM></QUILLSTREAM >"), nullptr);
}

TEST(StateChunk, CutsTheTextAtTheEndOfTheDataWhenTheLengthIsTooLarge)
{
    QuillstreamProcessor saved;
    saved.setParameterValue(paramIds::amount, 0.3f);
    const auto text = textOf(saveState(saved));

    // The first length counts the closing zero as text, and the second is the largest positive
    // 32-bit number. Both have to be held to the data that is there.
    for (const juce::uint32 length :
         {static_cast<juce::uint32>(text.getNumBytesAsUTF8()) + 1, 0x7fffffffu})
    {
        SCOPED_TRACE(length);
        QuillstreamProcessor restored;
        restoreState(restored, chunkOf(text, length));
        EXPECT_FLOAT_EQ(rawValue(restored, paramIds::amount), 0.3f);
    }

    // JUCE's VST3 client may leave its own trailer behind the chunk: the length word ends the
    // text before it, and so does the chunk's closing zero when the length reaches beyond.
    auto withTrailer = chunkOf(text);
    // 16 zeros and the 15 letters of the name make 31 bytes. The count is passed because the zeros
    // would end the literal at its first byte.
    withTrailer.append("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0JUCEPrivateData", 31);
    auto lengthPastTheZero = withTrailer;
    // Element 1 of the chunk seen as 32-bit words is the length word at bytes 4 to 7. Size minus 8
    // takes in the text, its closing zero and the trailer, so the zero has to end the text.
    static_cast<juce::uint32*>(lengthPastTheZero.getData())[1] =
        juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(withTrailer.getSize() - 8));
    for (const auto& chunk : {withTrailer, lengthPastTheZero})
    {
        QuillstreamProcessor restored;
        restoreState(restored, chunk);
        EXPECT_FLOAT_EQ(rawValue(restored, paramIds::amount), 0.3f);
    }
}

// The tree in use keeps its own type whatever the chunk's spelling, so the next save writes the
// name in capitals again.
TEST(StateChunk, AcceptsTheRootNameInAnyCaseAndKeepsItsOwn)
{
    QuillstreamProcessor restored;
    restoreState(restored, chunkOf("<quillstream presetName=\"Lower\">"
                                   "<PARAM id=\"amount\" value=\"0.75\"/></quillstream>"));

    EXPECT_FLOAT_EQ(rawValue(restored, paramIds::amount), 0.75f);
    EXPECT_EQ(restored.apvts.state.getProperty(presetNameKey).toString(), "Lower");
    EXPECT_EQ(restored.apvts.state.getType().toString(), "QUILLSTREAM");
    EXPECT_TRUE(textOf(saveState(restored)).contains("<QUILLSTREAM "));
}

TEST(StateChunk, ReplacesValuesThatAreNotFiniteByTheDefaults)
{
    QuillstreamProcessor restored;
    // The parameters are moved away from their defaults first, so that going back to a default can
    // be told from keeping the old value.
    restored.setParameterValue(paramIds::amount, 0.2f);
    restored.setParameterValue(paramIds::mix, 0.2f);
    restored.setParameterValue(paramIds::slew, 100.0f);
    restored.setParameterValue(paramIds::slowLimit, 50.0f);
    restored.setParameterValue(paramIds::rushRoom, 500.0f);
    restored.setParameterValue(paramIds::cycle, 2.0f);

    // "1e999" is too large for a double and "1e300" fits a double but not a float, so checking the
    // parsed double alone would miss the second. The valid jump shows that one bad value does not
    // get the whole state refused.
    restoreState(restored, chunkOf("<QUILLSTREAM limitsTempo=\"nan\">"
                                   "<PARAM id=\"amount\" value=\"nan\"/>"
                                   "<PARAM id=\"mix\" value=\"inf\"/>"
                                   "<PARAM id=\"slew\" value=\"-inf\"/>"
                                   "<PARAM id=\"leftbpm\" value=\"1e999\"/>"
                                   "<PARAM id=\"rushheadroom\" value=\"1e300\"/>"
                                   "<PARAM id=\"cycle\" value=\"-NaN\"/>"
                                   "<PARAM id=\"jump\" value=\"0.75\"/>"
                                   "</QUILLSTREAM>"));

    for (const char* id : {paramIds::amount, paramIds::mix, paramIds::slew, paramIds::slowLimit,
                           paramIds::rushRoom, paramIds::cycle})
    {
        SCOPED_TRACE(id);
        auto& p = parameter(restored, id);
        // getDefaultValue gives a position from 0 to 1, while the raw value is in the parameter's
        // own units, hence the conversion.
        EXPECT_EQ(rawValue(restored, id), p.convertFrom0to1(p.getDefaultValue()));
    }
    EXPECT_FLOAT_EQ(rawValue(restored, paramIds::jump), 0.75f);
    // A limits tempo of 0 stands for none.
    EXPECT_EQ(limitsTempoOf(restored), 0.0);
}

TEST(StateChunk, TakesALimitsTempoThatIsNegativeAsNone)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    for (const Case& c : {Case{"-5", 0.0}, Case{"inf", 0.0}, Case{"", 0.0}, Case{"96.5", 96.5}})
    {
        SCOPED_TRACE(c.text);
        PlayingProcessor playing;
        auto& processor = playing.processor;
        juce::ValueTree tree("QUILLSTREAM");
        tree.setProperty(limitsTempoKey, c.text, nullptr);
        tree.appendChild(juce::ValueTree("PARAM")
                             .setProperty("id", paramIds::slowLimit, nullptr)
                             .setProperty("value", 90.0, nullptr),
                         nullptr);
        // The tree goes in directly, without a chunk, so the tempo reaches the processor as the
        // text of the case and is cleaned up while it is applied.
        processor.applyState(tree);
        EXPECT_EQ(static_cast<double>(processor.apvts.state.getProperty(limitsTempoKey)),
                  c.expected);

        // The trackers took the same tempo: a limit tied to one moves with the audio's tempo (90
        // to 45 at half of it); one tied to none stays at the first.
        playing.playAtThenTick(c.expected > 0.0 ? c.expected / 2.0 : 48.0);
        EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slowLimit), c.expected > 0.0 ? 45.0f : 90.0f);
    }
}

TEST(StateChunk, AppliesAStateWithoutUndoStepsAndWithTheLimitsCounterEven)
{
    QuillstreamProcessor processor;
    const auto sequence = AudioPathTestAccess::limitsSequence(processor).load();
    auto tree = processor.apvts.copyState();
    // The edit is made in a copy of the state, so the processor sees nothing of it until the
    // apply.
    tree.getChildWithProperty("id", paramIds::amount).setProperty("value", 0.4, nullptr);
    tree.setProperty(limitsTempoKey, 110.0, nullptr);

    processor.applyState(tree);

    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::amount), 0.4f);
    EXPECT_EQ(limitsTempoOf(processor), 110.0);
    // Exactly two further, and not just even: an apply that left the counter alone would pass a
    // test for evenness.
    EXPECT_EQ(AudioPathTestAccess::limitsSequence(processor).load(), sequence + 2);
    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_FALSE(processor.undoHistory.areCommitsOff());
}

namespace
{
// An older tree: slot selector "shape", drawing slots "paint" and "paint1".."paint7" whose
// points name their slot, and the same in the preset reference.
juce::ValueTree legacyTree(const juce::var& shapeValue, int slotWithoutPoints = -1)
{
    // A void shapeValue leaves the selector without a value, and the default of -1 for
    // slotWithoutPoints matches no slot, so all eight get points.
    juce::ValueTree tree("QUILLSTREAM");
    juce::ValueTree reference(presetReferenceKey);
    reference.setProperty("shape", shapeValue, nullptr);
    for (int slot = 0; slot < 8; ++slot)
    {
        juce::ValueTree paint(QuillstreamProcessor::paintSlotIdentifier(slot));
        if (slot != slotWithoutPoints)
            paint.setProperty(pointsKey, juce::String(slot) + ".0000", nullptr);
        // Only slot 0 carries the mark, which lets a test see that the child "paint" itself
        // survives and merely takes over the points of the selected slot.
        if (slot == 0)
            paint.setProperty(asDrawnKey, true, nullptr);
        tree.appendChild(paint, nullptr);
        // A ValueTree node can have one parent at a time, so the reference gets a copy.
        reference.appendChild(paint.createCopy(), nullptr);
    }
    juce::ValueTree shape("PARAM");
    shape.setProperty("id", "shape", nullptr);
    if (!shapeValue.isVoid())
        shape.setProperty("value", shapeValue, nullptr);
    tree.appendChild(shape, nullptr);
    tree.appendChild(reference, nullptr);
    return tree;
}
} // namespace

TEST(LegacyShapeMigration, KeepsTheSelectedSlotAsTheOnlyDrawing)
{
    struct Case
    {
        juce::var value;
        int slot;
    };
    // Fractions go to the nearest slot and halves to the even one (2.5 to 2, 3.5 to 4). Numbers
    // out of range stop at 0 or 7, a number given as text counts, and NaN, minus infinity or a
    // missing value select slot 0.
    for (const Case& c : {Case{2.6, 3}, Case{-4.0, 0}, Case{2.5, 2}, Case{3.5, 4}, Case{99.0, 7},
                          Case{"6", 6}, Case{"nan", 0}, Case{"-inf", 0}, Case{juce::var(), 0}})
    {
        SCOPED_TRACE(c.value.toString());
        auto tree = legacyTree(c.value);
        QuillstreamProcessor::migrateLegacyShape(tree);

        const auto expectedPoints = juce::String(c.slot) + ".0000";
        for (const auto& holder : {tree, tree.getChildWithName(presetReferenceKey)})
        {
            // The tree is left with the drawing and the preset reference, the reference with its
            // drawing alone; the other slots and the selector are gone.
            ASSERT_EQ(holder.getNumChildren(), holder == tree ? 2 : 1);
            const auto paint = holder.getChildWithName(paintKey);
            ASSERT_TRUE(paint.isValid());
            EXPECT_EQ(paint.getProperty(pointsKey).toString(), expectedPoints);
            EXPECT_TRUE(paint.hasProperty(asDrawnKey)); // the child "paint" keeps the rest
        }
        EXPECT_FALSE(tree.getChildWithProperty("id", "shape").isValid());
        EXPECT_FALSE(tree.getChildWithName(presetReferenceKey).hasProperty("shape"));
    }
}

// There is no falling back to another slot: slot 0 has points, yet "paint" is removed, because the
// selected slot 4 has none.
TEST(LegacyShapeMigration, LeavesNoDrawingWhenTheSelectedSlotHasNoPoints)
{
    auto tree = legacyTree(4.0, 4);
    QuillstreamProcessor::migrateLegacyShape(tree);

    EXPECT_FALSE(tree.getChildWithName(paintKey).isValid());
    EXPECT_EQ(tree.getNumChildren(), 1); // the preset reference
}

TEST(LegacyShapeMigration, LeavesACurrentTreeAlone)
{
    QuillstreamProcessor processor;
    customise(processor);
    auto tree = processor.apvts.copyState();
    // A real copy is needed. Assigning a ValueTree shares its data, so the comparison would see
    // the migration on both sides and pass regardless.
    const auto copy = tree.createCopy();

    QuillstreamProcessor::migrateLegacyShape(tree);

    EXPECT_TRUE(tree.isEquivalentTo(copy));
}

TEST(LegacyShapeMigration, RestoresTheSelectedDrawingFromAnOlderChunk)
{
    auto tree = legacyTree(2.0);
    // Two numbers fill half of the 768 cells each, so the first and last cell tell whether the
    // points of slot 2 arrived and in which order.
    tree.getChildWithName("paint2").setProperty(pointsKey, "0.5 -0.5", nullptr);
    QuillstreamProcessor processor;

    restoreState(processor, chunkOf(*tree.createXml()));

    EXPECT_EQ(processor.getPaintCell(0), 0.5f);
    EXPECT_EQ(processor.getPaintCell(767), -0.5f);
    // The child "paint" keeps its own "asDrawn" when it takes another slot's points.
    EXPECT_FALSE(processor.paintGridPending.load());
    // A child per parameter, the drawing and the preset reference.
    EXPECT_EQ(processor.apvts.state.getNumChildren(), static_cast<int>(parameterCount) + 2);
}

// Values are rounded to the parameter's step (2.6 to 3, 10.4 to 10) and held to its range (7 to
// 1). An id that does not exist must pass without effect.
TEST(StateTree, SetsAParameterFromAPlainValueSnappedToItsSteps)
{
    QuillstreamProcessor processor;
    processor.setParameterValue(paramIds::slowLimit, 90.004f);
    processor.setParameterValue(paramIds::cycle, 2.6f);
    processor.setParameterValue(paramIds::slew, 10.4f);
    processor.setParameterValue(paramIds::mix, 7.0f);
    processor.setParameterValue(paramIds::amount, std::numeric_limits<float>::quiet_NaN());
    processor.setParameterValue("nothing", 1.0f);

    EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 90.0f, 1e-3f);
    EXPECT_EQ(rawValue(processor, paramIds::cycle), 3.0f);
    EXPECT_EQ(rawValue(processor, paramIds::slew), 10.0f);
    EXPECT_EQ(rawValue(processor, paramIds::mix), 1.0f);
    EXPECT_EQ(rawValue(processor, paramIds::amount), 1.0f);
}

// Slot 0 has no number: it shares its name with the one drawing of a current tree, which is why
// the migration can keep that child.
TEST(StateTree, NamesTheDrawingSlots)
{
    EXPECT_EQ(QuillstreamProcessor::paintSlotIdentifier(0).toString(), "paint");
    EXPECT_EQ(QuillstreamProcessor::paintSlotIdentifier(3).toString(), "paint3");
    EXPECT_EQ(QuillstreamProcessor::paintSlotIdentifier(7).toString(), "paint7");
}
