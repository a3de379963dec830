/*
 * Compares library entries built through a kept portrait cache with entries built without one, and
 * reads the cache's running previewsMade() count around a build to see how many portraits it had
 * to make. The fixture puts three user presets in the folder, so a build from an empty cache makes
 * factoryPresetCount + 3. Two tests drive the fixture's own cache directly; the other two reach
 * the shared cache through processors and preset bars, to check how long it lives and what
 * reopening the library costs.
 */
#include "presets/PortraitCache.h"

#include "presets/BrowserPreset.h"
#include "presets/PresetBar.h"
#include "presets/PresetBrowser.h"
#include "processor/FactoryPresetTable.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/processor/UserFolderFixture.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// A small saved state whose portrait follows its drawing's points.
juce::String presetText(const char* points)
{
    // Only the points vary, so point lists of equal length give texts of equal size. The in-place
    // rewrite below depends on that: "0.5 -0.5" and "0.4 -0.4" are 8 characters each.
    return juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QUILLSTREAM "
                        "presetTempo=\"120\"><PARAM id=\"amount\" value=\"1\"/><PARAM id=\"cycle\" "
                        "value=\"5\"/><PARAM id=\"hold\" value=\"2\"/><paint points=\"") +
           points + "\" asDrawn=\"1\"/></QUILLSTREAM>\n";
}

juce::File presetFileNamed(const juce::String& name)
{
    // An empty name gives the extension alone, a file no test here writes; freshPreviewOf() then
    // finds no entry and returns the empty preview.
    return presetFolder().getChildFile(name + userPresetExtension);
}

void expectSamePreview(const quill::PresetPreview& kept, const quill::PresetPreview& fresh)
{
    // Compared without tolerance: a kept preview has to equal a recomputed one exactly.
    EXPECT_EQ(kept.portrait, fresh.portrait);
    EXPECT_EQ(kept.cycleLabel, fresh.cycleLabel);
    EXPECT_EQ(kept.intensity, fresh.intensity);
    EXPECT_EQ(kept.valid, fresh.valid);
    EXPECT_EQ(kept.latencyMs, fresh.latencyMs);
}

void expectSameEntries(const std::vector<quill::BrowserPreset>& kept,
                       const std::vector<quill::BrowserPreset>& fresh)
{
    // Stops this helper before the loop could index past the end of the shorter list.
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        SCOPED_TRACE(fresh[i].key);
        EXPECT_EQ(kept[i].key, fresh[i].key);
        EXPECT_EQ(kept[i].name, fresh[i].name);
        EXPECT_EQ(kept[i].description, fresh[i].description);
        EXPECT_EQ(kept[i].factoryIndex, fresh[i].factoryIndex);
        EXPECT_EQ(kept[i].presetFile, fresh[i].presetFile);
        EXPECT_EQ(kept[i].favorite, fresh[i].favorite);
        EXPECT_EQ(kept[i].pack, fresh[i].pack);
        EXPECT_EQ(kept[i].tags, fresh[i].tags);
        expectSamePreview(kept[i].preview, fresh[i].preview);
    }
}

// The preview that a fresh build gives a file, or the empty one when it is not listed.
quill::PresetPreview freshPreviewOf(const juce::File& file)
{
    // Builds without the cache, so calling this never moves the previewsMade() count that the
    // tests measure.
    for (const auto& entry : quill::buildLibraryEntries(listUserPresetFiles()))
        if (entry.presetFile == file)
            return entry.preview;
    return {};
}

class KeptPortraits : public UserFolderTest
{
protected:
    KeptPortraits()
    {
        // The folder has to exist before the writes below can put files in it.
        presetFolder().createDirectory();
        write("Alpha", "0.5 -0.5");
        write("Beta", "0.25 -0.25 0.5 -0.5");
        write("Gamma", "-0.5 0.5");
    }

    // Written through a scratch file and a rename, as a save writes.
    static void write(const juce::String& name, const char* points)
    {
        // The null line ending keeps the text's own line feeds. With them converted, the file
        // would differ in size from the same text written raw through a stream, as the in-place
        // rewrite does. ASSERT_TRUE returns from the function, so it can stand in this void helper
        // but not in the constructor.
        ASSERT_TRUE(
            presetFileNamed(name).replaceWithText(presetText(points), false, false, nullptr));
    }

    // GoogleTest constructs the fixture anew for each test, so no portraits carry over from one
    // test to the next.
    quill::PortraitCache portraits;
};
} // namespace

// The changes run in table order on one folder and one cache, each starting from what the last one
// left: Delta has to be added before it can be renamed to Epsilon. Reordering the rows changes the
// expected counts.
TEST_F(KeptPortraits, GiveTheEntriesOfAFreshBuildAndMakeOnlyWhatChanged)
{
    // The first build makes every portrait.
    expectSameEntries(quill::buildLibraryEntries(listUserPresetFiles(), portraits),
                      quill::buildLibraryEntries(listUserPresetFiles()));
    EXPECT_EQ(portraits.previewsMade(), factoryPresetCount + 3);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        // Empty when no listed file gets a new portrait, which skips the check that the portrait
        // differs.
        juce::String changedFile; // whose fresh portrait must differ from the one before
        int made;                 // portraits the next build makes
        std::size_t kept;         // user files kept after it
    };
    const auto alpha = presetFileNamed("Alpha");
    const auto alphaPath = alpha.getFullPathName().toStdString();
    const Change changes[] = {
        {"nothing changed", [] {}, {}, 0, 3},
        {"a file saved again with new content", [] { write("Beta", "0.5 0.5 -0.5 -0.5"); }, "Beta",
         1, 3},
        {"a file rewritten in place at its size, its modification time put back",
         [&]
         {
             // The struct keyword is needed because stat also names the function called below.
             struct stat before
             {
             };
             ASSERT_EQ(::stat(alphaPath.c_str(), &before), 0);
             // The temporary stream closes at the end of this statement, so the content is written
             // before the times are put back. Truncating keeps the same file on disk, where a
             // rename would bring in a new one.
             std::ofstream(alphaPath, std::ios::binary | std::ios::trunc) << presetText("0.4 -0.4");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             // Size and modification time now match the old file, so a cache that compared only
             // those two would wrongly keep the old portrait.
             ASSERT_EQ(::utimensat(AT_FDCWD, alphaPath.c_str(), times, 0), 0);
             ASSERT_EQ(alpha.getSize(), static_cast<juce::int64>(before.st_size));
         },
         "Alpha", 1, 3},
        {"a file removed", [] { ASSERT_TRUE(presetFileNamed("Gamma").deleteFile()); }, {}, 0, 2},
        {"a file added", [] { write("Delta", "-0.25 0.25"); }, "Delta", 1, 3},
        {"a file renamed",
         [] { ASSERT_TRUE(presetFileNamed("Delta").moveFileTo(presetFileNamed("Epsilon"))); },
         "Epsilon", 1, 3},
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        const auto changedFile = presetFileNamed(change.changedFile);
        // Taken before the change is applied. For a file that does not exist yet it is the empty
        // preview.
        const auto previewBefore = freshPreviewOf(changedFile);
        change.apply();
        if (change.changedFile.isNotEmpty())
        {
            // Guards the test itself: if the change left the portrait as it was, a stale cached
            // one would pass the comparison below.
            ASSERT_TRUE(freshPreviewOf(changedFile).valid);
            ASSERT_NE(freshPreviewOf(changedFile).portrait, previewBefore.portrait);
        }

        const auto madeBefore = portraits.previewsMade();
        expectSameEntries(quill::buildLibraryEntries(listUserPresetFiles(), portraits),
                          quill::buildLibraryEntries(listUserPresetFiles()));
        EXPECT_EQ(portraits.previewsMade() - madeBefore, change.made);
        // Entries of files that are gone must be dropped: after the rename the count is 3, not 4
        // with Delta still kept.
        EXPECT_EQ(portraits.userFileCount(), change.kept);
    }
}

TEST_F(KeptPortraits, OfAFileThatCannotGiveOneAreEmptyUntilItChanges)
{
    const auto broken = presetFileNamed("Broken");
    ASSERT_TRUE(broken.replaceWithText("not a preset"));
    // Each call builds the whole library through the cache, so it also advances the count if
    // anything has to be made.
    const auto keptPreviewOfBroken = [&]
    {
        for (const auto& entry : quill::buildLibraryEntries(listUserPresetFiles(), portraits))
            if (entry.presetFile == broken)
                return entry.preview;
        // An unlisted file would end here too, so the two checks for an invalid preview do not
        // prove that Broken is listed; the final check for a valid one does.
        return quill::PresetPreview{};
    };

    EXPECT_FALSE(keptPreviewOfBroken().valid);
    const auto made = portraits.previewsMade();
    EXPECT_FALSE(keptPreviewOfBroken().valid);
    EXPECT_EQ(portraits.previewsMade(), made) << "an unchanged file is not read again";

    // Same path, new content: the kept failure has to give way to a real preview.
    ASSERT_TRUE(broken.replaceWithText(presetText("0.5 -0.5")));
    EXPECT_TRUE(keptPreviewOfBroken().valid);
}

TEST_F(KeptPortraits, AreSharedByEveryInstanceAndOutliveTheirEditors)
{
    // A weak pointer watches the cache without owning it, so expired() tells whether anyone else
    // still does.
    std::weak_ptr<quill::PortraitCache> shared;
    {
        auto first = std::make_unique<QuillstreamProcessor>();
        auto second = std::make_unique<QuillstreamProcessor>();
        {
            const quill::PresetBar firstBar(*first);
            shared = quill::sharedPortraitCache();
            const quill::PresetBar secondBar(*second);
            EXPECT_EQ(quill::sharedPortraitCache(), shared.lock()) << "one for both instances";
        }
        // The editors closed: the instances keep it for their next opening.
        EXPECT_FALSE(shared.expired());
        // The second processor alone must be enough to keep the cache alive.
        first.reset();
        EXPECT_FALSE(shared.expired());
        second.reset();
    }
    EXPECT_TRUE(shared.expired()) << "the last instance to go frees it";
}

TEST_F(KeptPortraits, ARenewedLibraryMakesOnlyThePortraitsOfChangedFiles)
{
    QuillstreamProcessor processor;
    juce::Component host;
    host.setSize(1100, 504);
    quill::PresetBar bar(processor);
    host.addAndMakeVisible(bar);
    bar.setBounds(0, 0, 460, 28);
    auto& selector = quill::testing::partOf<quill::PresetSelector>(bar);
    // Opens and closes the library once and returns how many portraits that added to the shared
    // count. The processor lives through all the calls, so they measure the same cache.
    const auto portraitsMadeByAnOpen = [&]
    {
        const auto madeBefore = quill::sharedPortraitCache()->previewsMade();
        selector.showPopup(); // opens the library
        EXPECT_NE(quill::testing::findPart<quill::PresetBrowser>(host), nullptr);
        selector.showPopup(); // a second ask closes it
        // Lets queued messages run before the count is read, so work they trigger is included.
        quill::testing::pumpMessages();
        return quill::sharedPortraitCache()->previewsMade() - madeBefore;
    };

    // Whatever an earlier test left in the shared cache is of another folder.
    quill::sharedPortraitCache()->clear();
    EXPECT_EQ(portraitsMadeByAnOpen(), factoryPresetCount + 3);
    // The browser was closed in between, so reopening has to be served from the cache alone.
    EXPECT_EQ(portraitsMadeByAnOpen(), 0);
    write("Beta", "0.5 0.5 -0.5 -0.5");
    EXPECT_EQ(portraitsMadeByAnOpen(), 1);
}
