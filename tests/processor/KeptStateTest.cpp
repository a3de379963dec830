// A restored state keeps what the plug-in reads and writes and nothing else, so that whatever a
// stored state carries besides cannot ride along in every later save and undo step; and a huge
// stored state is restored in bounded time or refused.

#include "processor/UserFiles.h"
#include "tests/processor/StateTestKit.h"
#include "tests/processor/UserFolderFixture.h"

#include <string>

using namespace statekit;

namespace
{
std::string inserted(std::string text, const std::string& before, const std::string& what)
{
    const auto at = text.find(before);
    EXPECT_NE(at, std::string::npos) << before;
    return at == std::string::npos ? text : text.insert(at, what);
}

// The text of a saved state with everything added that a state may carry but the plug-in never
// reads: unknown attributes and children at every level, a parameter of no id of ours, a second
// child for a parameter (after the first, which counts), a second drawing, a drawing slot of an
// older version without its selector, text and a CDATA section.
std::string withExtras(const juce::String& savedText)
{
    auto text = savedText.toStdString();
    text = inserted(text, "presetName=", R"(junk="1" base64:presetName="SGk=" )");
    text = inserted(text, "id=", R"(extra="1" )"); // the first PARAM child
    text = inserted(text, "points=", R"(extra="2" )");
    text = inserted(text, "<paint", R"(<other x="1"/>)");
    text = inserted(text, "</presetReference>", R"(<other/><paint points="0.9"/>)");
    text = inserted(text, "amount=", R"(junk="3" )");
    text = inserted(text, "</QUILLSTREAM>",
                    R"(<junk a="1"><deep b="2"/></junk><PARAM id="amount" value="0.9"/>)"
                    R"(<PARAM id="nothing" value="1"/><PARAM value="1"/><paint points="0.9"/>)"
                    R"(<paint3 points="0.9"/><presetReference amount="0.5"/>)"
                    R"(free text<![CDATA[<x/>]]>)");
    return text;
}

// The names in a tree and its children, as "type", "type.property".
juce::StringArray namesIn(const juce::ValueTree& tree)
{
    juce::StringArray names{tree.getType().toString()};
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add(tree.getType().toString() + "." + tree.getPropertyName(i).toString());
    for (const auto& child : tree)
        names.addArray(namesIn(child));
    names.removeDuplicates(false);
    names.sort(false);
    return names;
}

using KeptState = UserFolderTest;
} // namespace

TEST_F(KeptState, TheChunkAndAPresetFileKeepOnlyWhatThePlugInReadsAndWrites)
{
    QuillstreamProcessor source;
    customise(source);
    const auto sourceState = source.apvts.copyState();
    const auto text = withExtras(textOf(saveState(source)));
    ASSERT_NE(parseWholeXmlDocument(text), nullptr);

    {
        SCOPED_TRACE("host chunk");
        QuillstreamProcessor restored;
        restoreState(restored, chunkOf(juce::String(text)));
        ASSERT_TRUE(restored.undoStack.empty()) << "restored";
        EXPECT_TRUE(isSameState(restored.apvts.copyState(), sourceState));
        EXPECT_EQ(rawValue(restored, paramIds::amount), rawValue(source, paramIds::amount));
        EXPECT_EQ(textOf(saveState(restored)), textOf(saveState(source)));
    }
    {
        SCOPED_TRACE("preset file");
        // The same file without the extras, loaded the same way, is what the load must give.
        const auto file = presetFolder().getChildFile("Extras.QuillstreamPreset");
        ASSERT_TRUE(ensureFolderExists(presetFolder()));
        ASSERT_TRUE(file.replaceWithText(textOf(saveState(source))));
        QuillstreamProcessor plain;
        ASSERT_TRUE(plain.loadUserPreset(file));

        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        QuillstreamProcessor loaded;
        ASSERT_TRUE(loaded.loadUserPreset(file));
        EXPECT_TRUE(isSameState(loaded.apvts.copyState(), plain.apvts.copyState()));
        EXPECT_EQ(namesIn(loaded.apvts.copyState()), namesIn(plain.apvts.copyState()));
        EXPECT_EQ(rawValue(loaded, paramIds::amount), rawValue(source, paramIds::amount));
        EXPECT_EQ(cellsOf(loaded), cellsOf(source));
    }
}

TEST(KeptChunkState, TheChunkKeepsTheOrderOfWhatItKeeps)
{
    const juce::String text =
        R"(<QUILLSTREAM editorPen="2" junk="x" presetName="Late" limitsTempo="120">)"
        R"(<paint points="0.5"/><PARAM id="mix" value="0.5"/><PARAM id="amount" value="0.25"/>)"
        R"(</QUILLSTREAM>)";
    QuillstreamProcessor restored;
    restoreState(restored, chunkOf(text));

    const auto saved = textOf(saveState(restored));
    EXPECT_TRUE(
        saved.contains(R"(<QUILLSTREAM editorPen="2" presetName="Late" limitsTempo="120">)"))
        << saved;
    EXPECT_LT(saved.indexOf("<paint "), saved.indexOf(R"(<PARAM id="mix")"));
    EXPECT_LT(saved.indexOf(R"(<PARAM id="mix")"), saved.indexOf(R"(<PARAM id="amount")"));
}

TEST(KeptChunkState, APresetFilesTempoNeverReachesTheLiveStateThroughTheChunk)
{
    QuillstreamProcessor restored;
    restoreState(restored, chunkOf(R"(<QUILLSTREAM presetTempo="97" presetName="x"/>)"));
    ASSERT_TRUE(restored.undoStack.empty());
    EXPECT_FALSE(restored.apvts.state.hasProperty(presetTempoKey));
    EXPECT_EQ(restored.getPresetName(), "x");
}

namespace
{
// The state of a saved session followed by `padding` before the root's end: a state as large as
// the size limit allows, or larger.
juce::String hugeState(const juce::String& savedText, const std::string& piece, int count,
                       bool inRootTag = false)
{
    std::string padding;
    padding.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        padding += piece;
    auto text = savedText.toStdString();
    return inRootTag ? inserted(text, "presetName=", padding)
                     : inserted(text, "</QUILLSTREAM>", padding);
}
} // namespace

TEST(HugeState, IsRestoredInBoundedTimeOrRefusedAndLeavesSavesAndUndoStepsSmall)
{
    QuillstreamProcessor source;
    customise(source);
    const auto savedText = textOf(saveState(source));
    const auto normalBytes = stateBytes(source.apvts.copyState());

    struct Case
    {
        const char* label;
        juce::String text;
        bool isRestored;
    };
    const Case cases[] = {
        {"250,000 unknown children", hugeState(savedText, "<a/>", 250000), true},
        {"170,000 copies of one unknown attribute", hugeState(savedText, R"(x="" )", 170000, true),
         true},
        {"33,000 copies of a parameter",
         hugeState(savedText, R"(<PARAM id="mix" value="1"/>)", 33000), true},
        {"100,000 root attributes of distinct names",
         [&]
         {
             std::string attributes;
             for (int i = 0; i < 100000; ++i)
                 attributes += "a" + std::to_string(i) + "=\"\" ";
             return juce::String(inserted(savedText.toStdString(), "presetName=", attributes));
         }(),
         false},
        {"1,000,000 unknown children", hugeState(savedText, "<a/>", 1000000), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        QuillstreamProcessor processor;
        customise(processor);
        const auto chunk = chunkOf(c.text);

        // A liveness bound: each takes well under a second.
        EXPECT_LT(threadSecondsIn([&] { restoreState(processor, chunk); }), 5.0);
        ASSERT_EQ(processor.undoStack.empty(), c.isRestored);

        // Whatever came with it, the state is a normal one, and so is every undo step after.
        EXPECT_EQ(stateBytes(processor.apvts.copyState()), normalBytes);
        for (int edit = 0; edit < 64; ++edit)
            processor.setParameterValue(paramIds::amount, edit % 2 == 0 ? 0.25f : 0.75f);
        ASSERT_EQ(processor.undoStack.size(), 64u);
        for (const auto& step : processor.undoStack)
            ASSERT_LE(stateBytes(step), normalBytes + 64);
    }
}
