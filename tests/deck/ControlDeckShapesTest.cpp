// LOAD SHAPE and SAVE SHAPE on a real processor and a temporary user folder, without a display:
// the menu's ids applied through the callback that LOAD SHAPE makes, and the save through the
// deck's message boxes, which a recorder answers.

#include "deck/ControlDeck.h"

#include "deck/ShapeMenu.h"
#include "processor/BuiltInShapes.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/ShapeFiles.h"
#include "tests/deck/ControlDeckTestAccess.h"
#include "tests/processor/UserFolderFixture.h"
#include "tests/support/gui/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Access = quill::ControlDeckTestAccess;
using Cells = std::array<float, drawingCellCount>;

// Samples cellAt at each index from 0 up to drawingCellCount, so a formula, a MotionDrawing or a
// literal pattern all become the one type that expectCells compares.
Cells cellsOf(const std::function<float(int)>& cellAt)
{
    Cells cells{};
    for (int i = 0; i < drawingCellCount; ++i)
        cells[static_cast<size_t>(i)] = cellAt(i);
    return cells;
}

// Writes four decimals per cell, so a value read back is off by at most about 0.00005, which the
// 1.0e-4 tolerance of expectCells absorbs. For example, cell 1 of the rising ramp is about
// -0.797914 and is written as -0.7979.
juce::String pointsText(const Cells& cells)
{
    juce::StringArray items;
    for (const float v : cells)
        items.add(juce::String(v, 4));
    return items.joinIntoString(" ");
}

// Without asDrawn the attribute is left out rather than written as 0. The case "saved to fit the
// grid" relies on that: its load must leave paintGridPending set.
juce::String shapeDocument(const Cells& cells, bool asDrawn)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillShape points=\"" + pointsText(cells) +
           "\"" + (asDrawn ? " asDrawn=\"1\"" : "") + "/>\n";
}

// A drawing of two halves, and two more that saved files hold.
const Cells baseline = cellsOf([](int i) { return i < 384 ? 0.3f : -0.3f; });
// A ramp from -0.8 at cell 0 to 0.8 at cell 767. Neighbours differ by about 0.002, far more than
// the tolerance, so cells that arrive shifted or out of order are noticed.
const Cells rising = cellsOf([](int i) { return static_cast<float>(i) / 767.0f * 1.6f - 0.8f; });
// Blocks of 48 cells: 0 to 47 hold 0.75, 48 to 95 hold -0.25, and so on. Neither value occurs in
// the baseline, so a cell that a load failed to replace is counted as wrong.
const Cells pulses = cellsOf([](int i) { return (i / 48) % 2 == 0 ? 0.75f : -0.25f; });

// The fixture behind the tests below. The deck sits in a unique_ptr so that a test can destroy it
// while a menu callback or a question is still open; the processor lives on and can then be
// checked for unwanted changes.
struct ShapeDeck : UserFolderTest
{
    ShapeDeck() { deck->setBounds(0, 0, 1100, 388); }

    // Builds the path without creating the folder, so a test can begin with no Shapes folder and
    // check whether the deck made one.
    juce::File shapes() const { return productFolderIn().getChildFile("Shapes"); }

    // A file of exactly this name in the Shapes folder, joined by hand as the processor joins
    // names ("~" at the start must not lead anywhere else).
    juce::File shapeFile(const juce::String& fileName) const
    {
        // getChildFile would take a name that starts with "~" as an absolute path on macOS and
        // Linux; with the folder's full path in front, the "~" is an ordinary character.
        return juce::File(shapes().getFullPathName() + "/" + fileName);
    }

    juce::File writeShape(const juce::String& fileName, const juce::String& text) const
    {
        shapes().createDirectory();
        const auto file = shapeFile(fileName);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // compiles only in functions that return void.
        EXPECT_TRUE(file.replaceWithText(text));
        return file;
    }

    // Makes the creation of the folder fail by giving its name to a plain file. A folder already
    // there has to go first, and the parent must exist for the file to be written.
    void putAFileWhereTheShapesFolderBelongs() const
    {
        shapes().deleteRecursively();
        productFolderIn().createDirectory();
        shapes().replaceWithText("a file");
    }

    // The baseline drawing, stored as the latest undo step, with no refit pending.
    void resetDrawing()
    {
        for (int i = 0; i < drawingCellCount; ++i)
            processor.setPaintCell(i, baseline[static_cast<size_t>(i)]);
        // An earlier load may have left this flag set, as the built-in "Drag then run" does;
        // cleared here, its later value is the work of the load under test.
        processor.paintGridPending.store(false);
        processor.writeDrawingToState();
        processor.commitUndoStep();
        // Dropped last, so that a refit found pending afterwards was asked for by the action under
        // test and not by this setup.
        deck->canvas.rushRoomFitter().drop();
    }

    // Counts the differing cells and reports them in one failure, instead of one message per cell.
    void expectCells(const Cells& expected) const
    {
        int wrong = 0;
        for (int i = 0; i < drawingCellCount; ++i)
            if (std::abs(processor.getPaintCell(i) - expected[static_cast<size_t>(i)]) > 1.0e-4f)
                ++wrong;
        EXPECT_EQ(wrong, 0) << "cells differ from the expected drawing";
    }

    // The order of these members matters: the deck is built on the processor and the recorder on
    // the deck's message boxes, and destruction runs the other way round.
    QuillstreamProcessor processor;
    std::unique_ptr<quill::ControlDeck> deck = std::make_unique<quill::ControlDeck>(processor);
    quill::testing::MessageBoxRecorder boxes{deck->messageBoxes};
};

// Collects the items under the SAVED header as "id text", with "(off)" between the two for a
// disabled item: "1000 a swing", but "999 (off) nothing saved yet". Any other section header ends
// the collection.
std::vector<juce::String> savedItemsOf(const juce::PopupMenu& menu)
{
    std::vector<juce::String> items;
    bool saved = false;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            saved = item.text == "SAVED";
        else if (saved)
            items.push_back(juce::String(item.itemID) + (item.isEnabled ? " " : " (off) ") +
                            item.text);
    }
    return items;
}
} // namespace

//==================================================================================================
// The menu on the folder

TEST_F(ShapeDeck, SavedShapesAreTheShapeFilesOfTheFolderWithoutExtensionSortedIgnoringCase)
{
    const std::vector<juce::String> placeholder{"999 (off) nothing saved yet"};
    EXPECT_EQ(savedItemsOf(quill::buildShapeMenu(listShapes())), placeholder) << "no folder";
    shapes().createDirectory();
    EXPECT_EQ(savedItemsOf(quill::buildShapeMenu(listShapes())), placeholder) << "empty folder";

    // Written out of order, and with a capital L that a case-sensitive sort would put before "a"
    // and "b". The text file, the preset and the folder with a shape's extension must all stay out
    // of the list.
    writeShape("b beat.QuillShape", shapeDocument(rising, true));
    writeShape("a swing.QuillShape", shapeDocument(rising, true));
    writeShape("Loud.QUILLSHAPE", shapeDocument(pulses, true));
    writeShape("notes.txt", "not a shape");
    writeShape("preset.QuillstreamPreset", "<QUILLSTREAM/>");
    shapeFile("folder.QuillShape").createDirectory();

    const std::vector<juce::String> expected{"1000 a swing", "1001 b beat", "1002 Loud"};
    EXPECT_EQ(savedItemsOf(quill::buildShapeMenu(listShapes())), expected);

    // The upper-case extension loads as listed.
    resetDrawing();
    // Id 1002 is index 2 of the list, "Loud". It alone holds the pulses, so loading one of the
    // other two files would show in the cells.
    Access::shapeMenuCallback(*deck, listShapes())(1002);
    expectCells(pulses);
}

//==================================================================================================
// Applying a choice

TEST_F(ShapeDeck, AppliesEachIdAsOneUndoStepOrChangesNothingButAsksForTheFit)
{
    writeShape("As drawn.QuillShape", shapeDocument(rising, true));
    writeShape("Grid fitted.QuillShape", shapeDocument(pulses, false));
    writeShape("Foreign.QuillShape",
               "<NotAShape points=\"" + pointsText(rising) + "\" asDrawn=\"1\"/>");
    writeShape("No points.QuillShape", "<QuillShape points=\"   \" asDrawn=\"1\"/>");
    // The filler is an XML comment after the root element, so the document is still a well-formed
    // shape and only its size can be the reason to refuse it. The filler alone is 1048576 + 16
    // characters.
    const auto hugeText = shapeDocument(rising, true) + "<!--" +
                          juce::String::repeatedString("x", (1 << 20) + 16) + "-->\n";
    writeShape("Huge.QuillShape", hugeText);
    const auto gone = writeShape("Gone.QuillShape", shapeDocument(rising, true));

    // Sorted, the six names are As drawn, Foreign, Gone, Grid fitted, Huge, No points, so Gone
    // keeps id 1002 although its file is deleted next.
    const auto names = listShapes(); // as the menu was built, before Gone went
    ASSERT_EQ(names.size(), 6);
    ASSERT_TRUE(gone.deleteFile());
    // A saved shape's id is 1000 plus its index in the list that the menu was built from.
    const auto idOf = [&names](const char* name) { return 1000 + names.indexOf(name); };

    const auto cellsOfDrawing = [](const MotionDrawing& d)
    { return cellsOf([&d](int i) { return d.cells[static_cast<size_t>(i)]; }); };

    struct Case
    {
        const char* what;
        int id;
        const Cells* loaded; // nullptr: nothing changes
        bool gridPending;
        bool refit;
    };
    // Built-in ids start at 1 because 0 means that the menu was dismissed, so id 23 is factory
    // shape 22 and id 24 is factory shape 23.
    const auto dragThenRunCells = cellsOfDrawing(buildFactoryShapeCells(0));
    const auto staircaseCells = cellsOfDrawing(buildFactoryShapeCells(22));
    const auto kickBloomCells = cellsOfDrawing(buildFactoryShapeCells(23));
    // Only the dismissed menu leaves the refit alone; a failed load still asks for one. The last
    // id is 1006, one past the six names, whose ids run from 1000 to 1005.
    const Case cases[] = {
        {"dismissed", 0, nullptr, false, false},
        {"Drag then run", 1, &dragThenRunCells, true, true},
        {"Staircase", 23, &staircaseCells, true, true},
        {"Kick bloom", 24, &kickBloomCells, false, true},
        {"saved as drawn", idOf("As drawn"), &rising, false, true},
        {"saved to fit the grid", idOf("Grid fitted"), &pulses, true, true},
        {"gone since the menu opened", idOf("Gone"), nullptr, false, true},
        {"foreign root", idOf("Foreign"), nullptr, false, true},
        {"no points", idOf("No points"), nullptr, false, true},
        {"over 1 MiB", idOf("Huge"), nullptr, false, true},
        {"past the built-in shapes", 80, nullptr, false, true},
        {"below the saved ones", 998, nullptr, false, true},
        {"the placeholder", 999, nullptr, false, true},
        {"past the list", 1000 + names.size(), nullptr, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        resetDrawing();
        // Read after resetDrawing, which commits a step of its own; the check below is to count
        // only the step of the load.
        const auto undoBefore = processor.undoStack.size();

        Access::shapeMenuCallback(*deck, names)(c.id);

        EXPECT_EQ(deck->canvas.isRefitPending(), c.refit);
        expectCells(c.loaded != nullptr ? *c.loaded : baseline);
        EXPECT_EQ(processor.paintGridPending.load(), c.gridPending);
        EXPECT_EQ(processor.undoStack.size(), undoBefore + (c.loaded != nullptr ? 1u : 0u));
    }
    EXPECT_TRUE(boxes.shown.empty()) << "loading tells nothing";
}

TEST_F(ShapeDeck, UndoTakesBackALoadedShape)
{
    resetDrawing();
    // Id 24 is a built-in shape, so the list of saved names may be empty.
    Access::shapeMenuCallback(*deck, {})(24);
    expectCells(
        cellsOf([](int i) { return buildFactoryShapeCells(23).cells[static_cast<size_t>(i)]; }));
    processor.undo();
    expectCells(baseline);
    // Kick bloom leaves the flag clear when loaded, and undoing it must not set it either.
    EXPECT_FALSE(processor.paintGridPending.load());
}

TEST_F(ShapeDeck, WithAutoOffALoadAsksForNoFit)
{
    // The same id leaves a refit pending in the table test above, where this parameter is not
    // touched, so AUTO is what makes the difference.
    processor.setParameterValue(paramIds::rushAuto, 0.0f);
    resetDrawing();
    Access::shapeMenuCallback(*deck, {})(24);
    EXPECT_FALSE(deck->canvas.isRefitPending());
}

// The callback keeps the names it was made with. Id 1000 therefore still means "B shape", although
// a new listing would give that id to "A shape"; the two files hold different drawings to tell
// them apart.
TEST_F(ShapeDeck, AFileAddedWhileTheMenuShowsShiftsNoIdAndAGoneDeckLoadsNothing)
{
    writeShape("B shape.QuillShape", shapeDocument(rising, true));
    auto callback = Access::shapeMenuCallback(*deck, listShapes()); // as LOAD SHAPE makes it
    writeShape("A shape.QuillShape", shapeDocument(pulses, true));  // sorts before B
    resetDrawing();
    callback(1000);
    expectCells(rising);

    resetDrawing();
    auto late = Access::shapeMenuCallback(*deck, listShapes());
    // The callback outlives the deck here. It must notice that and leave the processor, which
    // still exists, untouched.
    deck.reset();
    late(1000);
    expectCells(baseline);
}

//==================================================================================================
// Saving

TEST_F(ShapeDeck, SavesANewNameAtOnceAndSilently)
{
    resetDrawing();
    // Result 1 confirms the dialog and 0 cancels it. The spaces around the name are trimmed before
    // it becomes a file name.
    Access::answerSaveDialog(*deck, 1, "  Two halves ");
    EXPECT_TRUE(boxes.shown.empty());
    const auto file = shapeFile("Two halves.QuillShape");
    ASSERT_TRUE(file.existsAsFile());

    // What was saved loads back as it was drawn.
    processor.clearDrawing();
    // The drawing was cleared just before, so the baseline can only come from the file. It is the
    // one saved shape and has id 1000.
    Access::shapeMenuCallback(*deck, listShapes())(1000);
    expectCells(baseline);
    EXPECT_FALSE(processor.paintGridPending.load());
}

TEST_F(ShapeDeck, CancelAndBlankNamesCloseWithoutAWord)
{
    // The cancelled case carries a usable name, so the result alone must stop it; the confirmed
    // cases are stopped by names that are empty once trimmed.
    for (const auto& [result, name] :
         {std::pair{0, "My Shape"}, std::pair{1, ""}, std::pair{1, "   "}, std::pair{1, "\t\n"}})
    {
        SCOPED_TRACE(name);
        Access::answerSaveDialog(*deck, result, name);
    }
    EXPECT_TRUE(boxes.shown.empty());
    // Not even the folder is made for a name that is not saved.
    EXPECT_FALSE(shapes().exists());
}

TEST_F(ShapeDeck, TellsWhyASaveFailedWithTheNameAsTyped)
{
    struct Case
    {
        const char* typed;
        const char* reason;
        std::function<void(ShapeDeck&)> arrange;
    };
    const juce::String seventy = juce::String::repeatedString("a", 70);
    // The cases share one folder and run in this order. The last one turns Shapes into a plain
    // file, after which the folder that blocks "Blocked" could not be created. That name belongs
    // to a folder and not to a file, so no replace question comes before the failed write.
    const Case cases[] = {
        {"  ?*:  ", "That name has no usable characters.", nullptr},
        {"  /  ", "That name has no usable characters.", nullptr},
        {"Blocked", "The file could not be written.",
         [](ShapeDeck& t) { t.shapeFile("Blocked.QuillShape").createDirectory(); }},
        {"Anything", "The Shapes folder could not be created.",
         [](ShapeDeck& t) { t.putAFileWhereTheShapesFolderBelongs(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        boxes.shown.clear();
        if (c.arrange)
            c.arrange(*this);
        Access::answerSaveDialog(*deck, 1, c.typed);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const auto& box = boxes.shown[0];
        EXPECT_FALSE(box.question);
        EXPECT_EQ(box.title, "Shape not saved");
        // The message quotes the name with its spaces, as in "  /  ", unlike the replace question,
        // which quotes the trimmed name.
        EXPECT_EQ(box.message, "\"" + juce::String(c.typed) + "\": " + c.reason);
        EXPECT_EQ(box.associated, deck.get());
    }
}

TEST_F(ShapeDeck, AsksBeforeReplacingAndNoLeavesTheFileAsItWas)
{
    const auto file = writeShape("My Shape.QuillShape", shapeDocument(rising, true));
    const auto before = file.loadFileAsString();
    resetDrawing();

    Access::answerSaveDialog(*deck, 1, "  My Shape ");
    ASSERT_EQ(boxes.shown.size(), 1u);
    const auto& question = boxes.shown[0];
    EXPECT_TRUE(question.question);
    EXPECT_EQ(question.title, "Replace shape?");
    EXPECT_EQ(question.message, "\"My Shape\" already exists. Replacing it cannot be undone.");
    EXPECT_EQ(question.associated, deck.get());
    EXPECT_EQ(file.loadFileAsString(), before) << "nothing is written before the answer";

    boxes.answer(0);
    EXPECT_EQ(file.loadFileAsString(), before);
    // A no is final: neither a second question nor a report follows it.
    EXPECT_EQ(boxes.shown.size(), 1u);

    Access::answerSaveDialog(*deck, 1, "My Shape");
    boxes.answer(1);
    // The two boxes are the two questions, one for each save.
    EXPECT_EQ(boxes.shown.size(), 2u) << "a replaced shape is not reported";
    EXPECT_NE(file.loadFileAsString(), before);
    processor.clearDrawing();
    // Loads the file directly, without the menu, to show that the replacement holds the baseline
    // and not the rising ramp written at the start.
    ASSERT_TRUE(loadShapeFile(processor, file));
    expectCells(baseline);
}

TEST_F(ShapeDeck, AYesAfterTheDeckIsGoneSavesNothing)
{
    const auto file = writeShape("My Shape.QuillShape", shapeDocument(rising, true));
    const auto before = file.loadFileAsString();
    resetDrawing();
    Access::answerSaveDialog(*deck, 1, "My Shape");
    // The question is still open when the deck goes, so the yes arrives for a deck that no longer
    // exists.
    deck.reset();
    boxes.answer(1);
    EXPECT_EQ(file.loadFileAsString(), before);
}

TEST_F(ShapeDeck, ANameTooLongIsRefusedWithoutAQuestionWhateverItsFirst64Characters)
{
    // The file that the name cut to 64 characters would be: it must not draw a question that
    // the save then refuses.
    const juce::String sixtyFour = juce::String::repeatedString("a", 64);
    const auto file = writeShape(sixtyFour + ".QuillShape", shapeDocument(rising, true));
    const auto before = file.loadFileAsString();

    // 71 characters as typed and 69 once trimmed, five over the limit.
    const auto typed = " " + sixtyFour + "bcdef ";
    Access::answerSaveDialog(*deck, 1, typed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(boxes.shown[0].question);
    EXPECT_EQ(boxes.shown[0].message, "\"" + typed + "\": That name is too long.");
    EXPECT_EQ(file.loadFileAsString(), before);

    // 64 characters after trimming are not too long: that file is asked about.
    boxes.shown.clear();
    // 68 characters as typed but 64 once trimmed, so the limit applies to the trimmed name.
    Access::answerSaveDialog(*deck, 1, "  " + sixtyFour + "  ");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].question);
}

TEST_F(ShapeDeck, ATildeNameIsSavedAndAskedAboutInTheShapesFolder)
{
    const auto home = base.getChildFile("home");
    ASSERT_TRUE(home.createDirectory());
    // HOME points to an empty folder inside the test's own, so a name wrongly expanded from "~"
    // would leave its file where the count below finds it.
    const ScopedEnvironmentVariable fakeHome("HOME", home.getFullPathName().toStdString());

    resetDrawing();
    Access::answerSaveDialog(*deck, 1, "~My Shape");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(shapeFile("~My Shape.QuillShape").existsAsFile());
    EXPECT_EQ(listShapes(), juce::StringArray("~My Shape"));

    // The check for an existing file has to look at the same path as the save; if it expanded the
    // "~", it would find nothing and ask no question.
    Access::answerSaveDialog(*deck, 1, "~My Shape");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].message,
              "\"~My Shape\" already exists. Replacing it cannot be undone.");
    boxes.answer(1);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // Nothing anywhere else: not in the home folder, not beside the product folder.
    EXPECT_EQ(home.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    // One entry means that the second save replaced the first file and left no other file beside
    // it.
    EXPECT_EQ(shapes().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ(productFolderIn().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}
