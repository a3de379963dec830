/*
 * Builds the shape menu and its message texts without showing anything. An item's id alone carries
 * the choice: built-in shapes count up from one base and saved names from another, so a callback
 * gets the index back by subtracting the base.
 */
#include "deck/ShapeMenu.h"

#include "processor/BuiltInShapes.h"
#include "processor/UserPresets.h"

namespace quill
{
namespace
{
constexpr int topLevelShapes = 4; // shapes 0..3 sit right under "BUILT-IN"

juce::String builtInName(int index)
{
    // Decoded explicitly, because a juce::String made straight from a char pointer expects plain
    // ASCII.
    return juce::String::fromUTF8(factoryShapeName(index));
}
} // namespace

const std::array<ShapeGroup, 13>& shapeGroups()
{
    // Each group starts one past the end of the group before it, and the first starts at
    // topLevelShapes. A gap would leave a shape out of the menu and an overlap would list it
    // twice. The table is static, so the returned reference stays valid.
    static constexpr std::array<ShapeGroup, 13> groups{{
        {"Beat accents", 4, 11},
        {"Triplets & shuffle", 12, 17},
        {"Motion curves", 18, 22},
        {"Pocket Players", 23, 30},
        {"Human Touch", 31, 38},
        {"Broken Rhythm", 39, 46},
        {"Organic Motion", 47, 51},
        {"Leads & Buses", 52, 56},
        {"Trap & Electronic", 57, 61},
        {"Swing & feel", 62, 64},
        {"Experimental", 65, 69},
        {"Transitions & FX", 70, 74},
        {"Mechanical", 75, 78},
    }};
    return groups;
}

juce::PopupMenu buildShapeMenu(const juce::StringArray& savedNames)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("BUILT-IN");
    for (int index = 0; index < topLevelShapes; ++index)
        menu.addItem(shapeMenuIds::firstBuiltIn + index, builtInName(index));

    for (const auto& group : shapeGroups())
    {
        juce::PopupMenu subMenu;
        // The last index is included. Shape 78 gets id 79, well below the placeholder's 999.
        for (int index = group.first; index <= group.last; ++index)
            subMenu.addItem(shapeMenuIds::firstBuiltIn + index, builtInName(index));
        menu.addSubMenu(group.title, subMenu);
    }

    menu.addSectionHeader("SAVED");
    if (savedNames.isEmpty())
        menu.addItem(shapeMenuIds::nothingSaved, "nothing saved yet", false);
    // The id holds only the position, so id 1003 means savedNames[3] and has to be looked up in
    // the same list, in the same order.
    for (int k = 0; k < savedNames.size(); ++k)
        menu.addItem(shapeMenuIds::firstSaved + k, savedNames[k]);
    return menu;
}

juce::String shapeSaveReason(int code)
{
    switch (code)
    {
    case saveSucceeded:
        return {};
    case saveNameUnusable:
        return "That name has no usable characters.";
    case saveNameTooLong:
        return "That name is too long.";
    case saveFolderUnavailable:
        return "The Shapes folder could not be created.";
    default:
        return "The file could not be written.";
    }
}

juce::String shapeNotSavedMessage(const juce::String& typedName, int code)
{
    // Meant for failure codes: with saveSucceeded the reason is empty and the text ends after the
    // colon.
    return "\"" + typedName + "\": " + shapeSaveReason(code);
}

juce::String replaceShapeMessage(const juce::String& cleanName)
{
    return "\"" + cleanName + "\" already exists. Replacing it cannot be undone.";
}
} // namespace quill
