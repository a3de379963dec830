/*
 * Saving, loading and listing of user presets are run against real files in a fresh temporary
 * folder for each fixture test, so paths, disk limits and leftover files can be checked directly.
 * A test brings a processor into a known state, saves or loads through it, then compares the
 * result code, the folder's contents and the processor itself. Where an operation has to fail, a
 * Snapshot taken just before it shows that nothing in the processor moved. Round trips load into a
 * second processor, so a match can come only from the file.
 */
#include "processor/UserPresets.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserFiles.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/processor/StateTestKit.h"

#include "tests/processor/UserFolderFixture.h"

#include <sys/stat.h>

namespace
{
// Everything a failed save or load must leave as it was.
struct Snapshot
{
    // copyState gives a deep copy, so later edits to the live tree can't leak into the snapshot.
    // Take it after all the setup and directly before the call under test, or the setup itself
    // counts as a change.
    explicit Snapshot(QuillstreamProcessor& processor)
        : state(processor.apvts.copyState()), undoSteps(processor.undoStack.size()),
          drawing(processor.getDrawing()), modified(processor.isModified())
    {
    }

    // The expectations don't stop at the first mismatch, so one failure reports each part that
    // moved. It can be called repeatedly on the same snapshot, as the loops over bad names and bad
    // files do.
    void expectUnchanged(QuillstreamProcessor& processor) const
    {
        EXPECT_TRUE(processor.apvts.copyState().isEquivalentTo(state));
        EXPECT_EQ(processor.undoStack.size(), undoSteps);
        // The drawing is fetched once and held, so both iterators below come from the same object.
        const auto now = processor.getDrawing();
        EXPECT_EQ(now.gridPending, drawing.gridPending);
        EXPECT_TRUE(
            std::equal(std::begin(now.cells), std::end(now.cells), std::begin(drawing.cells)));
        EXPECT_EQ(processor.isModified(), modified);
    }

    juce::ValueTree state;
    size_t undoSteps;
    MotionDrawing drawing;
    bool modified;
};
} // namespace

using UserPresets = UserFolderTest;

// A plain TEST without the folder fixture, since the cleaning is checked as text in and text out.
TEST(SanitisePresetName, CleansWhatATypedNameCannotCarryIntoAFileName)
{
    const juce::String sixtyFour = juce::String::repeatedString("n", 64);
    struct Case
    {
        juce::String typed;
        juce::String cleaned;
    };
    // Removed characters leave no substitute and the spaces around them aren't merged: "Left /
    // Right: x" keeps two spaces where the slash stood. "/.." gives nothing, so the check for
    // dot-only names has to follow the removal. The last case fixes trimming before cutting: cut
    // first, the 68 characters would keep only 62 of the 64 letters.
    const Case cases[] = {
        {"  Warm Tape  ", "Warm Tape"},
        {"Left / Right: x", "Left  Right x"},
        {"a\"#@,;:<>*^|?\\/b", "ab"},
        {"tab\there", "tabhere"},
        {"../up", "..up"},
        {"~home", "~home"},
        {"   ", ""},
        {"?*", ""},
        {".", ""},
        {"..", ""},
        {"/..", ""},
        {sixtyFour + "tail", sixtyFour},
        {"  " + sixtyFour + "  ", sixtyFour},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(sanitisePresetName(c.typed), c.cleaned);
    }
}

TEST_F(UserPresets, SaveReportsEachFailureByItsCodeInOrder)
{
    QuillstreamProcessor processor;
    // This name breaks two rules at once: it is 65 characters long and nothing of it survives
    // cleaning. The code returned therefore shows which check runs first.
    const juce::String tooLong = juce::String::repeatedString("?", 65);
    const juce::String longest = juce::String::repeatedString("x", 64);

    // The product folder's place is taken by a file: no preset folder can be made there.
    ASSERT_TRUE(base.getChildFile("Marrowby Audio").replaceWithText("in the way"));
    EXPECT_EQ(processor.saveUserPreset(tooLong), saveNameTooLong) << "length is checked first";
    EXPECT_EQ(processor.saveUserPreset("  ?*  "), saveNameUnusable);
    EXPECT_EQ(processor.saveUserPreset(".."), saveNameUnusable);
    EXPECT_EQ(processor.saveUserPreset("Fine"), saveFolderUnavailable);
    // The blocking file has to go before the next step, which needs the preset folder to exist.
    ASSERT_TRUE(base.getChildFile("Marrowby Audio").deleteFile());

    // A folder stands where the file would go: the write fails.
    ASSERT_TRUE(presetFolder().getChildFile("Taken.QuillstreamPreset/inside").create());
    EXPECT_EQ(processor.saveUserPreset("Taken"), saveWriteFailed);

    // The typed text has 68 characters with its spaces, yet it is accepted, so the limit of 64
    // applies after trimming.
    EXPECT_EQ(processor.saveUserPreset("  " + longest + "  "), saveSucceeded);
    EXPECT_TRUE(presetFolder().getChildFile(longest + ".QuillstreamPreset").existsAsFile());
    EXPECT_EQ(saveUserPreset(processor, "Free Function"), saveSucceeded);
    EXPECT_TRUE(userPresetExists("Free Function"));
    EXPECT_FALSE(userPresetExists("Taken")) << "a folder is not a preset";
    EXPECT_FALSE(userPresetExists("Missing"));
}

TEST_F(UserPresets, ANameTooLongForTheDiskIsRefusedBeforeAnythingIsWrittenOrAsked)
{
    // Four bytes each: 64 pass the limit in characters, but the disk takes 255 bytes, and the
    // scratch file that a save writes first adds 26 to the 18 of the extension.
    const auto fourBytes = juce::String::fromUTF8("\xf0\x9f\x98\x80");
    const auto named = [&fourBytes](int count)
    { return juce::String::repeatedString(fourBytes, count); };

    QuillstreamProcessor processor;
    processor.loadFactoryPreset(1);
    const Snapshot before(processor);
    // With 44 bytes for extension and scratch suffix, 211 are left for the name. 53 characters
    // take 212 bytes, one too many. 58 take 232, which fits with the extension (250) but not with
    // the scratch suffix (276). 64 take 256 and fail on their own.
    for (const int count : {53, 58, 64})
    {
        SCOPED_TRACE(count);
        EXPECT_EQ(processor.saveUserPreset(named(count)), saveNameTooLong);
        before.expectUnchanged(processor);
    }
    EXPECT_EQ(presetFolder().findChildFiles(juce::File::findFiles, false, "*").size(), 0);

    // A file of such a name that came by other means can be loaded, but is not offered for
    // replacing: its save would be refused.
    ASSERT_TRUE(ensureFolderExists(presetFolder()));
    // 58 characters make a final name of 250 bytes, which the disk accepts although a save of that
    // name is refused.
    const auto placed = presetFolder().getChildFile(named(58) + userPresetExtension);
    {
        // The inner scope closes the stream, so the text is on disk before the file is loaded
        // below.
        juce::FileOutputStream out(placed); // JUCE's replaceWithText needs a longer scratch name
        ASSERT_TRUE(out.openedOk());
        out << "<QUILLSTREAM/>";
    }
    EXPECT_FALSE(userPresetExists(named(58)));
    EXPECT_TRUE(processor.loadUserPreset(placed));

    // The longest name of this kind that passes: 208 bytes plus 44 make 252, within 255.
    EXPECT_EQ(processor.saveUserPreset(named(52)), saveSucceeded);
    EXPECT_TRUE(userPresetExists(named(52)));
    ASSERT_TRUE(processor.loadUserPreset(getUserPresetFile(named(52))));
    EXPECT_EQ(processor.getPresetName(), named(52));
}

TEST_F(UserPresets, SaveWithoutAnApplicationDataFolderReportsTheFolder)
{
    // These two lie on top of the fixture's own override and are undone first, in reverse order,
    // so the fixture still restores the real environment last.
    const ScopedEnvironmentVariable noHome("HOME", std::string());
    const ScopedEnvironmentVariable noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    QuillstreamProcessor processor;
    const Snapshot before(processor);

    EXPECT_EQ(processor.saveUserPreset("Anywhere"), saveFolderUnavailable);
    before.expectUnchanged(processor);
    // Without an absolute folder to build on, a bare file name could end up relative to the
    // working directory.
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory()
                     .getChildFile("Anywhere.QuillstreamPreset")
                     .exists());
}

TEST_F(UserPresets, AFailedWriteKeepsTheCurrentPresetAndTheOldFile)
{
    QuillstreamProcessor processor;
    processor.loadFactoryPreset(1);
    // An edit after the preset load sets the modified flag, so a failed save that wrongly cleared
    // it would be noticed.
    setPlain(processor, paramIds::amount, 0.3f);
    ASSERT_TRUE(processor.isModified());
    // create() also makes the missing parents, so the preset's own name belongs to a folder that
    // holds a file.
    ASSERT_TRUE(presetFolder().getChildFile("Blocked.QuillstreamPreset/inside").create());
    const Snapshot before(processor);

    EXPECT_EQ(processor.saveUserPreset("Blocked"), saveWriteFailed);

    before.expectUnchanged(processor);
    EXPECT_EQ(processor.getPresetName(), "Tape Drift");
    EXPECT_TRUE(processor.isModified());
    EXPECT_EQ(presetFolder().findChildFiles(juce::File::findFiles, false, "*").size(), 0)
        << "no scratch file is left behind";
}

TEST_F(UserPresets, ASaveThatTheDiskCutsShortReportsItAndKeepsTheOldFile)
{
    QuillstreamProcessor processor;
    statekit::customise(processor);
    ASSERT_EQ(processor.saveUserPreset("Full"), saveSucceeded);
    const auto file = getUserPresetFile("Full");
    juce::MemoryBlock old;
    ASSERT_TRUE(file.loadFileAsData(old));
    // The old file must be far larger than the 4096-byte limit below, so that an overwrite cut
    // short in place couldn't pass for the old contents.
    ASSERT_GT(old.getSize(), 12000u);

    processor.loadFactoryPreset(1);
    const Snapshot before(processor);
    {
        // The limit holds for the whole process, including any log file the test run writes, so
        // its scope covers just this one save.
        const FileSizeLimit fourKiB(4096); // a disk with 4 KiB free
        ASSERT_TRUE(fourKiB.isSet);
        EXPECT_EQ(processor.saveUserPreset("Full"), saveWriteFailed);
    }

    before.expectUnchanged(processor);
    EXPECT_EQ(processor.getPresetName(), "Tape Drift");
    juce::MemoryBlock now;
    ASSERT_TRUE(file.loadFileAsData(now));
    EXPECT_EQ(now, old);
    // The one file is the old preset; a scratch file left by the failed write would make it two.
    EXPECT_EQ(presetFolder().findChildFiles(juce::File::findFiles, false, "*").size(), 1);
}

TEST_F(UserPresets, SavedNamesStayInsideThePresetFolder)
{
    QuillstreamProcessor processor;
    // JUCE's getChildFile takes a path that starts with a slash or a tilde as absolute and follows
    // "..", so each of these could leave the folder if joined carelessly. Cleaning drops the
    // slashes: "../escape" becomes "..escape" and "~/x" becomes "~x". The tilde stays, so it has
    // to be handled when the path is built.
    for (const auto* name : {"../escape", "../../outside", "/tmp/quill-absolute", "~root", "~/x"})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(processor.saveUserPreset(name), saveSucceeded);
        const auto file = getUserPresetFile(sanitisePresetName(name));
        EXPECT_TRUE(file.existsAsFile());
        EXPECT_EQ(file.getParentDirectory(), presetFolder());
        EXPECT_EQ(processor.getPresetBrowserKey(), "user:" + file.getFullPathName().toLowerCase());
    }

    // Nothing but the product folder came to be anywhere else.
    EXPECT_EQ(base.findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1);
    // The five names stay distinct after cleaning, so none overwrites another.
    EXPECT_EQ(presetFolder().findChildFiles(juce::File::findFiles, false, "*").size(), 5);
    EXPECT_FALSE(juce::File("/tmp/quill-absolute.QuillstreamPreset").exists());
    // Names that clean to nothing give an empty File rather than the preset folder itself.
    EXPECT_EQ(getUserPresetFile(".."), juce::File());
    EXPECT_EQ(getUserPresetFile(""), juce::File());
}

TEST_F(UserPresets, SaveAndLoadGiveBackTheStateAndMakeItTheCurrentPreset)
{
    QuillstreamProcessor source;
    source.loadFactoryPreset(80);
    setPlain(source, paramIds::amount, 0.42f);
    setPlain(source, paramIds::cycle, 3.0f);
    source.setPaintCell(5, -0.75f);
    source.writeDrawingToState();
    ASSERT_EQ(source.saveUserPreset("Round Trip"), saveSucceeded);
    EXPECT_EQ(source.getPresetName(), "Round Trip");
    EXPECT_FALSE(source.isModified());

    const auto file = getUserPresetFile("Round Trip");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUILLSTREAM"));
    EXPECT_TRUE(text.contains("presetTempo=")) << "the tempo of the save goes into the file";
    EXPECT_TRUE(text.contains("presetName=\"Round Trip\""));

    QuillstreamProcessor loaded;
    ASSERT_TRUE(loaded.loadUserPreset(file));
    // The whole load is a single undo step, however many parameters it changes.
    EXPECT_EQ(loaded.undoStack.size(), 1u);
    EXPECT_EQ(loaded.getPresetName(), "Round Trip");
    EXPECT_EQ(loaded.getPresetBrowserKey(), "user:" + file.getFullPathName().toLowerCase());
    EXPECT_FALSE(loaded.isModified());
    // The tempo of the save belongs to the file alone and doesn't stay in the live state after
    // loading.
    EXPECT_FALSE(loaded.apvts.state.hasProperty(presetTempoKey));

    for (auto* parameter : source.getParameters())
    {
        // Both processors have the same parameter list, so the index pairs them; getValue compares
        // the normalised values.
        const auto index = parameter->getParameterIndex();
        SCOPED_TRACE(parameter->getName(32).toStdString());
        EXPECT_FLOAT_EQ(loaded.getParameters()[index]->getValue(), parameter->getValue());
    }
    const auto a = source.getDrawing();
    const auto b = loaded.getDrawing();
    EXPECT_EQ(a.gridPending, b.gridPending);
    EXPECT_FLOAT_EQ(b.cells[5], -0.75f);
    // The tolerance of 0.00005 is the most that rounding to four decimals can move a value.
    for (int i = 0; i < drawingCellCount; ++i)
        ASSERT_NEAR(a.cells[i], b.cells[i], 0.00005f) << i;
}

TEST_F(UserPresets, AGridPendingDrawingLoadsBackGridPending)
{
    QuillstreamProcessor source;
    source.loadFactoryShape(3);
    ASSERT_TRUE(source.getDrawing().gridPending);
    ASSERT_EQ(source.saveUserPreset("Stepped"), saveSucceeded);

    QuillstreamProcessor loaded;
    // Starting from a shape that isn't grid pending makes sure the flag seen after the load came
    // from the file.
    loaded.loadFactoryShape(40);
    ASSERT_FALSE(loaded.getDrawing().gridPending);
    ASSERT_TRUE(loaded.loadUserPreset(getUserPresetFile("Stepped")));
    EXPECT_TRUE(loaded.getDrawing().gridPending);
    EXPECT_FALSE(loaded.apvts.state.getChildWithName(paintKey).hasProperty(asDrawnKey));
}

TEST_F(UserPresets, LoadKeepsTheEditorsOwnSettings)
{
    QuillstreamProcessor source;
    // A ValueTree copy shares its data with the original, so these calls write to the processor's
    // live state.
    auto state = source.apvts.state;
    state.setProperty("editorExpanded", false, nullptr);
    state.setProperty("editorDraw", 2, nullptr);
    state.setProperty("editorSnap", false, nullptr);
    state.setProperty("editorPen", 3, nullptr);
    state.setProperty("canvasWindowBounds", "10 20 800 400", nullptr);
    ASSERT_EQ(source.saveUserPreset("Editor"), saveSucceeded);

    QuillstreamProcessor loaded;
    auto live = loaded.apvts.state;
    live.setProperty("editorExpanded", true, nullptr);
    live.setProperty("editorDraw", 0, nullptr);
    live.setProperty("editorPen", 1, nullptr);
    live.setProperty("canvasWindowBounds", "1 2 3 4", nullptr);
    ASSERT_TRUE(loaded.loadUserPreset(getUserPresetFile("Editor")));

    // Fetched again because a load may put a new tree in place, and the earlier handle would then
    // still show the old one.
    live = loaded.apvts.state;
    EXPECT_TRUE(static_cast<bool>(live.getProperty("editorExpanded")));
    EXPECT_EQ(static_cast<int>(live.getProperty("editorDraw")), 0);
    EXPECT_EQ(static_cast<int>(live.getProperty("editorPen")), 1);
    EXPECT_FALSE(static_cast<bool>(live.getProperty("editorSnap"))) << "missing here: the file's";
    // Unlike the three settings above, the window bounds are taken from the file even though this
    // processor had its own.
    EXPECT_EQ(live.getProperty("canvasWindowBounds").toString(), "10 20 800 400");
}

TEST_F(UserPresets, ListsPresetFilesSortedAndLoadsThemAsListed)
{
    ASSERT_TRUE(presetFolder().createDirectory());
    QuillstreamProcessor processor;
    ASSERT_EQ(processor.saveUserPreset("Beta"), saveSucceeded);
    ASSERT_EQ(processor.saveUserPreset("alpha"), saveSucceeded);
    const auto capitals = presetFolder().getChildFile("Gamma.QUILLSTREAMPRESET");
    ASSERT_TRUE(getUserPresetFile("Beta").copyFileTo(capitals));
    ASSERT_TRUE(presetFolder().getChildFile("notes.txt").replaceWithText("x"));
    ASSERT_TRUE(presetFolder().getChildFile("Sub.QuillstreamPreset").createDirectory());

    const auto names = listUserPresets();
    // The order ignores case: by character code "Beta" would come before "alpha". The extension is
    // matched without regard to case too, while the text file and the folder with a preset's
    // extension are left out.
    ASSERT_EQ(names, juce::StringArray({"alpha", "Beta", "Gamma"}));

    const auto listed = getUserPresetFile(names[2]);
    // The lookup has to return the file as it is spelled on disk; adding the usual extension to
    // "Gamma" would name a file that doesn't exist on a case-sensitive disk.
    EXPECT_EQ(listed, capitals);
    ASSERT_TRUE(processor.loadUserPreset(listed));
    // The file is a copy of Beta, so the name shown comes from the file name and not from the
    // presetName stored inside.
    EXPECT_EQ(processor.getPresetName(), "Gamma");
}

TEST_F(UserPresets, ALoadThatCannotHappenLeavesTheStateUntouched)
{
    ASSERT_TRUE(presetFolder().createDirectory());
    const auto folder = presetFolder();

    QuillstreamProcessor writer;
    ASSERT_EQ(writer.saveUserPreset("Whole"), saveSucceeded);
    const auto whole = getUserPresetFile("Whole").loadFileAsString();

    const auto truncated = folder.getChildFile("Truncated.QuillstreamPreset");
    ASSERT_TRUE(truncated.replaceWithText(whole.substring(0, whole.length() / 2)));
    // presetTempo is an attribute of the root element, so this text ends inside the opening tag.
    const auto cutInRootTag = folder.getChildFile("CutInRoot.QuillstreamPreset");
    ASSERT_TRUE(
        cutInRootTag.replaceWithText(whole.upToFirstOccurrenceOf("presetTempo", false, false)));
    const auto notXml = folder.getChildFile("NotXml.QuillstreamPreset");
    ASSERT_TRUE(notXml.replaceWithText("this is not a preset"));
    const auto shape = folder.getChildFile("Shape.QuillstreamPreset");
    ASSERT_TRUE(shape.replaceWithText("<?xml version=\"1.0\"?>\n<QuillShape points=\"0.5\"/>"));
    // Trailing spaces leave the XML valid, so size is the only reason to refuse this file.
    const auto oversized = folder.getChildFile("Huge.QuillstreamPreset");
    ASSERT_TRUE(oversized.replaceWithText(
        whole + juce::String::repeatedString(" ", static_cast<int>(1024 * 1024))));
    // Opening a pipe for reading waits until a writer comes, so the loader has to turn it away
    // before opening it, or this test hangs.
    const auto pipe = folder.getChildFile("Pipe.QuillstreamPreset");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto directory = folder.getChildFile("Directory.QuillstreamPreset");
    ASSERT_TRUE(directory.createDirectory());

    QuillstreamProcessor processor;
    processor.loadFactoryPreset(80);
    setPlain(processor, paramIds::mix, 0.6f);
    const Snapshot before(processor);

    // An empty File and the endless /dev/zero are among these, so reading until the end of the
    // file is no way to find out whether it is a preset.
    for (const auto& file :
         {truncated, cutInRootTag, notXml, shape, oversized, pipe, directory,
          folder.getChildFile("Missing.QuillstreamPreset"), juce::File(), juce::File("/dev/zero")})
    {
        SCOPED_TRACE(file.getFullPathName().toStdString());
        EXPECT_FALSE(processor.loadUserPreset(file));
        before.expectUnchanged(processor);
    }

    // Still working afterwards: nothing was left switched off.
    EXPECT_TRUE(processor.loadUserPreset(getUserPresetFile("Whole")));
    // The refused loads added no undo steps and this one adds exactly one.
    EXPECT_EQ(processor.undoStack.size(), before.undoSteps + 1);
}

TEST_F(UserPresets, LimitsSavedAtOneHostTempoLoadCarriedToTheTempoOfTheLoad)
{
    PlayingProcessor source;
    ASSERT_GT(rawValue(source.processor, paramIds::hostSync), 0.5f);
    // The processor has to know the host tempo before the limits are set, since they are saved
    // together with it.
    source.playAtThenTick(100.0);
    setPlain(source.processor, paramIds::slowLimit, 80.0f);
    setPlain(source.processor, paramIds::fastLimit, 150.0f);
    ASSERT_EQ(source.processor.saveUserPreset("Hundred"), saveSucceeded);
    const auto file = getUserPresetFile("Hundred");
    EXPECT_DOUBLE_EQ(juce::XmlDocument::parse(file)->getDoubleAttribute("presetTempo"), 100.0);

    struct Case
    {
        double hostTempo;
        float slow;
        float fast;
    };
    // The limits keep their ratio to the host tempo. From 100 to 120 the factor is 1.2, so 80
    // becomes 96 and 150 becomes 180; at 100 they stay as saved.
    for (const auto& c : {Case{100.0, 80.0f, 150.0f}, Case{120.0, 96.0f, 180.0f}})
    {
        SCOPED_TRACE(c.hostTempo);
        PlayingProcessor loaded;
        loaded.playAtThenTick(c.hostTempo);
        ASSERT_TRUE(loaded.processor.loadUserPreset(file));
        EXPECT_FLOAT_EQ(rawValue(loaded.processor, paramIds::slowLimit), c.slow);
        EXPECT_FLOAT_EQ(rawValue(loaded.processor, paramIds::fastLimit), c.fast);
        // The state records the tempo that the limits now belong to, which is the host's at
        // loading and not the file's 100.
        EXPECT_DOUBLE_EQ(
            static_cast<double>(loaded.processor.apvts.state.getProperty(limitsTempoKey)),
            c.hostTempo);
        // Carrying the limits to another tempo is part of the load and doesn't count as an edit by
        // the user.
        EXPECT_FALSE(loaded.processor.isModified());
    }
}
