#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace quill
{
// The LOAD SHAPE menu and the texts of SAVE SHAPE: pure functions of names and codes, so that
// tests walk and compare them without a display. The control deck shows the menu and the boxes.

// The ids of the menu's items, as its callback receives them.
namespace shapeMenuIds
{
inline constexpr int dismissed = 0;
inline constexpr int firstBuiltIn = 1;   // built-in shape 0; shape k is firstBuiltIn + k
inline constexpr int nothingSaved = 999; // the disabled placeholder of an empty SAVED part
inline constexpr int firstSaved = 1000;  // saved shape k of the list the menu was built on
} // namespace shapeMenuIds

// A sub-menu of built-in shapes: its title and the shape indices first..last it holds.
struct ShapeGroup
{
    const char* title;
    int first;
    int last;
};

// The thirteen sub-menus, in menu order; together they hold the built-in shapes 4 to 78 (0 to 3
// stand at the top level).
const std::array<ShapeGroup, 13>& shapeGroups();

// "BUILT-IN" with the 79 built-in shapes (four items, then the sub-menus), then "SAVED" with one
// item per saved name in the order given, or the disabled "nothing saved yet".
juce::PopupMenu buildShapeMenu(const juce::StringArray& savedNames);

// Why a save failed, for a code of saveShapeFile; any code but 1, 2 and 3 reads as a write
// failure. Empty for 0.
juce::String shapeSaveReason(int code);

// The "Shape not saved" message: the name as typed in double quotes, a colon and the reason.
juce::String shapeNotSavedMessage(const juce::String& typedName, int code);

// The "Replace shape?" question about the cleaned name.
juce::String replaceShapeMessage(const juce::String& cleanName);

inline constexpr const char* shapeNotSavedTitle = "Shape not saved";
inline constexpr const char* replaceShapeTitle = "Replace shape?";
} // namespace quill
