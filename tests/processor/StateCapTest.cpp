// A state is taken only when the plug-in can save it and read it back: JUCE writes every
// character outside ASCII as a character reference, so a text that a restore reads just within
// its limit may come back from the next save several times longer.

#include "processor/StateChunk.h"
#include "processor/UserPresets.h"
#include "processor/XmlReading.h"
#include "tests/processor/StateTestKit.h"
#include "tests/processor/UserFolderFixture.h"

#include <gtest/gtest.h>

using namespace statekit;

namespace
{
const juce::String eAcute = juce::String::charToString(0xe9); // written back as "&#233;"

// A state the processor saved, with `bounds` as its drawing window's bounds.
juce::ValueTree savedStateWith(const juce::String& bounds)
{
    QuillstreamProcessor source;
    customise(source);
    auto state = juce::ValueTree::fromXml(*juce::parseXML(textOf(saveState(source))));
    state.setProperty(canvasWindowBoundsKey, bounds, nullptr);
    return state;
}

// Its chunk as a host may hand it over: the characters of the bounds as they are, not as the
// references that JUCE writes.
juce::MemoryBlock chunkSpelledPlainly(const juce::String& bounds)
{
    const auto text =
        savedStateWith("BOUNDS").createXml()->toString(juce::XmlElement::TextFormat().singleLine());
    return chunkOf(text.replaceFirstOccurrenceOf("BOUNDS", bounds));
}

juce::String boundsIn(QuillstreamProcessor& processor)
{
    return processor.getEditorSetting(canvasWindowBoundsKey, {}).toString();
}
} // namespace

TEST(StateCap, AStateTakenAtTheLimitIsSavedAndRestoredAgainAndOneCharacterMoreIsRefused)
{
    // The most characters that fit, found by halving.
    int fits = 0;
    int tooMany = largestXmlTextBytes / 6;
    while (tooMany - fits > 1)
    {
        const int middle = (fits + tooMany) / 2;
        (fitsHostChunk(savedStateWith(juce::String::repeatedString(eAcute, middle))) ? fits
                                                                                     : tooMany) =
            middle;
    }

    struct Case
    {
        const char* what;
        int characters;
        bool taken;
    };
    for (const auto& c : {Case{"at the limit", fits, true}, Case{"one more", fits + 1, false}})
    {
        SCOPED_TRACE(c.what);
        const auto bounds = juce::String::repeatedString(eAcute, c.characters);
        const auto chunk = chunkSpelledPlainly(bounds);
        ASSERT_LE(textOf(chunk).getNumBytesAsUTF8(), static_cast<size_t>(largestXmlTextBytes))
            << "a text the restore reads";

        QuillstreamProcessor target;
        target.loadFactoryPreset(3);
        const auto nameBefore = target.getPresetName();
        restoreState(target, chunk);
        if (!c.taken)
        {
            EXPECT_TRUE(boundsIn(target).isEmpty());
            EXPECT_EQ(target.getPresetName(), nameBefore);
            continue;
        }
        ASSERT_EQ(boundsIn(target), bounds);

        // Saved, the text grows (each character is six bytes as a reference), but within the
        // limit; restored again, nothing is lost.
        const auto saved = saveState(target);
        EXPECT_LE(textOf(saved).getNumBytesAsUTF8(), static_cast<size_t>(largestXmlTextBytes));
        EXPECT_GT(textOf(saved).getNumBytesAsUTF8(), textOf(chunk).getNumBytesAsUTF8());
        QuillstreamProcessor reopened;
        restoreState(reopened, saved);
        EXPECT_EQ(boundsIn(reopened), bounds);
        EXPECT_EQ(reopened.getPresetName(), target.getPresetName());
    }
}

class StateCapOfPresets : public UserFolderTest
{
};

TEST_F(StateCapOfPresets, APresetThatWouldMakeAStateTooLargeToSaveIsNotLoaded)
{
    QuillstreamProcessor writer;
    ASSERT_EQ(writer.saveUserPreset("Large"), saveSucceeded);
    const auto file = getUserPresetFile("Large");
    const auto text = file.loadFileAsString();

    // The drawing window's bounds come from the file: within the file's 1 MiB as plain
    // characters, over the chunk's limit as the references a save writes.
    const auto withBounds = [&](int characters)
    {
        return text.replaceFirstOccurrenceOf(
            "<QUILLSTREAM ", "<QUILLSTREAM canvasWindowBounds=\"" +
                                 juce::String::repeatedString(eAcute, characters) + "\" ");
    };
    QuillstreamProcessor processor;
    processor.loadFactoryPreset(3);

    ASSERT_TRUE(file.replaceWithText(withBounds(400000)));
    ASSERT_LE(file.getSize(), largestXmlTextBytes);
    EXPECT_FALSE(processor.loadUserPreset(file));
    EXPECT_EQ(processor.getPresetName(), processor.getFactoryPresetName(3));
    EXPECT_TRUE(boundsIn(processor).isEmpty());

    ASSERT_TRUE(file.replaceWithText(withBounds(4)));
    EXPECT_TRUE(processor.loadUserPreset(file));
    EXPECT_EQ(processor.getPresetName(), "Large");
}
