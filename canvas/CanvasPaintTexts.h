#pragma once

// The words and small choices of the canvas's painting: the header line, the interaction hint
// under the toolbar, the rush-room readout, the TEMPO and AUDIO lane text, the legend's step
// text, the coloured runs of the limit status, the grid's labels and thinning. Pure functions of
// their inputs, so that tables test what paint shows; paint only draws what they choose.

#include "canvas/CanvasRecords.h"
#include "processor/ParameterTable.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quill
{
// A piece of text in its colour.
struct ColouredText
{
    juce::String text;
    juce::Colour colour;
};

// The width of a text on one line in a font (no wrapping, no ellipsis): the sum of its glyphs'
// advances, which JUCE 7 gives through the font (it has no string-width query on a glyph
// arrangement). Every width the painting compares goes through here.
float textWidth(const juce::Font& font, const juce::String& text);

// The first candidate whose one-line width in the font is at most `width`; else the last one.
juce::String fitFirstText(const juce::StringArray& candidates, const juce::Font& font, float width);

// A tempo with one decimal: "132.5 BPM".
juce::String bpmText(double bpm);
// A number of the BPM axis: six significant digits, no trailing zeros ("120", "133.333", "60.5").
juce::String axisNumber(double bpm);

// "zoom 2.0x" while part of the cycle is shown (visibleFraction < 1), else empty.
juce::String zoomText(double visibleFraction);
// The header line as it fits `width` in the font, made of whole items: the grid's name ("no grid"
// in FREE; not where the canvas shows its own Grid choice) followed by the zoom (not where the
// owner shows it, zoomShownOutside), two spaces apart. When both do not fit the grid's name is
// dropped first, then the zoom; an item is never cut short.
juce::String fitHeaderText(const juce::String& gridName, int drawMode, double visibleFraction,
                           bool gridChoiceShown, bool zoomShownOutside, const juce::Font& font,
                           float width);

// What the interaction hint depends on.
struct InteractionState
{
    bool selecting = false;
    int blockDragKind = 0; // a BlockHandle, 0 none
    int blockPullSide = 0;
    bool validBlock = false;
    bool allSelected = false;
    bool strokeActive = false;
    int pen = freehandPencil;
    bool penStrokeRemembered = false;
    int drawMode = stepsMode;
    double visibleFraction = 1.0;

    bool operator==(const InteractionState&) const = default;
};

// The hint's candidates, longest first; fitFirstText picks the one that fits (a single
// candidate where nothing is dropped).
juce::StringArray interactionHintCandidates(const InteractionState& state);

// What the rush-room readout is made of.
struct RushRoomReadoutInputs
{
    double needMs = 0.0;      // how far ahead of the beat the motion runs
    double bufferMs = 0.0;    // how far behind it falls
    double roomMs = 0.0;      // the rush room set
    double clipPercent = 0.0; // share of the cycle held back on either side, 0..100
    int maxMs = static_cast<int>(parameterRow(paramIds::rushRoom).highest); // the end of its range
    bool autoOn = false;
    bool editOrRefitRunning = false; // a stroke, a block drag or a pending fit
    bool editRunning = false;        // a stroke or a block drag

    bool operator==(const RushRoomReadoutInputs&) const = default;
};

struct RushRoomReadout
{
    juce::String text;
    juce::Colour colour;
    bool alert = false; // drawn on the red alert box
};

RushRoomReadout rushRoomReadout(const RushRoomReadoutInputs& in);

// The text under the TEMPO and AUDIO lanes: how far the heard audio is from the tempo, or how to
// see it before anything plays.
ColouredText laneText(const CyclePositions& positions);

// "step 3/16" for a step (0-based) of stepCount, or "1 cycle" for none (-1).
juce::String legendStepText(int step, int stepCount);

// The limit status cut into its runs: every "RUSH" in the RUSH colour, every "DRAG" in the DRAG
// colour, everything between in amber.
std::vector<ColouredText> limitStatusRuns(const juce::String& status);

// The label of a bar or beat mark: beats "1", "2", ... in a cycle of a bar or less; bars "1",
// "2" and beats "1.2", "1.3" in longer ones.
juce::String gridLabel(const GridMark& mark, bool multiBar);

// Every how many grid steps a step line is drawn, so that drawn lines lie at least 6 px apart: 1,
// or the smallest power of two that spaces them so, counting whole groups of steps (at the step
// count or beyond it, no step line is drawn). Bar and beat lines are never thinned.
int gridStepThinning(int stepCount, float plotWidth, double visibleFraction);

// The cycle's length in bars for the raw "cycle" choice value.
double cycleLengthBars(float rawCycleChoice);
} // namespace quill
