/*
 * Checks the entries that the preset library lists: the factory rows first, in table order, then
 * the files of the user's preset folder. A preset saved through the processor is followed into the
 * list and loaded back, because the processor's recorded key and the entry's key have to agree for
 * the current preset to be found. A user file that cannot be read as a preset still gets an entry,
 * with an invalid preview. An index outside the factory table gives a blank entry.
 */
#include "presets/BrowserPreset.h"

#include "processor/FactoryPresetTable.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/processor/UserFolderFixture.h"

#include <gtest/gtest.h>

namespace
{
// Adds nothing to UserFolderTest but a suite name of its own.
class LibraryEntries : public UserFolderTest
{
};
} // namespace

TEST_F(LibraryEntries, ListTheFactoryRowsInTableOrderThenTheUsersPresets)
{
    QuillstreamProcessor processor;
    processor.loadFactoryPreset(3);
    ASSERT_EQ(processor.saveUserPreset("My Groove"), saveSucceeded);
    // Written straight into the folder, past the processor, so the list meets a file that holds no
    // preset.
    ASSERT_TRUE(presetFolder().getChildFile("Broken.QuillstreamPreset").replaceWithText("junk"));

    const auto entries = quill::buildLibraryEntries(listUserPresetFiles());
    // The two beyond the factory rows are the saved preset and the junk file.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(factoryPresetCount + 2));

    for (int i = 0; i < factoryPresetCount; ++i)
    {
        const auto& row = factoryPresets[static_cast<std::size_t>(i)];
        const auto& entry = entries[static_cast<std::size_t>(i)];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entry.key, juce::String("factory:") + row.name);
        EXPECT_EQ(entry.name, juce::String(row.name));
        EXPECT_EQ(entry.description, juce::String(row.description));
        // A factory entry has a table index and no file; a user's entry has a file and the index
        // -1.
        EXPECT_EQ(entry.factoryIndex, i);
        EXPECT_EQ(entry.presetFile, juce::File());
        EXPECT_TRUE(entry.preview.valid);
        EXPECT_FALSE(entry.favorite);
        EXPECT_EQ(entry.pack, juce::String(row.bank));
        EXPECT_EQ(entry.tags, juce::String(row.tags));
    }

    // Listed ignoring case: "Broken" before "My Groove". The key is the one the processor
    // recorded when it saved, so the library opens on the saved preset as the current one.
    const auto& broken = entries[static_cast<std::size_t>(factoryPresetCount)];
    const auto& saved = entries[static_cast<std::size_t>(factoryPresetCount + 1)];
    EXPECT_EQ(saved.key, processor.getPresetBrowserKey());
    EXPECT_EQ(saved.name, "My Groove");
    EXPECT_EQ(saved.description, "Your saved sound, including its custom motion drawing.");
    EXPECT_EQ(saved.factoryIndex, -1);
    EXPECT_EQ(saved.presetFile, getUserPresetFile("My Groove"));
    EXPECT_TRUE(saved.preview.valid);
    EXPECT_EQ(saved.pack, "Essentials");
    EXPECT_TRUE(saved.tags.isEmpty());

    EXPECT_EQ(broken.name, "Broken");
    // The path inside the key is lower-cased, so the capital of "Broken" survives in the name but
    // not in the key.
    EXPECT_EQ(broken.key, "user:" + getUserPresetFile("Broken").getFullPathName().toLowerCase());
    EXPECT_FALSE(broken.preview.valid);
    EXPECT_TRUE(broken.preview.cycleLabel.isEmpty());

    // Loading the file records the same key again.
    ASSERT_TRUE(processor.loadUserPreset(saved.presetFile));
    EXPECT_EQ(processor.getPresetBrowserKey(), saved.key);
}

TEST(LibraryEntry, OfARowOutsideTheTableIsBlank)
{
    // The nearest index outside the table on either side.
    for (const int index : {-1, factoryPresetCount})
    {
        const auto entry = quill::makeFactoryEntry(index);
        EXPECT_TRUE(entry.key.isEmpty());
        EXPECT_EQ(entry.factoryIndex, -1);
        EXPECT_FALSE(entry.preview.valid);
    }
}
