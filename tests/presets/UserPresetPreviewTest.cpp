/*
 * Checks how preset files on disk become previews and which texts count as a number. String
 * helpers put together a saved state as XML, the fixture writes it to a file in a temporary
 * folder, and quill::previewFromPresetFile reads it back. Tables of cases vary a valid base state
 * and compare validity, cycle label, step count and latency with what is expected. The last test
 * saves the factory presets through the processor instead and compares each file's preview with
 * that of the preset it came from.
 */
#include "presets/PresetFileReader.h"
#include "presets/PresetPreview.h"

#include "processor/FactoryPresetTable.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/processor/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using quill::PresetPreview;

namespace
{
juce::String param(const char* id, const char* value)
{
    return juce::String("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

// A small saved state: one bar of two steps drawn as drawn, on a 1/2-bar grid.
const juce::String baseParams =
    param(paramIds::amount, "1") + param(paramIds::cycle, "5") + param(paramIds::grid, "2");
const juce::String basePaint = "<paint points=\"0.5 -0.5\" asDrawn=\"1\"/>";

// The attributes follow the root's name directly, so they must bring their own leading space.
// Passing {} gives an empty string, not the default, and so a root without a saved tempo.
juce::String state(const juce::String& body,
                   const juce::String& rootAttributes = " presetTempo=\"120\"",
                   const juce::String& root = "QUILLSTREAM")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + rootAttributes + ">" + body +
           "</" + root + ">\n";
}

juce::String repeated(const juce::String& piece, int times)
{
    juce::String text;
    for (int i = 0; i < times; ++i)
        text << (i > 0 ? " " : "") << piece;
    return text;
}

class UserPresetPreview : public testing::Test
{
protected:
    UserPresetPreview() { folder.createDirectory(); }
    ~UserPresetPreview() override { folder.deleteRecursively(); }

    juce::File write(const juce::String& text)
    {
        const auto file = folder.getNonexistentChildFile("case", ".QuillstreamPreset", false);
        // Writes UTF-8 without a byte order mark and leaves line ends as they are, so the file's
        // size equals the text's getNumBytesAsUTF8, which the size limit test counts on.
        EXPECT_TRUE(file.replaceWithText(text, false, false, nullptr));
        return file;
    }

    PresetPreview previewOf(const juce::String& text)
    {
        return quill::previewFromPresetFile(write(text));
    }

    const juce::File folder = processTemporaryFolder("quill-preview-files");
};

struct FileCase
{
    const char* what;
    juce::String text;
    std::optional<juce::String> cycleLabel; // nullopt: the empty preview
    int steps = 0;                          // 0: any
    double latencyMs = -1.0;                // below 0: any
};
} // namespace

TEST_F(UserPresetPreview, ReadsSmallFilesStrictlyButClampsTheirValues)
{
    const auto none = std::nullopt;
    // States nothing but the cycle, so the accepted cases also show that a file may leave out
    // other parameters. Their step count stays unchecked, as no grid is given.
    const auto word = [](const char* value)
    { return state(param(paramIds::cycle, value) + basePaint); };
    // A parameter or point that is no number refuses the file, while a parameter out of range
    // moves to the end of its range: a rush room of 5000 gives 3000 ms. The base file's 120 ms
    // become 142 with STRETCH, 22 more for that renderer. Among the halves, cycle 4.5 goes down to
    // 4 and 5.5 up to 6, and grid 3.5 goes to 4, which cuts the bar into 8 steps.
    const FileCase cases[] = {
        {"the base file", state(baseParams + basePaint), "1 Bar", 2, 120.0},
        {"a root in lower case", state(baseParams + basePaint, {}, "quillstream"), "1 Bar", 2},
        {"another root", state(baseParams + basePaint, {}, "QuillShape"), none},
        {"nothing but text", "not a preset", none},
        {"a file cut short", state(baseParams + basePaint).dropLastCharacters(20), none},
        {"no known parameter", state(param("unknown", "1") + basePaint), none},
        {"a value that is a word", word("five"), none},
        {"trailing letters", word("5x"), none},
        {"a leading space", word(" 5"), none},
        {"inf", word("inf"), none},
        {"an empty value", word(""), none},
        {"a leading plus", word("+5"), "1 Bar"},
        {"cycle 7", word("7"), "4 Bars"},
        {"cycle 9, clamped", word("9"), "8 Bars"},
        {"cycle -3, clamped", word("-3"), "1/32"},
        {"empty points: a flat drawing", state(baseParams + "<paint points=\"\"/>"), "1 Bar"},
        {"8192 points", state(baseParams + "<paint points=\"" + repeated("0.5", 8192) + "\"/>"),
         "1 Bar"},
        {"8193 points", state(baseParams + "<paint points=\"" + repeated("0.5", 8193) + "\"/>"),
         none},
        {"a point that is no number", state(baseParams + "<paint points=\"0.5 x 0.5\"/>"), none},
        {"points split by double spaces",
         state(baseParams + "<paint points=\" 0.5  -0.5 \" asDrawn=\"1\"/>"), "1 Bar", 2},
        {"a saved tempo of 20000", state(baseParams + basePaint, " presetTempo=\"20000\""), none},
        {"a saved tempo of 10000", state(baseParams + basePaint, " presetTempo=\"10000\""),
         "1 Bar"},
        {"STRETCH", state(baseParams + param(paramIds::renderer, "1") + basePaint), "1 Bar", 2,
         142.0},
        {"a rush room beyond its range",
         state(baseParams + param(paramIds::rushRoom, "5000") + basePaint), "1 Bar", 2, 3000.0},
        // Rounded as JUCE's choice parameters round: the nearest index, a half to the even one.
        {"cycle 4.5", word("4.5"), "1/2 Bar"},
        {"cycle 5.5", word("5.5"), "2 Bars"},
        {"cycle 5.4999", word("5.4999"), "1 Bar"},
        {"grid 2.5 (1/2 Bar)",
         state(param(paramIds::cycle, "5") + param(paramIds::grid, "2.5") + basePaint), "1 Bar", 2},
        {"grid 3.5 (1/8 Bar)",
         state(param(paramIds::cycle, "5") + param(paramIds::grid, "3.5") + basePaint), "1 Bar", 8},
        {"renderer 0.5 (VARISPEED)",
         state(baseParams + param(paramIds::renderer, "0.5") + basePaint), "1 Bar", 2, 120.0},
        {"renderer 0.5001 (STRETCH)",
         state(baseParams + param(paramIds::renderer, "0.5001") + basePaint), "1 Bar", 2, 142.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto preview = previewOf(c.text);
        if (!c.cycleLabel.has_value())
        {
            EXPECT_FALSE(preview.valid);
            EXPECT_TRUE(preview.cycleLabel.isEmpty());
            EXPECT_TRUE(preview.portrait.empty());
            // Here -1 is the value an empty preview itself must carry; in FileCase a negative
            // latency means that nothing is compared.
            EXPECT_EQ(preview.latencyMs, -1.0);
            continue;
        }
        EXPECT_TRUE(preview.valid);
        EXPECT_EQ(preview.cycleLabel, *c.cycleLabel);
        if (c.steps > 0)
        {
            EXPECT_EQ(preview.portrait.size(), static_cast<std::size_t>(c.steps));
        }
        if (c.latencyMs >= 0.0)
        {
            EXPECT_DOUBLE_EQ(preview.latencyMs, c.latencyMs);
        }
    }
}

TEST_F(UserPresetPreview, ReadsTheSlotTheLegacySelectorRoundsTo)
{
    // The first step is above zero in paint, below it in paint1 and flat in PAINT2, so the sign of
    // portrait[0] tells these drawings apart.
    const auto slots = "<paint points=\"0.5 -0.5\" asDrawn=\"1\"/>"
                       "<paint1 points=\"-0.5 0.5\" asDrawn=\"1\"/>"
                       "<PAINT2 points=\"0 0\" asDrawn=\"1\"/>";
    const auto slotZero = previewOf(state(baseParams + slots));
    // An empty preview has no steps, so portrait[0] may only be read once this check has passed.
    ASSERT_TRUE(slotZero.valid);
    EXPECT_GT(slotZero.portrait[0], 0.0f);

    struct Case
    {
        const char* shape;
        float firstStepSign;
    };
    // 0.5 rounds to slot 0, 1 stays, 1.5 and 2.5 both round to the even 2, and 9 is held to 7.
    for (const Case c : {Case{"0.5", 1.0f}, Case{"1", -1.0f}, Case{"1.5", 0.0f}, Case{"2.5", 0.0f},
                         Case{"9", 0.0f}})
    {
        SCOPED_TRACE(c.shape);
        // Slot 7 has no drawing of its own: the flat default, which still plays.
        const auto preview = previewOf(state(baseParams + param("shape", c.shape) + slots));
        ASSERT_TRUE(preview.valid);
        EXPECT_EQ(preview.portrait[0] > 0.0f   ? 1.0f
                  : preview.portrait[0] < 0.0f ? -1.0f
                                               : 0.0f,
                  c.firstStepSign);
    }
}

TEST_F(UserPresetPreview, PlaysAtOneHundredTwentyWhenTheSavedTempoIsUnusable)
{
    const auto at = [this](const juce::String& attributes)
    { return previewOf(state(baseParams + basePaint, attributes)); };
    const auto reference = at(" presetTempo=\"120\"");
    const auto faster = at(" presetTempo=\"480\"");
    ASSERT_TRUE(reference.valid);
    // If the portrait ignored the tempo, the comparisons below would pass whatever tempo a file
    // was played at.
    ASSERT_NE(faster.portrait, reference.portrait); // the tempo shows in the portrait

    // A missing tempo, one of 1 or less, a word and "nan" all fall back to 120 and keep the file
    // usable, unlike the 20000 above, which refuses it.
    for (const char* attributes : {"", " presetTempo=\"0.5\"", " presetTempo=\"1\"",
                                   " presetTempo=\"fast\"", " presetTempo=\"nan\""})
    {
        SCOPED_TRACE(attributes);
        const auto preview = at(attributes);
        EXPECT_EQ(preview.portrait, reference.portrait);
        EXPECT_EQ(preview.latencyMs, reference.latencyMs);
    }
}

TEST_F(UserPresetPreview, NeedsAFileOfOneByteToOneMebibyte)
{
    // Measures the state with an empty XML comment, then fills that comment with one-byte letters
    // up to the wanted size, so the parameters and the drawing stay the same. totalBytes must not
    // be below the bare size.
    const auto padded = [](int totalBytes)
    {
        const auto bare =
            static_cast<int>(state(baseParams + basePaint + "<!---->").getNumBytesAsUTF8());
        return state(baseParams + basePaint + "<!--" +
                     juce::String::repeatedString("x", totalBytes - bare) + "-->");
    };
    // Confirms that the padding is exact, so that the next two checks stand on either side of the
    // limit of 1024 * 1024 bytes.
    ASSERT_EQ(padded(1048576).getNumBytesAsUTF8(), 1048576u);

    EXPECT_TRUE(previewOf(padded(1048576)).valid);
    EXPECT_FALSE(previewOf(padded(1048577)).valid);
    EXPECT_FALSE(previewOf({}).valid);
    EXPECT_FALSE(quill::previewFromPresetFile(folder).valid);
    EXPECT_FALSE(
        quill::previewFromPresetFile(folder.getChildFile("missing.QuillstreamPreset")).valid);
    EXPECT_FALSE(quill::previewFromPresetFile(juce::File()).valid);
}

TEST(ParseNumber, TakesOneFiniteNumberAndNothingElse)
{
    struct Case
    {
        const char* text;
        std::optional<double> value;
    };
    // One leading plus may stand before a number with a sign of its own, so "+-2" is -2, but "++1"
    // is refused. "1e400" is well formed but too large for a double, so it is refused as not
    // finite.
    for (const Case c : {Case{"0", 0.0},
                         Case{"120", 120.0},
                         Case{"-0.25", -0.25},
                         Case{"+1.5", 1.5},
                         Case{"+-2", -2.0},
                         Case{"1e3", 1000.0},
                         Case{"2.5E-1", 0.25},
                         Case{".5", 0.5},
                         Case{"5.", 5.0},
                         Case{"", std::nullopt},
                         Case{"+", std::nullopt},
                         Case{"++1", std::nullopt},
                         Case{" 1", std::nullopt},
                         Case{"1 ", std::nullopt},
                         Case{"1x", std::nullopt},
                         Case{"x1", std::nullopt},
                         Case{"0x10", std::nullopt},
                         Case{"1,5", std::nullopt},
                         Case{"inf", std::nullopt},
                         Case{"-Infinity", std::nullopt},
                         Case{"NaN", std::nullopt},
                         Case{"1e400", std::nullopt},
                         Case{"one", std::nullopt}})
    {
        SCOPED_TRACE(c.text);
        // A refused text must leave the output alone: 42 is put in beforehand, and value_or(42.0)
        // expects it back when the case has no value.
        double value = 42.0;
        EXPECT_EQ(quill::parseNumber(c.text, value), c.value.has_value());
        EXPECT_EQ(value, c.value.value_or(42.0));
    }
}

//==================================================================================================

class SavedPresetPreview : public UserFolderTest
{
};

TEST_F(SavedPresetPreview, ShowsAFileTheProcessorSavedAsThePresetItWasSavedFrom)
{
    // The processor stores the drawing with four decimals; everything else survives exactly.
    QuillstreamProcessor processor;
    for (int index = 0; index < factoryPresetCount; ++index)
    {
        SCOPED_TRACE(factoryPresets[static_cast<std::size_t>(index)].name);
        processor.loadFactoryPreset(index);
        // Each pass saves under the same name, so an existing file must be replaced. Going on
        // after a failure would preview the preset of the pass before.
        ASSERT_EQ(processor.saveUserPreset("saved"), saveSucceeded);

        const auto saved = quill::previewFromPresetFile(getUserPresetFile("saved"));
        const auto factory = quill::previewFromFactoryPreset(index);
        ASSERT_TRUE(saved.valid);
        EXPECT_EQ(saved.cycleLabel, factory.cycleLabel);
        EXPECT_EQ(saved.latencyMs, factory.latencyMs);
        EXPECT_EQ(saved.intensity, factory.intensity);
        ASSERT_EQ(saved.portrait.size(), factory.portrait.size());
        // Four decimals shift a stored value by at most 0.00005, so the steps can't be compared
        // exactly; 0.001 leaves room above that.
        for (std::size_t i = 0; i < saved.portrait.size(); ++i)
            EXPECT_NEAR(saved.portrait[i], factory.portrait[i], 1.0e-3) << "step " << i;
    }
}
