/*
 * Keeps drawings as XML files in a folder of their own. Saving writes the cells as points text,
 * with a mark when the drawing is not waiting to be fitted to the grid. Loading restores the cells
 * and that flag, then puts the drawing into the state as one undo step.
 */
#include "processor/ShapeFiles.h"

#include "processor/AppDataFolder.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserFiles.h"

juce::File shapeFolder()
{
    return productSubfolder("Shapes");
}

juce::File getShapeFile(const juce::String& name)
{
    return fileInFolder(shapeFolder(), name, shapeExtension);
}

bool shapeExists(const juce::String& name)
{
    const auto cleaned = sanitisePresetName(name);
    // A name that cannot be saved ends the test before a path is built from it.
    return isSavableName(cleaned, shapeExtension) && isRegularFile(getShapeFile(cleaned));
}

juce::StringArray listShapes()
{
    return listFileStems(shapeFolder(), shapeExtension);
}

namespace
{
const juce::Identifier shapeType{"QuillShape"};
} // namespace

SaveResult saveShapeFile(QuillstreamProcessor& processor, const juce::String& name)
{
    juce::String cleaned;
    if (const auto checked = checkSaveTarget(name, shapeFolder(), cleaned, shapeExtension);
        checked != saveSucceeded)
        return checked;

    juce::XmlElement shape(shapeType);
    shape.setAttribute(pointsKey, processor.formatDrawingPoints());
    if (!processor.paintGridPending.load(std::memory_order_relaxed))
        shape.setAttribute(asDrawnKey, "1");

    return writeUserXmlFile(shape, getShapeFile(cleaned)) ? saveSucceeded : saveWriteFailed;
}

bool loadShapeFile(QuillstreamProcessor& processor, const juce::File& file)
{
    const auto shape = readUserXmlFile(file);
    if (shape == nullptr || !shape->getTagName().equalsIgnoreCase(shapeType.toString()))
        return false;

    // Parsing comes first because text without a number changes nothing, so a failed load leaves
    // cells, flag and undo history as they were.
    if (!processor.parseDrawingPoints(shape->getStringAttribute(pointsKey)))
        return false;

    // "1", "true", "yes" and the like, after any spaces.
    processor.paintGridPending.store(!shape->getBoolAttribute(asDrawnKey, false),
                                     std::memory_order_relaxed);
    processor.writeDrawingToState();
    return true;
}
