/*
 * Turns plain state into the words and colours that the canvas shows, and works out two values for
 * the grid and the cycle. The functions keep no state and draw nothing, so equal input gives equal
 * text. Where space is short, candidates are listed from most to least wanted and measured in the
 * caller's font. The readouts test their cases in order of importance and return at the first that
 * holds, so moving a test changes which message wins.
 */
#include "canvas/CanvasPaintTexts.h"

#include "engine/MotionModel.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr float leastStepLineGap = 6.0f; // px between drawn grid-step lines
constexpr int inTimeBelowMs = 1;
} // namespace

float textWidth(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text);
}

// The last candidate is returned even when it is too wide, so the shortest belongs at the end. An
// empty list gives an empty text.
juce::String fitFirstText(const juce::StringArray& candidates, const juce::Font& font, float width)
{
    for (const auto& candidate : candidates)
        if (textWidth(font, candidate) <= width)
            return candidate;
    return candidates.isEmpty() ? juce::String() : candidates[candidates.size() - 1];
}

juce::String bpmText(double bpm)
{
    return juce::String(bpm, 1) + " BPM";
}

juce::String axisNumber(double bpm)
{
    return juce::String(bpm, 0);
}

juce::String zoomText(double visibleFraction)
{
    // Written as negations so that NaN also gives no text, and 0 is turned away before the
    // division. A fraction of 0.25 reads "zoom 4.0x".
    if (!(visibleFraction < 1.0) || !(visibleFraction > 0.0))
        return {};
    return "zoom " + juce::String(1.0 / visibleFraction, 1) + "x";
}

juce::String fitHeaderText(const juce::String& gridName, int drawMode, double visibleFraction,
                           bool gridChoiceShown, bool zoomShownOutside, const juce::Font& font,
                           float width)
{
    const auto zoom = zoomShownOutside ? juce::String() : zoomText(visibleFraction);
    const auto grid = gridChoiceShown        ? juce::String()
                      : drawMode == freeMode ? juce::String("no grid")
                                             : gridName;
    // Most wanted first: both, then the zoom (the grid is named in the Grid choice beside every
    // canvas), then the grid's name.
    juce::StringArray candidates;
    if (grid.isNotEmpty() && zoom.isNotEmpty())
        candidates.add(grid + "  " + zoom);
    candidates.add(zoom);
    candidates.add(grid);
    // An empty text has no width and would win at once, so it is passed over. Unlike fitFirstText,
    // this gives nothing when no candidate fits.
    for (const auto& candidate : candidates)
        if (candidate.isNotEmpty() && textWidth(font, candidate) <= width)
            return candidate;
    return {};
}

// A gesture in progress comes before a block at rest, and the pen's own hint comes last, when
// nothing else is going on.
juce::StringArray interactionHintCandidates(const InteractionState& s)
{
    if (s.selecting)
        return {"let go to select this stretch of time"};
    if (s.blockDragKind == moveHandle)
        return {s.blockPullSide != 0 ? "pulling: the rest of that side gives way / Esc cancels"
                                     : "moving the block / Esc cancels"};
    if (s.blockDragKind == topEdge || s.blockDragKind == bottomEdge)
        return {"stretching its height / Esc cancels"};
    if (s.blockDragKind == leftEdge || s.blockDragKind == rightEdge)
        return {"stretching it in time / Esc cancels"};
    if (s.validBlock)
    {
        const juce::String all = s.allSelected ? "whole drawing selected / " : "";
        return {all + "arrow moves / edges stretch / Up-Down nudge / Del deletes / Esc lets go",
                all + "arrow moves / edges stretch / Del deletes / Esc lets go",
                "arrow moves / edges stretch / Del deletes / Esc lets go"};
    }
    if (s.strokeActive)
        return {"Esc cancels this stroke"};

    const char* const penNames[] = {"pencil", "line", "arc", "S curve"};
    // A pen value outside the shaped range is named as the pencil, which also keeps the index
    // inside penNames. The names must stay in the order of the pen values.
    const bool shaped = s.pen >= straightPen && s.pen <= sPen;
    const juce::String pen =
        juce::String(penNames[shaped ? s.pen : freehandPencil]) +
        (shaped && s.penStrokeRemembered ? " / click to repeat / Shift: " : " / Shift: ") +
        (s.drawMode == freeMode ? "steps" : "free");
    const juce::String wheel = s.visibleFraction < 1.0 ? "Shift-wheel: scroll" : "Ctrl-wheel: zoom";
    return {pen + " / Ctrl-drag: select / Ctrl+A: all / " + wheel,
            pen + " / Ctrl-drag: select / " + wheel};
}

// Clipping outranks missing room, which outranks the plain figures. The flag at the end of each
// result is true together with the alert colour and false otherwise.
RushRoomReadout rushRoomReadout(const RushRoomReadoutInputs& in)
{
    const auto ms = [](double value) { return juce::String(juce::roundToInt(value)); };
    const juce::String buffer = " / buffer " + ms(in.bufferMs) + " ms";

    if (in.clipPercent > 1.0)
        return {"envelope clips " + ms(in.clipPercent) + "% of the cycle", palette::alert, true};

    // Up to 1 ms short is let pass: a need of 20.8 in a room of 20 reads "headroom 21 / 20 ms".
    if (in.needMs > in.roomMs + 1.0)
    {
        const bool beyondRange = in.needMs > in.maxMs;
        // Rounded up, so that the room named is enough: a need of 23.2 asks for 24 ms.
        juce::String text =
            "needs " + juce::String(static_cast<int>(std::ceil(in.needMs))) + " ms Rush room";
        if (beyondRange)
            text << "; max is " << in.maxMs << " ms";
        // AUTO is going to set it: a note, not a warning.
        if (in.autoOn && in.editOrRefitRunning && !beyondRange)
            return {in.editRunning ? text + ", set when you let go" : text, palette::amber, false};
        return {text, palette::alert, true};
    }

    if (in.needMs < 1.0)
        return {"no headroom needed" + buffer, palette::textDim, false};
    return {"headroom " + ms(in.needMs) + " / " + ms(in.roomMs) + " ms" + buffer, palette::textDim,
            false};
}

ColouredText laneText(const CyclePositions& positions)
{
    if (!positions.valid)
        return {"play to see it: AUDIO falls behind TEMPO or runs ahead of it, and meets it at "
                "every cycle's end",
                palette::textDim};
    // The test is on the rounded value, so 0.4 ms counts as in time and the text cannot say "0 ms
    // behind".
    const int ms = juce::roundToInt(std::abs(positions.offsetMs));
    if (ms < inTimeBelowMs)
        return {"audio in time with tempo", palette::textDim};
    return {"audio " + juce::String(ms) + " ms " + (positions.offsetMs > 0.0 ? "behind" : "ahead"),
            palette::canvasOrange};
}

juce::String legendStepText(int step, int stepCount)
{
    // Steps count from 0 but are shown from 1: step 3 of 16 reads "step 4/16". A negative step
    // stands for the whole cycle.
    if (step < 0)
        return "1 cycle";
    return "step " + juce::String(step + 1) + "/" + juce::String(stepCount);
}

std::vector<ColouredText> limitStatusRuns(const juce::String& status)
{
    std::vector<ColouredText> runs;
    const auto add = [&runs](const juce::String& text, juce::Colour colour)
    {
        if (text.isNotEmpty())
            runs.push_back({text, colour});
    };

    // Cuts the status at each RUSH or DRAG, whichever comes next. "RUSH 2, DRAG 3" becomes RUSH, "
    // 2, ", DRAG and " 3", with the side words in their own colours and the rest amber. Joined
    // again, the runs give the status unchanged. Both words have four letters, which is the step
    // used here.
    int from = 0;
    for (;;)
    {
        const int rush = status.indexOf(from, "RUSH");
        const int drag = status.indexOf(from, "DRAG");
        if (rush < 0 && drag < 0)
            break;
        const bool rushFirst = drag < 0 || (rush >= 0 && rush < drag);
        const int at = rushFirst ? rush : drag;
        add(status.substring(from, at), palette::amber);
        add(status.substring(at, at + 4), rushFirst ? palette::rush : palette::drag);
        from = at + 4;
    }
    add(status.substring(from), palette::amber);
    return runs;
}

// Beat 2 of bar 3 reads "2" in a single-bar view and "3.2" otherwise, where a mark of kind 2 gives
// the bar alone.
juce::String gridLabel(const GridMark& mark, bool multiBar)
{
    if (!multiBar)
        return juce::String(mark.beat);
    if (mark.kind == 2)
        return juce::String(mark.bar);
    return juce::String(mark.bar) + "." + juce::String(mark.beat);
}

// Returns n so that drawing each nth line leaves enough space, doubling it from 1. On 300 px, 64
// steps lie 4.7 px apart, so 2 is returned for a gap of 9.4 px; with half the cycle in view they
// already lie 9.4 px apart and 1 is enough.
int gridStepThinning(int stepCount, float plotWidth, double visibleFraction)
{
    const int steps = std::max(stepCount, 1);
    // Halving can bring the count to 0, as 3 steps divided by 4 do; the endless gap then ends the
    // loop.
    const auto gap = [&](int shown)
    { return shown > 0 ? plotWidth / (shown * visibleFraction) : HUGE_VAL; };

    int every = 1;
    if (gap(steps) >= leastStepLineGap)
        return every;
    while (every < steps)
    {
        every *= 2;
        if (gap(steps / every) >= leastStepLineGap)
            break;
    }
    return every;
}

double cycleLengthBars(float rawCycleChoice)
{
    // The value is limited before the cast, since casting a float beyond int's range is undefined,
    // and NaN or infinity picks the first choice. Fractions are dropped, so 2.9 picks index 2.
    const int index = std::isfinite(rawCycleChoice)
                          ? static_cast<int>(std::clamp(rawCycleChoice, 0.0f,
                                                        static_cast<float>(cycleChoiceCount - 1)))
                          : 0;
    return cycleBars[index];
}
} // namespace quill
