#pragma once

#include "engine/MotionParams.h"

#include <juce_core/juce_core.h>

// Reading a user preset file for its motion portrait: the settings and the drawing that loading
// the file would play, read strictly (a number that does not parse spoils the file) but clamped
// (a number out of range is held to the parameter's range). Any thread; no file access here, the
// caller hands in the parsed document.
namespace quill
{
// The strict number parser for everything read from a preset file: one optional leading "+",
// then one finite number in the general floating-point syntax of std::from_chars, and nothing
// else (no spaces, no trailing letters, no "inf" or "nan", nothing out of a double's range).
// `value` is written only on success.
bool parseNumber(const juce::String& text, double& value);

// Parameters of a saved state: the first child element of the root, whatever its tag, whose
// "id" attribute is the parameter id (case kept), with the number in its "value" attribute.
struct PresetParamReader
{
    const juce::XmlElement* root = nullptr; // not owned
    bool allParsed = true;                  // cleared by a value that does not parse
    int found = 0;                          // parameters present in the file

    // The parameter's value clamped to [minValue, maxValue]; defaultValue when the file lacks it
    // or its value does not parse.
    float readPresetParam(const juce::String& parameterId, float defaultValue, float minValue,
                          float maxValue);
};

// The drawing of slot `slot` ("paint", or "paint1".."paint7" for the legacy slots), found by tag
// ignoring case. True with `drawing` filled, or unchanged when the file has no such drawing or
// its points are empty. False when it holds more than 8192 points or a point that does not parse.
bool readPresetDrawing(const juce::XmlElement& root, int slot, MotionDrawing& drawing);

// The engine settings of a saved state, and the tempo (BPM) it was saved at ("presetTempo"; 120
// when missing, unparsable or not above 1). False when the root is not a QUILLSTREAM state
// (ignoring case), holds no known parameter, has a value that does not parse, or has a drawing
// that cannot be read; `params` and `tempo` are then not to be used.
bool readPresetFileSettings(const juce::XmlElement& root, MotionParams& params, double& tempo);
} // namespace quill
