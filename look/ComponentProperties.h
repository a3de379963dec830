#pragma once

// Names of the component properties that the editor's pieces set on their widgets. The
// look-and-feel reads the style ones to pick a drawing style or layout ("deckControl" through
// isDeckControl); the editor's hover help reads "helpText" from the component under the pointer
// or one of its parents.
namespace quill::properties
{
inline constexpr const char* deckControl = "deckControl";         // bool: compact deck style
inline constexpr const char* valueWidth = "valueWidth";           // int: deck value box width
inline constexpr const char* extremeFrom = "extremeFrom";         // slider value: amber zone
inline constexpr const char* fillFromEnd = "fillFromEnd";         // bool: knob arc from the end
inline constexpr const char* heroMorphLinear = "heroMorphLinear"; // bool: the hero MORPH bar
inline constexpr const char* helpText = "helpText";               // String: the status strip's help
} // namespace quill::properties
