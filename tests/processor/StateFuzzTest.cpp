// Host chunks, preset files and shape files that are random, damaged or hostile: none may crash
// the processor, none may leave a parameter or a cell that is not finite or lies outside its
// range, and a file that is refused leaves the state as it was.

#include "processor/ShapeFiles.h"
#include "tests/processor/StateTestKit.h"
#include "tests/processor/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace statekit;

namespace
{
// Damaged forms of one valid text: as a host chunk (framing included) or as a file's bytes.
class Mutator
{
public:
    // `valid` holds the text, framed as a chunk when `isChunk`.
    Mutator(const juce::MemoryBlock& validBytes, bool isChunk)
        : valid(validBytes), text(isChunk ? textOf(validBytes) : validBytes.toString())
    {
    }

    juce::MemoryBlock nextChunk()
    {
        switch (pick(7))
        {
        case 0:
            return randomBytes(true);
        case 1:
            return withBytesChanged();
        case 2:
            return truncated();
        case 3:
            return chunkOf(withValueReplaced());
        case 4:
            return chunkOf(text, static_cast<juce::uint32>(generator()));
        case 5:
            return chunkOf(withSliceMoved());
        default:
            return chunkOf(tagSoup());
        }
    }

    juce::MemoryBlock nextFile()
    {
        switch (pick(6))
        {
        case 0:
            return randomBytes(false);
        case 1:
            return withBytesChanged();
        case 2:
            return truncated();
        case 3:
            return utf8(withValueReplaced());
        case 4:
            return utf8(withSliceMoved());
        default:
            return utf8(tagSoup());
        }
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(generator); }

    static juce::MemoryBlock utf8(const juce::String& s)
    {
        return {s.toRawUTF8(), s.getNumBytesAsUTF8()};
    }

    juce::MemoryBlock randomBytes(bool withMagic)
    {
        juce::MemoryBlock bytes(static_cast<size_t>(pick(200)));
        for (size_t i = 0; i < bytes.getSize(); ++i)
            bytes[i] = static_cast<char>(pick(256));
        if (withMagic && bytes.getSize() >= 4 && pick(2) == 0)
            bytes.copyFrom("VC2!", 0, 4);
        return bytes;
    }

    juce::MemoryBlock withBytesChanged()
    {
        auto bytes = valid;
        for (int n = 1 + pick(8); n > 0; --n)
            bytes[static_cast<size_t>(pick(static_cast<int>(bytes.getSize())))] =
                static_cast<char>(pick(256));
        return bytes;
    }

    juce::MemoryBlock truncated()
    {
        auto bytes = valid;
        bytes.setSize(static_cast<size_t>(pick(static_cast<int>(bytes.getSize()))));
        return bytes;
    }

    // An attribute's value swapped for a hostile one: "value", "points", "limitsTempo"...
    juce::String withValueReplaced()
    {
        static const char* const hostile[] = {
            "nan", "-nan", "inf",  "-inf",   "1e999", "-1e39",       "3.4e38",
            "",    "abc",  "0x10", "1e-320", "-0",    "99999999999", "0.5 nan inf",
            "&a;", "&#0;", "&lt;", "&#x41;", "\"<x>"};
        auto result = text;
        for (int n = 1 + pick(4); n > 0; --n)
        {
            const int quote = result.indexOf(pick(result.length()), "=\"");
            if (quote < 0)
                continue;
            const int end = result.indexOf(quote + 2, "\"");
            if (end < 0)
                continue;
            result = result.substring(0, quote + 2) + hostile[pick(std::size(hostile))] +
                     result.substring(end);
        }
        return result;
    }

    juce::String withSliceMoved()
    {
        const int from = pick(text.length());
        const int length = pick(200);
        const auto slice = text.substring(from, from + length);
        const auto cut = text.substring(0, from) + text.substring(from + length);
        if (pick(2) == 0)
            return cut;
        const int to = pick(cut.length());
        return cut.substring(0, to) + slice + cut.substring(to);
    }

    juce::String tagSoup()
    {
        static const char* const pieces[] = {
            "<QUILLSTREAM",
            "<quillstream",
            ">",
            "/>",
            "</QUILLSTREAM>",
            " limitsTempo=\"nan\"",
            " presetName=\"x\"",
            "<PARAM id=\"amount\" value=\"nan\"/>",
            "<PARAM id=\"leftbpm\" value=\"-inf\"/>",
            "<PARAM id=\"shape\" value=\"1e999\"/>",
            "<paint points=\"nan 2 -3\"/>",
            "<paint3 points=\"0.5\"/>",
            "<presetReference shape=\"2\">",
            "</presetReference>",
            "<a>",
            "</a>",
            "\"",
            "<!--",
            "-->",
            "<![CDATA[",
            "&amp;",
            "&#0;",
            "<QuillShape",
            "</QuillShape>",
            " points=\"0.5 nan 1e9\"",
            " asDrawn=\"1\"",
            // What JUCE's own parser mishandles.
            "<!DOCTYPE QUILLSTREAM [<!ENTITY a \"&&a;\">]>",
            "<!ENTITY b \"&a;&a;\">",
            "&a;",
            "<?pi?>",
            " b=c\"",
            "<x><x><x><x>",
        };
        juce::String soup = "<?xml version=\"1.0\"?> ";
        for (int n = pick(30); n > 0; --n)
            soup << pieces[pick(std::size(pieces))];
        return soup;
    }

    int pick(size_t count) { return pick(static_cast<int>(count)); }

    const juce::MemoryBlock valid;
    const juce::String text;
    std::mt19937 generator{20240611u};
};

// Empty files too, which JUCE's replaceWithData deletes instead. A new file each time: JUCE's
// streams flush to the disk on every close, and a file system may do the same when a file is
// cut to nothing and rewritten, which would make the test wait on the disk thousands of times.
bool writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    std::remove(file.getFullPathName().toRawUTF8());
    std::FILE* out = std::fopen(file.getFullPathName().toRawUTF8(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(bytes.getData(), 1, bytes.getSize(), out) == bytes.getSize();
    return std::fclose(out) == 0 && written;
}

juce::MemoryBlock contentOf(const juce::File& file)
{
    juce::MemoryBlock data;
    EXPECT_TRUE(file.loadFileAsData(data));
    return data;
}

void expectSoundState(QuillstreamProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        const float raw = rawValue(processor, ranged->getParameterID().toRawUTF8());
        const auto& range = ranged->getNormalisableRange();
        ASSERT_TRUE(std::isfinite(raw)) << ranged->getParameterID();
        ASSERT_GE(raw, range.start) << ranged->getParameterID();
        ASSERT_LE(raw, range.end) << ranged->getParameterID();
        ASSERT_TRUE(std::isfinite(p->getValue())) << ranged->getParameterID();
    }
    for (int i = 0; i < drawingCellCount; ++i)
    {
        const float cell = processor.getPaintCell(i);
        ASSERT_TRUE(std::isfinite(cell) && cell >= -1.0f && cell <= 1.0f) << "cell " << i;
    }
    ASSERT_EQ(processor.apvts.state.getType().toString(), "QUILLSTREAM");
    ASSERT_TRUE(std::isfinite(limitsTempoOf(processor)));
}
} // namespace

TEST(StateFuzz, NoChunkCrashesOrLeavesAValueOutsideItsRange)
{
    QuillstreamProcessor source;
    customise(source);
    Mutator mutator(saveState(source), true);

    QuillstreamProcessor processor;
    int applied = 0;
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        SCOPED_TRACE(testing::Message() << "iteration " << iteration);
        // A step in the history tells a chunk that was applied (it empties the history) from
        // one that was refused.
        processor.setParameterValue(paramIds::mix, iteration % 2 == 0 ? 0.5f : 0.25f);
        ASSERT_FALSE(processor.undoStack.empty());

        restoreState(processor, mutator.nextChunk());

        applied += processor.undoStack.empty() ? 1 : 0;
        expectSoundState(processor);
        if (HasFatalFailure())
            return;
    }

    // Damage that leaves a whole document is applied, made safe, and saved again.
    EXPECT_GT(applied, 500);
    QuillstreamProcessor reread;
    restoreState(reread, saveState(processor));
    EXPECT_TRUE(isSameState(reread.apvts.copyState(), processor.apvts.copyState()));
}

using FileFuzz = UserFolderTest;

TEST_F(FileFuzz, NoPresetOrShapeFileCrashesOrLeavesAValueOutsideItsRange)
{
    QuillstreamProcessor source;
    customise(source);
    ASSERT_EQ(source.saveUserPreset("Source"), saveSucceeded);
    ASSERT_EQ(saveShapeFile(source, "Source"), saveSucceeded);
    Mutator presets(contentOf(getUserPresetFile("Source")), false);
    Mutator shapes(contentOf(getShapeFile("Source")), false);
    const auto presetFile = presetFolder().getChildFile("Fuzz.QuillstreamPreset");
    const auto shapeFile = shapeFolder().getChildFile("Fuzz.QuillShape");

    QuillstreamProcessor processor;
    int loadedPresets = 0;
    int loadedShapes = 0;
    for (int iteration = 0; iteration < 2000; ++iteration)
    {
        SCOPED_TRACE(testing::Message() << "iteration " << iteration);
        const bool isPreset = iteration % 2 == 0;
        const auto& file = isPreset ? presetFile : shapeFile;
        const auto bytes = isPreset ? presets.nextFile() : shapes.nextFile();
        ASSERT_TRUE(writeBytes(file, bytes));

        const auto before = processor.apvts.copyState();
        const auto cells = cellsOf(processor);
        const bool loaded =
            isPreset ? processor.loadUserPreset(file) : loadShapeFile(processor, file);
        (isPreset ? loadedPresets : loadedShapes) += loaded ? 1 : 0;
        if (!loaded)
        {
            ASSERT_TRUE(isSameState(processor.apvts.copyState(), before));
            ASSERT_EQ(cellsOf(processor), cells);
        }
        expectSoundState(processor);
        if (HasFatalFailure())
            return;
    }

    // Damage that leaves a whole document is loaded, made safe, and saves again.
    EXPECT_GT(loadedPresets, 200);
    EXPECT_GT(loadedShapes, 200);
    ASSERT_EQ(processor.saveUserPreset("After"), saveSucceeded);
    QuillstreamProcessor reread;
    ASSERT_TRUE(reread.loadUserPreset(getUserPresetFile("After")));
    EXPECT_EQ(cellsOf(reread), cellsOf(processor));
}
