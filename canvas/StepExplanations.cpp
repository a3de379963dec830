/*
 * Finds out why a drawn step plays differently from how it was drawn, and puts that into words.
 * buildStepExplanation first resolves the step under the pointer into an ExplainedStep, then sets
 * its three tempos, then lets one function per cause test the inputs and append to e.reasons. The
 * chips, notes and headline come last because they depend on the whole list. The order of the
 * calls is also the order of the sentences, and the card drops the last ones first when it is
 * short of height. The MORPH hint is worded and placed separately, but takes the finished
 * explanation to keep off its anchor dot. Nothing is kept between calls.
 */
#include "canvas/StepExplanations.h"

#include "engine/MotionModel.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quill
{
namespace
{
// Rate differences are multiplied by the tempo before they meet this threshold; at 120 BPM it
// stands for a rate difference of about 0.0004.
constexpr double audibleBpm = 0.05; // two rates differ audibly from this many BPM apart
// Read from the parameter table, so the advice in rushRoomSentence follows the parameter's range.
constexpr int rushRoomMostMs = static_cast<int>(parameterRow(paramIds::rushRoom).highest);
constexpr juce::uint32 edgeNoteMs = 1500;
constexpr float hintHeight = 16.0f;
constexpr float anchorDotSize = 15.0f;

juce::String percent(double fraction)
{
    return juce::String(juce::roundToInt(fraction * 100.0));
}

// How much of its depth a step plays: "plays at tempo", or "plays at 60 % of its depth".
juce::String depthText(const StepSimulation& s)
{
    // A target of 1.25 played at 1.15 gives 0.15 * 100 / 0.25 = 60 %. A target at tempo has no
    // depth to divide by and keeps 100. A step pushed to the other side of tempo gives a negative
    // share, which is clamped to 0 and reads as playing at tempo.
    int p = 100;
    if (std::abs(s.targetRate - 1.0) > drawnAbove)
        p = std::clamp(juce::roundToInt((s.playedRate - 1.0) * 100.0 / (s.targetRate - 1.0)), 0,
                       100);
    return p == 0 ? juce::String("plays at tempo")
                  : "plays at " + juce::String(p) + " % of its depth";
}

// depth is the phrase from depthText, which starts with its verb and has no full stop, so it can
// be spliced into the middle of either sentence.
juce::String rushRoomSentence(bool rush, int rushRoomMs, const juce::String& depth)
{
    const juce::String room = "Rush room (" + juce::String(rushRoomMs) + " ms)";
    // At the top of the range, raising Rush room is no longer possible, so the advice turns to
    // changing the drawing.
    const bool atMost = rushRoomMs >= rushRoomMostMs;
    if (rush)
        return room +
               " is as far ahead of tempo as the audio can run, and this RUSH would take it "
               "further, so it " +
               depth + ". " +
               (atMost ? "Rush room is at its most: draw some DRAG before this RUSH, or draw it "
                         "shorter, to reach it."
                       : "Raise Rush room to reach it.");
    return "The RUSH before it ran into " + room +
           ": the audio could only get that far ahead, so this DRAG pays back only what was run, "
           "and " +
           depth + ". " +
           (atMost ? "Rush room is at its most: draw some DRAG before that RUSH, or draw the "
                     "RUSH shorter, to hear it as drawn."
                   : "Raise Rush room to hear it as drawn.");
}

// kind doesn't affect the wording; stepCardChipText picks the chip's colour by it.
void addReason(StepExplanation& e, const juce::String& chip, const juce::String& sentence,
               int kind = 0)
{
    e.reasons.push_back({chip, sentence, kind});
}

// Whether the inputs hold a drawing to explain: steps, rates and a simulation, not all flat.
bool canExplain(const StepExplanationInputs& in)
{
    // The functions after this index the three arrays and divide by the step count without further
    // checks, so they rely on this test having passed.
    const int n = in.stepCount;
    if (n <= 0 || n > drawingCellCount || in.stepValues == nullptr || in.rates == nullptr ||
        in.simulation == nullptr)
        return false;
    return std::any_of(in.stepValues, in.stepValues + n,
                       [](double v) { return std::abs(v) > drawnAbove; });
}

// The step under the pointer, as its reasons are worded.
struct ExplainedStep
{
    int index = 0;
    double value = 0.0; // its drawn height, -1..1
    bool drawn = false; // drawn away from tempo
    const StepSimulation* simulation = nullptr;
    double tempoBpm = 120.0;
    double amount = 1.0; // MORPH, 0..1
    bool morphLimited = false;
    juce::String morphChip;
    bool rush = true; // the side explained
    juce::String sideWord;
    juce::String otherWord;
};

ExplainedStep stepUnderPointer(const StepExplanationInputs& in)
{
    ExplainedStep s;
    const int n = in.stepCount;
    // Position 0.5 of 16 steps is step 8; position 1.0 would be step 16 and is held to 15.
    s.index = std::clamp(static_cast<int>(in.pointerPosition * n), 0, n - 1);
    s.value = in.stepValues[s.index];
    s.drawn = std::abs(s.value) > drawnAbove;
    // Borrowed from the caller's array, so an ExplainedStep must not outlive the inputs it was
    // made from.
    s.simulation = &in.simulation[s.index];
    // The audibility tests multiply by the tempo; a tempo of 0 would make every difference look
    // inaudible.
    s.tempoBpm = std::max(in.tempoBpm, 1.0);
    s.amount = std::clamp(static_cast<double>(in.amount), 0.0, 1.0);
    // The same limit as in morphRangeHintText, so the card and the hint agree on when MORPH holds
    // a step back.
    s.morphLimited = s.amount < 0.999;
    s.morphChip = "MORPH " + percent(s.amount) + " %";
    // An undrawn step is explained on the side of the zero line the pointer is on.
    s.rush = s.drawn ? s.value > 0.0 : in.pointer.y < in.plot.getCentreY();
    s.sideWord = s.rush ? "RUSH" : "DRAG";
    s.otherWord = s.rush ? "DRAG" : "RUSH";
    return s;
}

// Where the step sits and its three tempos: as drawn, the furthest MORPH lets it reach, as played.
void placeStep(StepExplanation& e, const StepExplanationInputs& in, const ExplainedStep& s)
{
    const double tempo = s.tempoBpm;
    const double slow = in.slowLimitBpm;
    const double fast = in.fastLimitBpm;
    const double v = s.value;
    e.valid = true;
    e.step = s.index;
    e.side = s.rush ? 1 : -1;
    // The two sides are scaled separately, as the limits may lie at unequal distances from the
    // tempo. With 120 BPM and limits of 90 and 150, a height of 0.5 is 135 BPM and -0.5 is 105.
    e.drawnBpm = v >= 0.0 ? tempo + v * (fast - tempo) : tempo + v * (tempo - slow);
    e.playedBpm = tempo * s.simulation->playedRate;
    // The dot takes the pointer's x and the step's drawn height, so it slides along the step as
    // the pointer moves.
    e.anchorX = in.pointer.x;
    e.anchorY = in.plot.getCentreY() - in.plot.getHeight() / 2.0f * static_cast<float>(v);
    // With the same limits, MORPH at 0.8 reaches 144 BPM on the RUSH side and 96 on the DRAG side.
    e.reachBpm = s.rush ? tempo + (fast - tempo) * s.amount : tempo - (tempo - slow) * s.amount;
    e.reachLabel =
        s.morphLimited ? s.morphChip : juce::String(s.rush ? "RUSH limit" : "DRAG limit");
}

// Jump reshapes the steps around their average.
void addJumpReason(StepExplanation& e, const StepExplanationInputs& in, const ExplainedStep& s)
{
    if (!s.drawn)
        return;
    // applyJump changes the array in place and the inputs are read-only, so it works on a copy. It
    // needs the whole drawing, because one step's result depends on the average of all.
    std::vector<double> jumped(in.stepValues, in.stepValues + in.stepCount);
    applyJump(jumped.data(), in.stepCount, in.jump);
    // Only this step's own change counts: a step that Jump leaves where it was gets no reason,
    // even when its neighbours move.
    const bool reshaped =
        std::abs(jumped[static_cast<std::size_t>(s.index)] - s.value) > drawnAbove;
    if (!reshaped)
        return;
    const auto j = percent(in.jump);
    addReason(e, "Jump " + j + " %",
              "Jump (" + j +
                  " %) reshapes your steps around their average before they play; at 50 % they "
                  "play as drawn.");
}

// Auto-balance plays the side that is over smaller.
void addAutoBalanceReason(StepExplanation& e, const StepExplanationInputs& in,
                          const ExplainedStep& s)
{
    // Only the factor of the step's own side matters. A factor of 0.995 is too slight to mention,
    // 0.98 is named.
    const bool smaller = (s.value > 0.0 ? in.rushScale : in.dragScale) < 0.99;
    if (!s.drawn || !smaller)
        return;
    // An imbalance of 0.004 would round to 0 and the text would speak of a step played 0 %
    // smaller, so the least shown is 1.
    const juce::String a(std::max(1, juce::roundToInt(std::abs(in.imbalance) * 100.0)));
    const juce::String back = s.rush ? " can only bring the audio back that far by the downbeat."
                                     : " can only catch the audio up that far by the downbeat.";
    // The minus sign is not an ASCII character, so the literal has to go through fromUTF8.
    addReason(e, juce::String::fromUTF8("AUTO \u2212") + a + "%",
              "Auto-balance plays your " + s.sideWord + " " + a + " % smaller: your " +
                  s.otherWord + back + " Draw more " + s.otherWord + ", or less " + s.sideWord +
                  ", to reach it.",
              1);
}

// MORPH scales every step's distance from tempo.
void addMorphReason(StepExplanation& e, const ExplainedStep& s)
{
    // A step left at tempo has no distance for MORPH to scale.
    if (!s.drawn || !s.morphLimited)
        return;
    const auto pct = percent(s.amount);
    addReason(e, s.morphChip,
              "MORPH is at " + pct + " %: every step plays " + pct +
                  " % of its distance from tempo. Scroll the MORPH bar up to reach further.");
}

// Slew glides into the step.
void addSlewReason(StepExplanation& e, const StepExplanationInputs& in, const ExplainedStep& s)
{
    // rates are offsets from tempo with MORPH already in them, so 1 + rate is the step's aim
    // without a glide. At 120 BPM a rate of 0.25 with a simulated target of 1.249 differs by 0.12
    // BPM and counts. There is no test for a drawn step here, because a step at tempo can be
    // glided into as well.
    const bool glides =
        std::abs(s.simulation->targetRate - (1.0 + in.rates[s.index])) * s.tempoBpm >= audibleBpm;
    if (!glides)
        return;
    const juce::String ms(juce::roundToInt(in.slewMs));
    addReason(e, "Slew " + ms + " ms",
              "Slew (" + ms +
                  " ms) glides into every step instead of jumping to it, so a step's edges play "
                  "softer. Lower Slew for sharper steps.");
}

// The engine's limits, when they audibly change what the step aims at.
void addLimitReasons(StepExplanation& e, const StepExplanationInputs& in, const ExplainedStep& s)
{
    const auto& sim = *s.simulation;
    // This compares the simulation's own target with what it played, so changes made by Jump,
    // MORPH or Slew before the target was set don't count as an engine limit. It also keeps a
    // limit flag with no audible effect from giving a reason.
    const bool limited = std::abs(sim.playedRate - sim.targetRate) * s.tempoBpm >= audibleBpm;
    if (!limited)
        return;
    const bool rush = s.rush;
    const auto depth = depthText(sim);
    // The four flags are tested independently, so one step can collect several reasons. This one
    // has two wordings, since the same flag means top speed for a RUSH and lack of time for a
    // DRAG.
    if (sim.catchUpLimited)
    {
        if (rush)
            addReason(e, "top speed",
                      "The audio can't be played any faster than 1000 BPM, the top of the field.");
        else
            addReason(e, "no time to catch up",
                      "It can't fall any further behind: even at full speed the audio couldn't "
                      "catch up by the downbeat. Move this DRAG earlier, or draw more RUSH after "
                      "it.");
    }
    if (sim.rushWindowLimited)
        addReason(e, "Rush room", rushRoomSentence(rush, in.rushRoomMs, depth));
    // otherWord names the side that has to undo this step's lead or lag before the downbeat.
    if (sim.aheadRecoveryLimited)
        addReason(e, "landing the downbeat",
                  "It plays closer to tempo so the " + s.otherWord +
                      " after it still has time to " +
                      (rush ? "bring the audio back" : "catch the audio up") + " by the downbeat.");
    if (sim.dragWindowLimited)
        addReason(e, "buffer",
                  rush ? "The DRAG before it left the audio as far behind as QUILLSTREAM's buffer "
                         "holds, so this RUSH catches up only what was dragged, and " +
                             depth + "."
                       : "The audio can't fall any further behind than QUILLSTREAM's buffer "
                         "holds, so this DRAG " +
                             depth + ".");
}

// The wheel just tried to scale the run under the pointer, which holds this step, beyond the edge
// of the field.
bool isWheelAtEdge(const StepExplanationInputs& in, int index)
{
    // A negative firstStep means there is no run. The time difference is unsigned and stays right
    // when the millisecond counter wraps: a hint at 4294967000 seen at 200 is 496 ms old. The span
    // is half-open, so a run of steps 4 to 7 out of 16 takes positions from 0.25 up to but not
    // including 0.5, and the next run's hint is not mistaken for this one's.
    const auto& run = in.run;
    const int n = in.stepCount;
    return run.firstStep >= 0 && run.firstStep <= index && index <= run.lastStep &&
           in.wheelHintTime != 0 && in.nowMs - in.wheelHintTime < edgeNoteMs &&
           in.wheelHintSide == run.side &&
           static_cast<double>(run.firstStep) / n <= in.wheelHintPosition &&
           in.wheelHintPosition < static_cast<double>(run.lastStep + 1) / n;
}

// The chips, the notes under the rows and the headline, from the reasons found.
void finishExplanation(StepExplanation& e, const StepExplanationInputs& in, const ExplainedStep& s)
{
    juce::StringArray chips;
    for (const auto& reason : e.reasons)
        chips.add(reason.chip);
    e.reasonChips = chips.joinIntoString(" + ");
    // A step left at tempo is not called "as drawn", even when nothing changes it.
    e.playsAsDrawn = e.reasons.empty() && s.drawn;

    e.notReached = in.reachStatus == 2;
    if (e.notReached)
        e.notReachedText = "Not reached: this part of your drawing doesn't play.";
    // Set even when the step is not reached; explanationFooter then prefers the not-reached
    // sentence.
    if (isWheelAtEdge(in, s.index))
        e.edgeNote = "at the edge of the field";

    // The edge note alone brings no headline. A step that is not reached gets one even without
    // reasons, and stepCardReasonText then supplies a sentence of its own.
    e.explained = !e.reasons.empty() || e.notReached;
    if (e.explained)
        e.headline = "Why this step doesn't play as drawn";
}
} // namespace

StepExplanation buildStepExplanation(const StepExplanationInputs& in)
{
    StepExplanation e;
    // placeStep is what marks an explanation valid, so leaving before it makes layoutStepCard
    // return a card that is not shown.
    if (!canExplain(in)) // a flat drawing is not explained
        return e;
    const auto step = stepUnderPointer(in);
    placeStep(e, in, step);
    // The reasons, in the order in which they act on the step.
    addJumpReason(e, in, step);
    addAutoBalanceReason(e, in, step);
    addMorphReason(e, step);
    addSlewReason(e, in, step);
    addLimitReasons(e, in, step);
    finishExplanation(e, in, step);
    return e;
}

juce::String explanationFooter(const StepExplanation& explanation)
{
    return explanation.notReachedText.isNotEmpty() ? explanation.notReachedText
                                                   : explanation.edgeNote;
}

juce::String morphRangeHintText(float amount, bool pointerOnPlot, bool oneSidedHintShown)
{
    // std::clamp lets NaN through, so an amount that is not finite is taken as 0 first.
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    if (a >= 0.999f || !pointerOnPlot || oneSidedHintShown)
        return {};
    return "scroll the MORPH bar to extend your effective range (" + percent(a) + " %)";
}

MorphHintPlacement placeMorphHint(const juce::String& hint, float amount,
                                  juce::Rectangle<float> plot, juce::Point<float> pointer,
                                  const StepExplanation& explanation,
                                  const std::function<float(const juce::String&)>& textWidth)
{
    MorphHintPlacement placed;
    // The bounds stay empty, and layoutStepCard skips empty hints.
    if (hint.isEmpty())
        return placed;
    placed.text = hint;

    // The lit MORPH band around the zero line, and the room beyond it on the pointer's side.
    const float a = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    const float middle = plot.getY() + plot.getHeight() / 2.0f;
    // In a plot from 0 to 200 with MORPH at 0.8, the band runs from 20 to 180 and leaves 20 px on
    // each side.
    const float half = plot.getHeight() / 2.0f * a;
    const float bandTop = middle - half;
    const float bandBottom = middle + half;
    const bool rushSide = pointer.y < middle;
    const float space =
        std::max(rushSide ? bandTop - plot.getY() : plot.getBottom() - bandBottom, 0.0f);
    // The top edge of the free strip on the pointer's side, from which half of space leads to its
    // middle.
    const float anchor = rushSide ? plot.getY() : bandBottom;

    const float widest = plot.getWidth() - 4.0f;
    float width = textWidth(placed.text) + 16.0f;
    // The short form is tried once. If it is too wide as well, the box is cut to the plot's width
    // less its margins.
    if (width > widest)
    {
        placed.text = "scroll the MORPH bar to reach further (" + percent(a) + " %)";
        width = textWidth(placed.text) + 16.0f;
    }
    width = std::min(width, widest);

    // 20 px hold the 16 px hint with 2 px above and below. In a narrower strip it moves inside the
    // band, 11 px from the edge: at MORPH 0.9 in the same plot the strip is 10 px, the centre 21
    // and the hint's top 13.
    const float centreY =
        space >= 20.0f ? anchor + space / 2.0f : (rushSide ? bandTop + 11.0f : bandBottom - 11.0f);
    float y = centreY - hintHeight / 2.0f;
    // The width was capped above, so the left and right bounds can't cross and the order of the
    // two tests doesn't matter.
    float x = pointer.x - width / 2.0f;
    if (x < plot.getX() + 2.0f)
        x = plot.getX() + 2.0f;
    else if (x > plot.getRight() - width - 2.0f)
        x = plot.getRight() - width - 2.0f;

    // Clear of the explained step's anchor dot.
    if (explanation.valid && width > 0.0f)
    {
        const float mx = explanation.anchorX - anchorDotSize / 2.0f;
        const float my = explanation.anchorY - anchorDotSize / 2.0f;
        // Strict comparisons: a hint that just touches the dot's square stays where it is.
        if (x + width > mx && y + hintHeight > my && x < mx + anchorDotSize &&
            y < my + anchorDotSize)
        {
            // Above the dot first, below it when that would leave the plot. A dot centred at y 12
            // in a plot from 0 starts at 4.5, so the hint would go to -11.5 and is put at 19.5
            // instead.
            y = my - hintHeight;
            if (y < plot.getY() + 2.0f)
                y = my + anchorDotSize;
        }
    }

    // Last, so that staying inside the plot wins over clearing the dot. On a plot too low for the
    // hint the outer max keeps the top edge in.
    y = std::max(plot.getY() + 2.0f, std::min(y, plot.getBottom() - hintHeight - 2.0f));
    placed.bounds = {x, y, width, hintHeight};
    return placed;
}
} // namespace quill
