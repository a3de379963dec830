#pragma once

#include "presets/PresetPreview.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Drawing motion portraits: one preset's portrait as a staircase (result rows, the portrait
// panel), and a pack's strip that overlays up to 14 normalised portraits in the pack's colour
// (pack buttons, titles). Geometry lives in the path functions, which tests read; the paint
// functions only draw. Message thread (any thread for the pure functions).
namespace quill
{
// Intensity 0..4 in its palette colour; below 0 the first colour, above 4 the last.
juce::Colour intensityColour(int intensity);

// One portrait of a pack's strip: at most miniPortraitValueCount values, largest magnitude 1.
struct MiniPortrait
{
    std::vector<float> values;
    bool stepped = false; // the source had at most 96 steps: every step kept, drawn as steps
};

inline constexpr int miniPortraitValueCount = 96;
inline constexpr int stripCapacity = 14;

// Portraits flatter than this are not shown in a strip: normalising them would magnify noise.
inline constexpr float stripPeakFloor = 0.0001f;

// A portrait's values are scaled by at least this peak, so a nearly flat one stays nearly flat.
inline constexpr float portraitPeakFloor = 0.04f;

// Share of the area's height that the largest value reaches from the centre line.
inline constexpr float portraitSwing = 0.42f;

// The staircase of `portrait` across `area`: step i spans a 1/n of the width at
// centre - (v / peak) * swing * height, positive values above the centre line. Empty for an
// empty portrait.
juce::Path portraitPath(juce::Rectangle<float> area, const std::vector<float>& portrait);

// Lines join with round corners as drawn, unless their steps are narrower than this on the
// device (physical pixels): then the corners join mitred, which looks the same at that density
// and costs JUCE's stroker a tenth.
inline constexpr float roundJoinStepPixels = 2.0f;
juce::PathStrokeType::JointStyle portraitJointStyle(float stepWidthDevicePixels) noexcept;

// The centre line's row: the area's vertical centre rounded to a whole pixel.
int portraitCentreRow(juce::Rectangle<float> area) noexcept;

// The centre line in the outline colour; then, for a valid preview with a portrait, its
// staircase in the intensity colour at alpha 0.88, `thickness` wide, round ends (joints: see
// portraitJointStyle).
void paintPortrait(juce::Graphics& g, juce::Rectangle<float> area, const PresetPreview& preview,
                   float thickness);

// Appends a normalised copy of `portrait` to the strip, unless it has fewer than 2 values, its
// peak is below stripPeakFloor or the strip is full. At most 96 values: nearest samples of the
// step centres.
void addPortraitToStrip(std::vector<MiniPortrait>& strip, const std::vector<float>& portrait);

// The strip box's inner plotting area: inset by 9 % of the width and 18 % of the height, at
// least 3 px each way.
juce::Rectangle<float> stripInnerArea(juce::Rectangle<float> area) noexcept;

// One entry's line inside the inner area: values of magnitude 1 reach its edges. A stepped
// entry is a staircase; any other a polyline through the step centres, held flat to both edges.
juce::Path stripEntryPath(juce::Rectangle<float> inner, const MiniPortrait& entry);

// Line width of an entry: the first entry (the pack's lead preset) is drawn bolder, and boxes
// taller than 36 px get wider lines.
float stripLineWidth(float boxHeight, bool isFirstEntry) noexcept;

// The strip in a rounded box of the pack colour (its alpha ignored): gradient fill, outline,
// centre line, then the entries from last to first so the first ends on top. `active` (toggled
// or hovered) draws everything stronger.
void paintPortraitStrip(const std::vector<MiniPortrait>& strip, juce::Graphics& g,
                        juce::Rectangle<float> area, juce::Colour colour, bool active);
} // namespace quill
