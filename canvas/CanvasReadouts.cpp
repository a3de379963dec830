/*
 * Draws the texts and boxes that lie over and around the plot, straight from a PaintFrame and
 * without keeping anything between calls. paintReadouts runs the private painters in a fixed
 * order, each returning early when the frame has nothing for it, so later ones cover earlier ones.
 * Wording comes from the canvas's text functions or ready-made in the frame; the code here chooses
 * places and colours. lanesArea and legendArea tell CanvasPainter::playingChange which units to
 * redraw, so they must cover what paintLanes and paintLegend draw. paintHeader stands apart:
 * paintReadouts does not call it.
 */
#include "canvas/CanvasReadouts.h"

#include "canvas/PlotShapes.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"

#include <algorithm>
#include <cmath>

namespace quill::canvasReadouts
{
namespace
{
constexpr float boxCorner = 3.0f;
// Rows start 1 and 15 units under the plot, so a height of 13 leaves one unit between the
// rush-room readout (1 to 14) and the legend (from 15).
constexpr int readoutRowHeight = 13;

// A tick from the box's left, down to its bottom a third of the way in, up to its top right.
void drawCheckMark(juce::Graphics& g, juce::Rectangle<float> box, float thickness)
{
    juce::Path tick;
    tick.startNewSubPath(box.getX(), box.getY() + 0.55f * box.getHeight());
    tick.lineTo(box.getX() + 0.38f * box.getWidth(), box.getBottom());
    tick.lineTo(box.getRight(), box.getY());
    // The round ends reach half the thickness outside the box: a 2 px stroke needs 1 px spare
    // around it.
    g.strokePath(tick, juce::PathStrokeType(thickness, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

// A legend or card swatch: a faint body with a brighter top edge.
void drawSwatch(juce::Graphics& g, juce::Rectangle<float> swatch, juce::Colour body,
                juce::Colour edge, float edgeHeight)
{
    g.setColour(body);
    g.fillRect(swatch);
    // The edge lies over the body rather than beside it, so the translucent colours the callers
    // pass blend in the top strip.
    g.setColour(edge);
    g.fillRect(swatch.withHeight(edgeHeight));
}

// A box over the plot: the background, nearly opaque, inside a thin rounded outline.
void drawTextBox(juce::Graphics& g, juce::Rectangle<float> box, juce::Colour outline)
{
    g.setColour(palette::background.withAlpha(0.92f));
    g.fillRoundedRectangle(box, boxCorner);
    g.setColour(outline);
    // A line is stroked on both sides of its path, so the half-unit inset keeps the 1 px outline
    // inside the box.
    g.drawRoundedRectangle(box.reduced(0.5f), boxCorner, 1.0f);
}

// Sizes and texts come measured in the layout; this only walks down it. Each removeFromTop and
// removeFromLeft eats into the rectangle that the next step draws in, so the order of the steps is
// the layout, and a skipped removal would shift everything after it.
void drawStepCard(juce::Graphics& g, const StepCardLayout& card, const StepExplanation& e,
                  const juce::Font& regular, const juce::Font& semiBold)
{
    const auto c = e.side > 0 ? palette::rush : palette::drag;

    // The anchor dot on the explained step, ringed by the background.
    g.setColour(palette::background);
    // Dot and ring come before the box, so the card covers them where they overlap.
    g.fillEllipse(card.dot.expanded(1.5f));
    g.setColour(c);
    g.fillEllipse(card.dot);

    // Amber marks an explained step; otherwise the outline takes the colour of the step's side,
    // like the dot.
    drawTextBox(g, card.bounds, (e.explained ? palette::amber : c).withAlpha(0.7f));

    auto inner = card.bounds.reduced(6.0f, 3.0f);
    // One colour for each row, indexed by k below, so the count must stay that of the loop.
    const juce::Colour valueColours[] = {c.withAlpha(0.7f), palette::textPrimary.withAlpha(0.85f),
                                         c};
    for (int k = 0; k < 3; ++k)
    {
        const auto& row = card.rows[static_cast<std::size_t>(k)];
        auto line = inner.removeFromTop(stepCardRowHeight);
        // The icon column is taken from the line in every row, though the middle row draws no
        // swatch, so that the labels line up. The swatches of the first and last row use the
        // alphas and edge heights of the legend's "painted" and "plays" swatches; change them
        // together.
        const auto icon = line.removeFromLeft(10.0f);
        if (k == 0)
            drawSwatch(g, juce::Rectangle<float>(8.0f, 7.0f).withCentre(icon.getCentre()),
                       c.withAlpha(0.66f), c.withAlpha(0.95f), 1.6f);
        else if (k == 2)
            drawSwatch(g, juce::Rectangle<float>(10.0f, 7.0f).withCentre(icon.getCentre()),
                       c.withAlpha(0.28f), c.withAlpha(0.6f), 1.1f);
        line.removeFromLeft(4.0f);

        g.setFont(regular);
        g.setColour(palette::textDim);
        g.drawText(row.label, line.removeFromLeft(card.labelWidth),
                   juce::Justification::centredLeft, false);
        line.removeFromLeft(8.0f);
        g.setFont(semiBold);
        g.setColour(valueColours[k]);
        // Right-justified in a column of one width, so the ends of the three values line up.
        g.drawText(row.value, line.removeFromLeft(card.valueWidth),
                   juce::Justification::centredRight, false);

        // Skipping the rest is harmless to the rows below: the row's height has already left
        // `inner`, and `line` belongs to this row alone.
        if (!card.showDetail || row.detail.isEmpty())
            continue;
        line.removeFromLeft(8.0f);
        g.setFont(regular);
        // The middle row's detail is plain dim text. The other two show a tick before it when the
        // step plays as drawn, and the chip text in its place when not.
        if (k == 1)
        {
            g.setColour(palette::textDim);
            g.drawText(row.detail, line, juce::Justification::centredLeft, true);
        }
        else if (e.playsAsDrawn)
        {
            g.setColour(palette::balanced);
            // The tick takes 9 of the 14 units removed, which leaves 5 before the text.
            drawCheckMark(
                g,
                juce::Rectangle<float>(9.0f, 7.0f)
                    .withCentre(line.removeFromLeft(14.0f).removeFromLeft(9.0f).getCentre()),
                1.6f);
            g.drawText(row.detail, line, juce::Justification::centredLeft, true);
        }
        else
        {
            stepCardChipText(e).draw(g, line);
        }
    }

    if (card.footer.isNotEmpty())
    {
        g.setFont(regular);
        g.setColour(palette::textPrimary.withAlpha(0.8f));
        g.drawText(card.footer, inner.removeFromTop(stepCardRowHeight),
                   juce::Justification::centredLeft, true);
    }
    if (card.explained)
    {
        inner.removeFromTop(4.0f);
        // The text keeps the width given by the layout instead of filling the card's inner width.
        card.reasons.draw(
            g, inner.removeFromTop(card.reasons.getHeight()).withWidth(card.reasonsWidth));
    }
}
//==================================================================================================
// Along the top

void paintStatusLine(juce::Graphics& g, const PaintFrame& f)
{
    const auto& area = f.area();
    const juce::Rectangle<float> line(area.getX() + 6.0f, area.getY() + 25.0f,
                                      area.getWidth() - 12.0f, 14.0f);

    // A limit that caps a side has the line; else what the pointer can do now.
    if (f.limitStatus.isNotEmpty())
    {
        // An attributed string because the runs differ in colour within one line; without
        // wrapping, a long status stays on that line.
        juce::AttributedString text;
        text.setWordWrap(juce::AttributedString::none);
        text.setJustification(juce::Justification::centredLeft);
        const auto font = f.regular(11.0f);
        for (const auto& run : limitStatusRuns(f.limitStatus))
            text.append(run.text, font, run.colour);
        text.draw(g, line);
        return;
    }

    const auto font = f.regular(10.0f);
    g.setFont(font);
    g.setColour(palette::textDim);
    // The candidates are measured against the width they are drawn in. When none fits,
    // fitFirstText still returns the last one, and the ellipsis cuts it.
    g.drawText(
        fitFirstText(interactionHintCandidates(f.interaction), font, area.getWidth() - 12.0f),
        juce::Rectangle<int>(static_cast<int>(line.getX()), static_cast<int>(line.getY()),
                             static_cast<int>(line.getWidth()), 14),
        juce::Justification::centredLeft, true);
}

//==================================================================================================
// Beside and over the plot

void paintMorphReadout(juce::Graphics& g, const PaintFrame& f)
{
    const auto& plot = f.plot();
    const int pct = juce::roundToInt(f.amount * 100.0f);
    const bool active = f.morphBarActive;
    g.setFont(f.regular(10.0f));
    g.setColour(active ? palette::textPrimary : palette::textDim);
    // The figure is centred between the plot's right edge and the panel's, level with the space
    // just under the plot.
    g.drawText(juce::String(pct) + "%",
               juce::Rectangle<float>(plot.getRight() + 1.0f, plot.getBottom() + 2.0f,
                                      f.area().getRight() - 1.0f - plot.getRight(), 11.0f),
               juce::Justification::centred, false);
    if (!active)
        return;

    // While the bar is in use, the amount beside the edge of its reach.
    const float boxHeight = 16.0f;
    // The box sits 3 units above the amount's height and is held 2 units inside the plot. With a
    // plot from 50 to 250 and the amount at 60, 60 - 16 - 3 = 41 would stick out, so the box goes
    // to 52. The outer max lets the top limit win in a plot too low for both.
    const float y = std::max(plot.getY() + 2.0f, std::min(f.y(f.amount) - boxHeight - 3.0f,
                                                          plot.getBottom() - boxHeight - 2.0f));
    const juce::Rectangle<float> box(plot.getRight() - 4.0f - 76.0f, y, 76.0f, boxHeight);
    drawTextBox(g, box, palette::textPrimary.withAlpha(0.55f));
    g.setColour(palette::textPrimary);
    g.setFont(f.regular(11.0f));
    g.drawText("MORPH " + juce::String(pct) + " %", box, juce::Justification::centred, true);
}

// Where the cycle's positions fall on a lane: across the cycle as far as it is in view.
struct LaneSpans
{
    // `left` and `right` bound the part of the cycle in view. `frame` is borrowed, so a LaneSpans
    // must not outlive the frame it was made from.
    float left = 0.0f;
    float right = 0.0f;
    const PaintFrame* frame = nullptr;

    // Positions out of view stand at the nearer end: with ends 100 and 500, one that maps to 620
    // is drawn at 500. std::clamp needs its upper bound not below its lower; the max ensures that
    // when no part of the cycle is in view, and all positions then fall on `left`.
    float x(double p) const { return std::clamp(frame->x(p), left, std::max(left, right)); }
    juce::Rectangle<float> span(juce::Rectangle<float> lane, double a, double b) const
    {
        // Both ends are clamped first, so a span wholly out of view gets width 0 and fills
        // nothing.
        return {std::min(x(a), x(b)), lane.getY(), std::max(0.0f, x(b) - x(a)), lane.getHeight()};
    }
};

// The tempo's and the audio's positions in the cycle, and how far apart they are.
void paintLanePositions(juce::Graphics& g, const LaneSpans& lanes, const CyclePositions& info,
                        juce::Rectangle<float> tempoLane, juce::Rectangle<float> audioLane)
{
    // Ordering the two phases makes the orange part the stretch between them, whichever is ahead.
    // With tempo at 0.50 and audio at 0.42, the audio lane is light up to 0.42 and orange from
    // there to 0.50; swapped, the audio lane looks the same and only the marks and the tempo lane
    // tell them apart.
    const double lo = std::min(info.tempoPhase, info.audioPhase);
    const double hi = std::max(info.tempoPhase, info.audioPhase);
    g.setColour(palette::textPrimary.withAlpha(0.38f));
    g.fillRect(lanes.span(tempoLane, 0.0, info.tempoPhase));
    g.setColour(palette::textPrimary.withAlpha(0.62f));
    g.fillRect(lanes.span(audioLane, 0.0, lo));
    // How far the audio is from the tempo.
    g.setColour(palette::canvasOrange.withAlpha(0.85f));
    g.fillRect(lanes.span(audioLane, lo, hi));
    g.setColour(palette::strokeLight);
    // The marks are 9 units high on lanes of 7, one unit out above and below; lanesArea allows for
    // the upper one.
    g.fillRect(juce::Rectangle<float>(lanes.x(info.tempoPhase) - 0.5f, tempoLane.getY() - 1.0f,
                                      1.0f, 9.0f));
    g.setColour(palette::canvasOrange);
    g.fillRect(juce::Rectangle<float>(lanes.x(info.audioPhase) - 0.5f, audioLane.getY() - 1.0f,
                                      1.0f, 9.0f));
}

// Measured from the strip's top, the tempo lane takes 0 to 7, the audio lane 11 to 18 and the text
// row 21 to 32. lanesArea and the 36 units in rowUnderPlot depend on these numbers.
void paintLanes(juce::Graphics& g, const PaintFrame& f)
{
    if (f.lowerStrip.isEmpty())
        return;
    const auto& strip = f.lowerStrip;
    const auto tempoLane = strip.withHeight(7.0f);
    const auto audioLane = tempoLane.translated(0.0f, 11.0f);
    const auto& info = f.positions;
    // The lanes span the cycle only where the plot shows it, so a zoomed view ends at the plot's
    // edges.
    const LaneSpans lanes{std::max(f.plot().getX(), f.x(0.0)),
                          std::min(f.plot().getRight(), f.x(1.0)), &f};

    g.setColour(palette::textPrimary.withAlpha(0.07f));
    g.fillRect(lanes.span(tempoLane, 0.0, 1.0));
    g.fillRect(lanes.span(audioLane, 0.0, 1.0));
    g.setFont(f.regular(10.0f));
    const auto caption = [&](const char* text, juce::Rectangle<float> lane, juce::Colour colour)
    {
        g.setColour(colour);
        // Starting 2 units above the lane centres the 11-unit text on the lane's 7 units.
        g.drawText(text,
                   juce::Rectangle<float>(f.area().getX() + 3.0f, lane.getY() - 2.0f, 38.0f, 11.0f),
                   juce::Justification::centredRight, true);
    };
    caption("TEMPO", tempoLane, palette::textDim);
    caption("AUDIO", audioLane, palette::textPrimary.withAlpha(0.85f));

    // Without valid positions the empty tracks, the captions and the text are still drawn;
    // laneText then says how to get a reading.
    if (info.valid)
        paintLanePositions(g, lanes, info, tempoLane, audioLane);

    const auto text = laneText(info);
    const juce::Rectangle<float> textRow(strip.getX(), audioLane.getBottom() + 3.0f,
                                         strip.getWidth(), 11.0f);
    g.setColour(text.colour);
    g.drawText(text.text, textRow, juce::Justification::centredLeft, true);

    // The cycle-start mark: the audio met the tempo again.
    if (f.flashLevel > 0.0f)
    {
        // The level is used directly as the mark's opacity, so it fades as the level falls.
        g.setColour(palette::balanced.withAlpha(f.flashLevel));
        drawCheckMark(g,
                      juce::Rectangle<float>(11.0f, 8.0f)
                          .withCentre({textRow.getRight() - 8.0f, textRow.getCentreY()}),
                      2.0f);
    }
}

// The hint goes first, so the step card covers it where both show.
void paintHintAndCard(juce::Graphics& g, const PaintFrame& f)
{
    const auto& texts = f.texts;
    if (texts.morphHintShown)
    {
        const auto& hint = texts.morphHint;
        drawTextBox(g, hint.bounds, palette::amber.withAlpha(0.55f));
        g.setColour(palette::textPrimary.withAlpha(0.9f));
        g.setFont(f.regular(11.0f));
        g.drawText(hint.text, hint.bounds, juce::Justification::centred, true);
    }

    if (texts.card.shown)
        drawStepCard(g, texts.card, texts.explanation, f.regular(stepCardFontHeight),
                     f.semiBold(stepCardFontHeight));
}

//==================================================================================================
// Under the plot

// The row under the plot (and under the lower strip when shown), `below` px down.
juce::Rectangle<int> rowUnderPlot(const PaintFrame& f, int below)
{
    // Whole units, with fractions cut off. The 36 units keep the rows clear of the lanes and their
    // text, which end 32 units below the strip's top.
    const auto& plot = f.plot();
    const int strip = f.lowerStrip.isEmpty() ? 0 : 36;
    return {static_cast<int>(plot.getX()),
            static_cast<int>(plot.getBottom() + static_cast<float>(strip)) + below,
            static_cast<int>(plot.getWidth()), readoutRowHeight};
}

// Needs both something drawn and a live state, unlike the legend, which shows with either.
void paintRushRoomReadout(juce::Graphics& g, const PaintFrame& f)
{
    if (!f.drawing.anyDrawn || !f.live)
        return;
    const auto readout = rushRoomReadout(f.rushRoom);
    auto row = rowUnderPlot(f, 1);
    if (readout.alert)
    {
        // The alert box takes the full row before the row is narrowed, so it also lies behind the
        // SET chip; the text then starts 5 units in.
        drawAlertPanel(g, row.toFloat());
        row.removeFromLeft(5);
    }

    const auto font = f.regular(11.0f);
    g.setFont(font);
    if (f.setRushRoomMs > 0)
    {
        // The SET chip: a click sets the rush room the motion needs.
        const auto& chip = f.setChip;
        // Ending the row 4 units before the chip makes a long readout end in an ellipsis instead
        // of running under it.
        row.setRight(static_cast<int>(chip.getX()) - 4);
        g.setColour(palette::alert.withAlpha(f.setChipHovered ? 0.35f : 0.2f));
        g.fillRoundedRectangle(chip, boxCorner);
        g.setColour(palette::alert);
        g.drawRoundedRectangle(chip.reduced(0.5f), boxCorner, 1.0f);
        g.setColour(palette::textPrimary);
        g.drawText("SET " + juce::String(f.setRushRoomMs) + " ms", chip,
                   juce::Justification::centred, true);
    }
    g.setColour(readout.colour);
    g.drawText(readout.text, row, juce::Justification::centredLeft, true);
}

bool showsLegend(const PaintFrame& f)
{
    // Shared by paintLegend and legendArea, so that the row redrawn and the row drawn appear
    // together.
    return f.drawing.anyDrawn || f.live;
}

// The legend's row, under the rush-room readout.
juce::Rectangle<int> legendRow(const PaintFrame& f)
{
    return rowUnderPlot(f, 15);
}

void paintLegend(juce::Graphics& g, const PaintFrame& f)
{
    if (!showsLegend(f))
        return;
    // Items are taken from the left and the step text gets the rest. Live, the swatches and labels
    // use 8 + 4 + 46 + 12 + 4 + 40 = 114 units, and 198 before audio runs; the AUTO item adds 58.
    // Widening a label narrows the step text.
    auto row = legendRow(f).toFloat();
    g.setFont(f.regular(10.0f));
    const auto label = [&](const juce::String& text, float width)
    {
        g.setColour(palette::textDim);
        g.drawText(text, row.removeFromLeft(width), juce::Justification::centredLeft, true);
    };
    const auto swatch = [&](float width) {
        return juce::Rectangle<float>(width, 7.0f)
            .withCentre(row.removeFromLeft(width).getCentre());
    };

    drawSwatch(g, swatch(8.0f), palette::textPrimary.withAlpha(0.66f),
               palette::textPrimary.withAlpha(0.9f), 1.6f);
    row.removeFromLeft(4.0f);
    label("painted", 46.0f);

    // 0x99 is 153 of 255, the same 0.6 that the step card gives as a float for its last row. The
    // cast selects the byte overload of withAlpha, which counts from 0 to 255.
    drawSwatch(g, swatch(12.0f), palette::textPrimary.withAlpha(0.28f),
               palette::textPrimary.withAlpha(static_cast<juce::uint8>(0x99)), 1.1f);
    row.removeFromLeft(4.0f);
    if (f.live)
        label("plays", 40.0f);
    else
        label("plays once audio runs", 124.0f);

    if (!f.drawing.playedHeights.empty())
    {
        row.removeFromLeft(6.0f);
        const auto dash = row.removeFromLeft(14.0f);
        juce::Path line;
        line.startNewSubPath(dash.getX(), dash.getCentreY());
        line.lineTo(dash.getRight(), dash.getCentreY());
        g.setColour(palette::balanced.withAlpha(0.9f));
        // The dashes come back as a closed shape, hence a fill and not a stroke.
        g.fillPath(dashedStroke(line, {4.0f, 2.0f}, 1.3f));
        row.removeFromLeft(4.0f);
        label("AUTO", 34.0f);
    }

    g.setColour(palette::textDim);
    // Right-justified in what is left of the row, so the step text keeps its place at the right
    // end when the items before it change.
    g.drawText(legendStepText(f.legendStep, f.gridSteps), row, juce::Justification::centredRight,
               true);
}

void paintBalanceCard(juce::Graphics& g, const PaintFrame& f)
{
    const auto& card = f.balanceCard;
    // Written as a negated test so that a size that is not a number also draws nothing, as an
    // empty card does.
    if (!(card.getWidth() > 0.0f && card.getHeight() > 0.0f))
        return;
    g.setColour(palette::background.withAlpha(0.97f));
    g.fillRoundedRectangle(card, 4.0f);
    g.setColour((f.balanceEven ? palette::balanced : palette::amber).withAlpha(0.7f));
    g.drawRoundedRectangle(card.reduced(0.5f), 4.0f, 1.0f);
    f.balanceText.draw(g, card.reduced(8.0f));
}
} // namespace

void paintHeader(juce::Graphics& g, const PaintFrame& f)
{
    // Whole items that fit, never cut short.
    if (f.texts.header.isEmpty())
        return;
    g.setFont(f.regular(11.0f));
    g.setColour(palette::textPrimary);
    // No ellipsis, since the text was already fitted item by item.
    g.drawText(f.texts.header, f.headerArea, juce::Justification::centredLeft, false);
}

juce::Rectangle<int> lanesArea(const PaintFrame& f)
{
    if (f.lowerStrip.isEmpty())
        return {};
    // From the lanes' marks a unit above the strip down to its text row and cycle-start mark,
    // and from the captions at the panel's left.
    const auto& area = f.area();
    // The area reaches from 2 units above the strip to 4 below its end: a strip at 300 and 30 high
    // gives 298 to 334. The text row ends 32 units below the strip's top, so the strip must be at
    // least 28 high for the area to cover it.
    return juce::Rectangle<float>(area.getX(), f.lowerStrip.getY() - 2.0f, area.getWidth(),
                                  f.lowerStrip.getHeight() + 6.0f)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> legendArea(const PaintFrame& f)
{
    // Empty when no legend shows, which playingChange leaves out. A legend that appears or goes is
    // not its concern: that takes a change in `drawing` or `live`, for which playingChange returns
    // nothing at all.
    return showsLegend(f) ? legendRow(f) : juce::Rectangle<int>();
}

// Runs on every paint that shows the plot, over the kept picture. A frame value that only these
// painters show and that changes on each tick must be cleared in markedSceneOf, or the picture is
// drawn anew each time, and needs its area in playingChange. The balance card comes last to lie
// over all the rest.
void paintReadouts(juce::Graphics& g, const PaintFrame& f)
{
    paintMorphReadout(g, f);
    paintLanes(g, f);
    paintHintAndCard(g, f);
    paintStatusLine(g, f);
    paintRushRoomReadout(g, f);
    paintLegend(g, f);
    paintBalanceCard(g, f);
}
} // namespace quill::canvasReadouts
