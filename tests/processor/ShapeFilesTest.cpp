/*
 * Checks the two sources of a ready-made drawing, the built-in shapes and the shape files of the
 * user's folder, and the saving of such files. A save writes the drawing's points, and a mark when
 * it plays as drawn, into a small XML document; a load reads them back and replaces the drawing as
 * one undo step. A load that is refused must leave drawing, state and history as they were. The
 * tests that touch files run on a fixture that supplies the folder.
 */
#include "processor/ShapeFiles.h"
#include "processor/BuiltInShapes.h"
#include "processor/QuillstreamProcessor.h"

#include "tests/processor/UserFolderFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
// Exact comparison, for drawings that have not been through text.
bool sameCells(const MotionDrawing& a, const MotionDrawing& b)
{
    return std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells));
}

// The points text keeps four decimals.
bool sameCellsAsText(const MotionDrawing& a, const MotionDrawing& b)
{
    // Rounding to four decimals moves a value by at most half of the last one: 0.12344 is written
    // as 0.1234, which is 0.00004 away and still counts as the same.
    return std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells),
                      [](float x, float y) { return std::abs(x - y) <= 0.00005f; });
}

// Writes the text exactly as given, so a test can pass in a document that is broken on purpose.
juce::File writeShape(const juce::File& folder, const juce::String& name,
                      const juce::String& document)
{
    const auto file = folder.getChildFile(name);
    EXPECT_TRUE(file.replaceWithText(document));
    return file;
}
} // namespace

using ShapeFiles = UserFolderTest;

TEST(FactoryShapes, LoadAsOneUndoStepWithTheirGridRule)
{
    QuillstreamProcessor processor;
    // With 79 shapes the valid indices run from 0 to 78, so 79 and -1 lie just outside either end.
    EXPECT_EQ(processor.getNumFactoryShapes(), 79);
    EXPECT_EQ(processor.getFactoryShapeName(0), "Drag then run");
    EXPECT_EQ(processor.getFactoryShapeName(79), "");
    EXPECT_EQ(processor.getFactoryShapeName(-1), "");

    processor.loadFactoryShape(2);
    EXPECT_EQ(processor.undoStack.size(), 1u);
    EXPECT_TRUE(sameCells(processor.getDrawing(), buildFactoryShapeCells(2)));
    EXPECT_TRUE(processor.getDrawing().gridPending) << "stepped shapes wait for the grid";
    // The state holds the opposite of the flag: a drawing that waits for the grid has no asDrawn
    // property, one that plays as drawn has it set.
    EXPECT_FALSE(processor.apvts.state.getChildWithName(paintKey).hasProperty(asDrawnKey));

    processor.loadFactoryShape(30);
    EXPECT_EQ(processor.undoStack.size(), 2u);
    EXPECT_TRUE(sameCells(processor.getDrawing(), buildFactoryShapeCells(30)));
    EXPECT_FALSE(processor.getDrawing().gridPending);
    EXPECT_TRUE(processor.apvts.state.getChildWithName(paintKey).getProperty(asDrawnKey));

    // An index out of range must do nothing at all: the state stays equal and no empty undo step
    // is added.
    const auto before = processor.apvts.copyState();
    processor.loadFactoryShape(79);
    processor.loadFactoryShape(-1);
    EXPECT_TRUE(processor.apvts.copyState().isEquivalentTo(before));
    EXPECT_EQ(processor.undoStack.size(), 2u);
}

TEST(FactoryShapes, ChangeOnlyTheDrawingOfTheLoadedPreset)
{
    QuillstreamProcessor processor;
    processor.loadFactoryPreset(80);
    // Taken after the preset has loaded, so the comparison below sees just what the shape changes.
    const auto parameters = processor.apvts.copyState();

    processor.loadFactoryShape(12);

    for (auto* parameter : processor.getParameters())
    {
        const auto id =
            dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter)->getParameterID();
        EXPECT_FLOAT_EQ(processor.apvts.getRawParameterValue(id)->load(),
                        static_cast<float>(parameters.getChildWithProperty("id", id)["value"]))
            << id;
    }
    // The preset keeps its name and counts as modified, since its drawing is no longer the one it
    // came with.
    EXPECT_EQ(processor.getPresetName(), "Tape Wow");
    EXPECT_TRUE(processor.isModified());
}

TEST_F(ShapeFiles, SaveTheDrawingAsItIsAndLoadItBack)
{
    QuillstreamProcessor source;
    source.loadFactoryShape(5); // stepped: grid-pending
    const auto undoSteps = source.undoStack.size();
    const auto state = source.apvts.copyState();

    ASSERT_EQ(saveShapeFile(source, "Stepped"), saveSucceeded);
    EXPECT_TRUE(source.apvts.copyState().isEquivalentTo(state)) << "a save changes nothing";
    EXPECT_EQ(source.undoStack.size(), undoSteps);

    const auto file = getShapeFile("Stepped");
    const auto document = juce::XmlDocument::parse(file);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->hasTagName("QuillShape"));
    // A pending drawing is saved without the mark, not with a mark of "0", though a load
    // understands that form too.
    EXPECT_FALSE(document->hasAttribute("asDrawn"));
    EXPECT_EQ(document->getStringAttribute("points"), source.formatDrawingPoints());

    source.loadFactoryShape(40); // drawn
    ASSERT_EQ(saveShapeFile(source, "Drawn"), saveSucceeded);
    EXPECT_EQ(juce::XmlDocument::parse(getShapeFile("Drawn"))->getStringAttribute("asDrawn"), "1");

    QuillstreamProcessor loaded;
    ASSERT_TRUE(loadShapeFile(loaded, file));
    EXPECT_EQ(loaded.undoStack.size(), 1u);
    // The source has moved on to shape 40 by now, so the file is compared with shape 5 built anew,
    // within the rounding of the text.
    EXPECT_TRUE(sameCellsAsText(loaded.getDrawing(), buildFactoryShapeCells(5)));
    EXPECT_TRUE(loaded.getDrawing().gridPending);

    ASSERT_TRUE(loadShapeFile(loaded, getShapeFile("Drawn")));
    EXPECT_FALSE(loaded.getDrawing().gridPending);
    EXPECT_EQ(loaded.undoStack.size(), 2u);

    EXPECT_TRUE(shapeExists("Drawn"));
    EXPECT_FALSE(shapeExists("Nothing"));
    // The names come without their extension and in alphabetical order, although "Stepped" was
    // saved first.
    EXPECT_EQ(listShapes(), juce::StringArray({"Drawn", "Stepped"}));
}

TEST_F(ShapeFiles, SaveReportsEachFailureByItsCode)
{
    QuillstreamProcessor processor;
    // 65 one-byte letters stay far below what a disk allows for a name, so this refusal is about
    // the number of characters.
    EXPECT_EQ(saveShapeFile(processor, juce::String::repeatedString("a", 65)), saveNameTooLong);
    EXPECT_EQ(saveShapeFile(processor, " :: "), saveNameUnusable);

    ASSERT_TRUE(base.getChildFile("Marrowby Audio/QUILLSTREAM").createDirectory());
    // A plain file in the folder's place keeps the folder from being made. It has to go again
    // before the cases below can use the folder.
    ASSERT_TRUE(shapeFolder().replaceWithText("a file, not a folder"));
    EXPECT_EQ(saveShapeFile(processor, "Blocked"), saveFolderUnavailable);
    ASSERT_TRUE(shapeFolder().deleteFile());

    // create() also makes the missing parent folders, so the target name becomes a folder with a
    // file in it, which a save cannot replace.
    ASSERT_TRUE(shapeFolder().getChildFile("Taken.QuillShape/inside").create());
    EXPECT_EQ(saveShapeFile(processor, "Taken"), saveWriteFailed);
    // The slash is dropped from the name, which keeps the file inside the shape folder as "..Up"
    // instead of one level above it.
    EXPECT_EQ(saveShapeFile(processor, "../Up"), saveSucceeded);
    EXPECT_TRUE(shapeFolder().getChildFile("..Up.QuillShape").existsAsFile());
}

TEST_F(ShapeFiles, ANameTooLongForTheDiskIsRefusedAsTooLong)
{
    // Four bytes each; the extension adds 11 bytes and the scratch file 26 to the name's.
    const auto named = [](int count)
    { return juce::String::repeatedString(juce::String::fromUTF8("\xf0\x9f\x98\x80"), count); };
    QuillstreamProcessor processor;

    // 55 characters need 55 x 4 + 11 + 26 = 257 bytes, over the 255 that common file systems allow
    // for one name; 54 need 253.
    EXPECT_EQ(saveShapeFile(processor, named(55)), saveNameTooLong);
    EXPECT_FALSE(shapeFolder().exists()) << "refused before anything is made";
    EXPECT_EQ(saveShapeFile(processor, named(54)), saveSucceeded);
    EXPECT_TRUE(shapeExists(named(54)));
    EXPECT_TRUE(loadShapeFile(processor, getShapeFile(named(54))));
}

TEST_F(ShapeFiles, ReadPointsOfAnyCountAndTheAsDrawnMarkInItsLooseForms)
{
    ASSERT_TRUE(shapeFolder().createDirectory());
    juce::StringArray numbers;
    // 256 numbers over 768 cells give three cells to each: number 127 fills cells 381 to 383 and
    // number 128 begins at cell 384, with no blending between them.
    for (int i = 0; i < 256; ++i)
        numbers.add(i < 128 ? "0.5" : "-0.25");
    const auto coarse =
        writeShape(shapeFolder(), "Coarse.QuillShape",
                   "<QuillShape points=\"" + numbers.joinIntoString(" ") + "\" asDrawn=\" yes\"/>");

    QuillstreamProcessor processor;
    ASSERT_TRUE(loadShapeFile(processor, coarse));
    const auto drawing = processor.getDrawing();
    EXPECT_FLOAT_EQ(drawing.cells[0], 0.5f);
    EXPECT_FLOAT_EQ(drawing.cells[383], 0.5f);
    EXPECT_FLOAT_EQ(drawing.cells[384], -0.25f);
    EXPECT_FLOAT_EQ(drawing.cells[767], -0.25f);
    EXPECT_FALSE(drawing.gridPending);

    // The tag may be in lower case, a single point fills the whole drawing, and a mark of "0"
    // means the same as none.
    const auto lowerCase =
        writeShape(shapeFolder(), "Lower.QuillShape", "<quillshape points=\"1\" asDrawn=\"0\"/>");
    ASSERT_TRUE(loadShapeFile(processor, lowerCase));
    EXPECT_FLOAT_EQ(processor.getPaintCell(400), 1.0f);
    EXPECT_TRUE(processor.getDrawing().gridPending);
}

TEST_F(ShapeFiles, ALoadThatCannotHappenLeavesTheDrawingAndTheStateAlone)
{
    ASSERT_TRUE(shapeFolder().createDirectory());
    const auto folder = shapeFolder();
    // The causes differ from row to row: wrong tag, no numbers, text cut short or not XML, too
    // much text (300000 x 4 = 1,200,000 bytes of points), or no regular file. Where /dev/zero
    // exists it has no end, so reading it through would never return.
    const juce::File refused[] = {
        writeShape(folder, "Preset.QuillShape", "<QUILLSTREAM points=\"0.5\"/>"),
        writeShape(folder, "Blank.QuillShape", "<QuillShape points=\"   \"/>"),
        writeShape(folder, "NoPoints.QuillShape", "<QuillShape asDrawn=\"1\"/>"),
        writeShape(folder, "Cut.QuillShape", "<QuillShape points=\"0.5 0.5"),
        writeShape(folder, "Text.QuillShape", "0.5 0.5 0.5"),
        writeShape(folder, "Huge.QuillShape",
                   "<QuillShape points=\"" + juce::String::repeatedString("0.5 ", 300000) + "\"/>"),
        folder.getChildFile("Folder.QuillShape"),
        folder.getChildFile("Missing.QuillShape"),
        juce::File(),
        juce::File("/dev/zero"),
    };
    // A juce::File is just a path, so the folder can be made after the table that names it.
    ASSERT_TRUE(folder.getChildFile("Folder.QuillShape").createDirectory());

    QuillstreamProcessor processor;
    processor.loadFactoryShape(40);
    const auto state = processor.apvts.copyState();
    const auto drawing = processor.getDrawing();

    for (const auto& file : refused)
    {
        SCOPED_TRACE(file.getFullPathName().toStdString());
        EXPECT_FALSE(loadShapeFile(processor, file));
        EXPECT_TRUE(processor.apvts.copyState().isEquivalentTo(state));
        EXPECT_TRUE(sameCells(processor.getDrawing(), drawing));
        EXPECT_EQ(processor.getDrawing().gridPending, drawing.gridPending);
        // The one step is that of the factory shape loaded above. The processor is shared by all
        // rows, so a step added by one of them would show here.
        EXPECT_EQ(processor.undoStack.size(), 1u);
    }
}
