/*
 * Paints the marks from a PaintFrame, which it reads and does not change. paintMarks works back to
 * front, so a later mark covers an earlier one: the MORPH shading dims the ramp points and the
 * hovered run, while the block and the selection stay bright above it. Positions go through the
 * frame's mapping from cycle fraction and height to pixels, so the marks follow the zoom. Bands
 * and contours are first built as paths by functions that draw nothing, and the painter of that
 * mark then fills or strokes them. paintPlayhead is a separate call, to be made after paintMarks.
 */
#include "canvas/CanvasMarks.h"

#include "canvas/CanvasReadouts.h"
#include "canvas/CanvasScenes.h"
#include "canvas/PlotShapes.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quill::canvasMarks
{
namespace
{
constexpr float leastHandledBlock = 14.0f; // px: a lower box has no height handles

// A rounded frame of dashes 3 px long and 3 px apart, 1 px thick, in the current colour.
void drawDashedFrame(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path frame;
    // The corner is held to half the shorter side, so a block a few pixels wide still gets a
    // proper outline. The selection passes 0 for square corners.
    frame.addRoundedRectangle(r, std::min({corner, r.getWidth() / 2.0f, r.getHeight() / 2.0f}));
    g.fillPath(dashedStroke(frame, {3.0f, 3.0f}, 1.0f));
}

// A block handle shows lit while it is dragged, or while nothing is dragged and it is under the
// pointer.
bool isBlockHandleLit(int handle, int dragKind, int hoveredHandle) noexcept
{
    return dragKind == handle || (dragKind == 0 && hoveredHandle == handle);
}

// The move grip's colour: RUSH while a pull works on RUSH, DRAG on DRAG, else the text colour.
juce::Colour pullSideColour(int pullSide) noexcept
{
    return pullSide > 0 ? palette::rush : (pullSide < 0 ? palette::drag : palette::textPrimary);
}

//==================================================================================================
// Over the drawing

void paintOneSidedHint(juce::Graphics& g, const PaintFrame& f)
{
    // In the half that is missing its side, unless the step card covers it.
    if (!f.texts.oneSidedHintShown)
        return;
    g.setColour(palette::amber.withAlpha(0.9f));
    f.texts.oneSidedHint.glyphs.draw(g);
}

void paintRampPoints(juce::Graphics& g, const PaintFrame& f)
{
    if (f.drawMode != rampsMode)
        return;
    // A grid of s steps has s + 1 points, as the cycle's end has a dot of its own; the size test
    // stops the loop early when fewer heights are held.
    const int s = f.gridSteps;
    for (int i = 0; i <= s && i < static_cast<int>(f.rampHeights.size()); ++i)
    {
        const float x = f.x(static_cast<double>(i) / s);
        // A dot reaches 2 px from its centre, so one more than 3 px outside the plot could not
        // show.
        if (x < f.plot().getX() - 3.0f || x > f.plot().getRight() + 3.0f)
            continue;
        const float v = f.rampHeights[static_cast<std::size_t>(i)];
        g.setColour((v >= 0.0f ? palette::rush : palette::drag).withAlpha(0.75f));
        g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre({x, f.y(v)}));
    }
}

// Nothing simulated: the run as drawn, closed down to the zero line.
juce::Path drawnRunBand(const PaintFrame& f, const DrawnRun& run)
{
    // Step k is level from k / n to (k + 1) / n, and the next step's first point adds the upright
    // jump between them. With 16 steps, a run of steps 4 to 5 starts at 4/16 and closes at 6/16 of
    // the cycle.
    const int n = f.drawing.drawnSteps;
    const auto& m = f.still.map;
    juce::Path band;
    band.startNewSubPath(m.x(static_cast<double>(run.firstStep) / n), m.y0);
    for (int k = run.firstStep; k <= run.lastStep; ++k)
    {
        const float y = m.y(f.drawing.values[static_cast<std::size_t>(k)]);
        band.lineTo(m.x(static_cast<double>(k) / n), y);
        band.lineTo(m.x(static_cast<double>(k + 1) / n), y);
    }
    band.lineTo(m.x(static_cast<double>(run.lastStep + 1) / n), m.y0);
    band.closeSubPath();
    return band;
}

// Reach 1: the part of the run that plays, from the zero line to the played line. Reach 2: the
// drawn height the played line does not reach by more than 2 px.
juce::Path playedRunBand(const PaintFrame& f, const DrawnRun& run, int reach)
{
    // Two grids lie over the same cycle: n drawn steps and m played heights. The loop walks the
    // played slices and looks up the drawn step for each.
    const int n = f.drawing.drawnSteps;
    const auto& heights = f.drawing.rateHeights;
    const int m = static_cast<int>(heights.size());
    const auto& map = f.still.map;
    const double t0 = static_cast<double>(run.firstStep) / n;
    const double t1 = static_cast<double>(run.lastStep + 1) / n;
    const double side = run.side;
    juce::Path band;
    std::vector<juce::Point<float>> upper;
    std::vector<juce::Point<float>> lower;
    // The slices that touch the run. With 16 drawn steps, 100 heights and a run of steps 4 to 5,
    // the run lasts from 0.25 to 0.375, so j goes from 25 to 37 and the last slice is cut to
    // 0.37..0.375. The clamps need at least one height; paintHoveredRun does not call this with
    // none.
    const int jFirst = std::clamp(static_cast<int>(std::floor(m * t0)), 0, m - 1);
    const int jLast = std::clamp(static_cast<int>(std::ceil(m * t1)) - 1, 0, m - 1);
    for (int j = jFirst; j <= jLast; ++j)
    {
        const double a = std::max(t0, static_cast<double>(j) / m);
        const double b = std::min(t1, static_cast<double>(j + 1) / m);
        // Rounding at the run's ends can leave a slice with no width inside it.
        if (a >= b)
            continue;
        // The slice's middle picks the drawn step, which keeps rounding at a step's border from
        // choosing the neighbour; the clamp keeps the step inside the run.
        const int k = std::clamp(static_cast<int>(std::floor((a + b) / 2.0 * n)), run.firstStep,
                                 run.lastStep);
        // Multiplying by the side makes heights of a run below the zero line positive, so one
        // comparison serves both sides. A played line that has crossed to the other side counts as
        // 0. The side is multiplied back in when the levels are added.
        const double drawnMagnitude = f.drawing.values[static_cast<std::size_t>(k)] * side;
        const double playedMagnitude = std::max(0.0, heights[static_cast<std::size_t>(j)] * side);
        double top = playedMagnitude;
        double bottom = 0.0;
        if (reach == 2)
        {
            // The gap is measured in pixels, so it depends on the plot's height. With a half
            // height of 100 px, drawn 0.8 against played 0.79 is 1 px and is left out, while 0.8
            // against 0.5 is 30 px and is shown. Closing the band here splits it, so that no shape
            // spans the stretch that is left out.
            if ((drawnMagnitude - playedMagnitude) * map.half <= canvasScenes::shownPlayGap)
            {
                closeBand(band, upper, lower);
                continue;
            }
            top = drawnMagnitude;
            bottom = playedMagnitude;
        }
        addLevel(upper, map.x(a), map.x(b), map.y(top * side));
        addLevel(lower, map.x(a), map.x(b), map.y(bottom * side));
    }
    closeBand(band, upper, lower);
    return band;
}

// The side's colour marks what is drawn or plays, amber the part that does not play. A negative
// first step means that no run is hovered.
void paintHoveredRun(juce::Graphics& g, const PaintFrame& f)
{
    const auto& run = f.hoveredRun;
    if (!f.drawing.anyDrawn || run.firstStep < 0)
        return;
    const auto c = run.side > 0 ? palette::rush : palette::drag;
    // Without played heights the drawn band stands in for either reach, as playedRunBand cannot
    // work on an empty list.
    if (f.hoveredReach == 0 || f.drawing.rateHeights.empty())
    {
        const auto band = drawnRunBand(f, run);
        g.setColour(c.withAlpha(0.24f));
        g.fillPath(band);
        g.setColour(c.withAlpha(0.95f));
        g.strokePath(band, juce::PathStrokeType(1.6f));
        return;
    }
    const auto band = playedRunBand(f, run, f.hoveredReach);
    if (f.hoveredReach == 1)
    {
        g.setColour(c.withAlpha(0.3f));
        g.fillPath(band);
        g.setColour(c.withAlpha(0.95f));
        g.strokePath(band, juce::PathStrokeType(1.6f));
    }
    else
    {
        g.setColour(palette::amber.withAlpha(0.22f));
        g.fillPath(band);
        g.setColour(palette::amber.withAlpha(0.95f));
        // The dashes come back as an outline, so they are filled, not stroked.
        g.fillPath(dashedStroke(band, {4.0f, 3.0f}, 1.3f));
    }
}

// At an amount of 0.5 the plot is dimmed above height 0.5 and below -0.5, with a line at each
// limit. From 0.999 up the amount counts as full and nothing is dimmed.
void paintMorphShading(juce::Graphics& g, const PaintFrame& f)
{
    if (f.amount >= 0.999f)
        return;
    // Beyond MORPH's reach the heights are dimmed.
    const auto& plot = f.plot();
    const float top = f.y(f.amount);
    const float bottom = f.y(-f.amount);
    g.setColour(palette::background.withAlpha(0.62f));
    g.fillRect(plot.withBottom(top));
    g.fillRect(plot.withTop(bottom));
    g.setColour(palette::textPrimary.withAlpha(0.22f));
    g.drawHorizontalLine(juce::roundToInt(top), plot.getX(), plot.getRight());
    g.drawHorizontalLine(juce::roundToInt(bottom), plot.getX(), plot.getRight());
}

//==================================================================================================
// The block and the selection

// The block's cells as they are drawn: through the RAMPS points, else along the steps (FREE: the
// cells themselves).
juce::Path blockContour(const BlockScene& b, const PlotMapping& m)
{
    const auto& sel = b.selection;
    // Turns grid steps into cells: 768 cells over 16 steps make 48 per step. FREE does not use it,
    // since its start and end are already cell numbers.
    const int cellsPerUnit = drawingCellCount / std::max(1, sel.steps);
    const auto cellX = [&m](int i) { return m.x(static_cast<double>(i) / drawingCellCount); };
    // The cycle's end is its start again: cell 768 reads cell 0, while cellX still places it at
    // the right end.
    const auto cell = [&b](int i)
    { return b.cells[static_cast<std::size_t>(i % drawingCellCount)]; };
    juce::Path contour;
    if (sel.mode == rampsMode)
    {
        // Here the start and end are points, so the contour runs up to and including the end
        // point's own cell, sloping from cell to cell.
        const int first = sel.startStep * cellsPerUnit;
        const int last = sel.endStep * cellsPerUnit;
        for (int i = first; i <= last; ++i)
        {
            const juce::Point<float> p{cellX(i), m.y(cell(i))};
            if (i == first)
                contour.startNewSubPath(p);
            else
                contour.lineTo(p);
        }
        return contour;
    }
    // Here the end step belongs to the block with its whole width: at 48 cells per step, steps 2
    // to 3 cover cells 96 to 191. The loop's limits keep the range inside the array.
    const bool free = sel.mode == freeMode;
    const int first = free ? sel.startStep : sel.startStep * cellsPerUnit;
    const int last = free ? sel.endStep : (sel.endStep + 1) * cellsPerUnit - 1;
    for (int i = std::max(first, 0); i <= std::min(last, drawingCellCount - 1); ++i)
    {
        const float y = m.y(cell(i));
        if (contour.isEmpty())
            contour.startNewSubPath(cellX(i), y);
        else
            contour.lineTo(cellX(i), y);
        // Each cell is held level to its right edge, so the contour is made of flats and upright
        // jumps and ends where the last cell ends.
        contour.lineTo(cellX(i + 1), y);
    }
    return contour;
}

// RAMPS: a ring on each point of the block.
void paintBlockPointRings(juce::Graphics& g, const BlockScene& b, const PlotMapping& m)
{
    const auto& sel = b.selection;
    if (sel.mode != rampsMode)
        return;
    const int n = std::max(1, sel.steps);
    const int cellsPerUnit = drawingCellCount / n;
    for (int k = sel.startStep; k <= sel.endStep; ++k)
    {
        // The point at the cycle's end shares the first point's height: with 16 steps, point 16
        // reads cell 0 but its ring is drawn at the right end.
        const float v =
            b.cells[static_cast<std::size_t>((cellsPerUnit * (k % n)) % drawingCellCount)];
        g.drawEllipse(juce::Rectangle<float>(8.0f, 8.0f)
                          .withCentre({m.x(static_cast<double>(k) / n), m.y(v)}),
                      1.4f);
    }
}

// The edges that stretch it: height handles only on a box tall enough to hold them; time handles
// only where there is time to stretch.
void paintBlockHandles(juce::Graphics& g, const BlockScene& b, const PlotMapping& m)
{
    const auto& box = b.box;
    // Handles are centred on the part of the box in view, so they stay in reach when zooming or
    // scrolling has moved the box's own middle out of the plot.
    const auto visible = box.getIntersection(m.plot.expanded(0.0f, canvasScenes::drawingClipReach));
    const auto drawHandle = [&g, &b](int kind, juce::Rectangle<float> r)
    {
        const bool lit = isBlockHandleLit(kind, b.dragKind, b.hoveredHandle);
        g.setColour(palette::textPrimary.withAlpha(static_cast<juce::uint8>(lit ? 0xff : 0x99)));
        g.fillRoundedRectangle(r, 1.5f);
    };
    if (box.getHeight() > leastHandledBlock)
    {
        const juce::Rectangle<float> across(18.0f, 4.0f);
        drawHandle(topEdge, across.withCentre({visible.getCentreX(), box.getY()}));
        drawHandle(bottomEdge, across.withCentre({visible.getCentreX(), box.getBottom()}));
    }
    if (b.timeEdges)
    {
        const juce::Rectangle<float> upright(4.0f, 18.0f);
        drawHandle(leftEdge, upright.withCentre({box.getX(), visible.getCentreY()}));
        drawHandle(rightEdge, upright.withCentre({box.getRight(), visible.getCentreY()}));
    }
}

// The grip: an up-and-down arrow in a ring, tinted by the side a pull works on.
void paintMoveGrip(juce::Graphics& g, const BlockScene& b)
{
    const auto& grip = b.grip;
    const auto centre = grip.getCentre();
    const bool active = isBlockHandleLit(moveHandle, b.dragKind, b.hoveredHandle);
    g.setColour(palette::background.withAlpha(0.92f));
    // The filled disc hides the contour and the frame behind the grip, so that its thin arrow
    // stays readable.
    g.fillEllipse(grip);
    g.setColour(pullSideColour(b.pullSide).withAlpha(active ? 1.0f : 0.8f));
    g.drawEllipse(grip.reduced(0.6f), 1.2f);
    g.drawLine(centre.x, centre.y - 4.0f, centre.x, centre.y + 4.0f, 1.4f);
    juce::Path arrows;
    arrows.addTriangle(centre.x - 3.5f, centre.y - 3.0f, centre.x + 3.5f, centre.y - 3.0f, centre.x,
                       centre.y - 7.0f);
    arrows.addTriangle(centre.x - 3.5f, centre.y + 3.0f, centre.x + 3.5f, centre.y + 3.0f, centre.x,
                       centre.y + 7.0f);
    g.fillPath(arrows);
}

void paintBlock(juce::Graphics& g, const PaintFrame& f)
{
    const auto& b = f.block;
    if (!b.shown)
        return;
    g.setColour(palette::textPrimary.withAlpha(0.05f));
    g.fillRoundedRectangle(b.box, 3.0f);
    g.setColour(palette::textPrimary.withAlpha(0.55f));
    drawDashedFrame(g, b.box, 3.0f);

    // This colour serves both the rings and the contour; paintBlockPointRings sets none itself.
    g.setColour(palette::textPrimary);
    const auto contour = blockContour(b, f.still.map);
    paintBlockPointRings(g, b, f.still.map);
    g.strokePath(contour, juce::PathStrokeType(2.0f));

    paintBlockHandles(g, b, f.still.map);
    paintMoveGrip(g, b);
}

void paintSelectionRectangle(juce::Graphics& g, const PaintFrame& f)
{
    if (!f.selecting)
        return;
    const auto& plot = f.plot();
    // The drag may run either way, so the ends are sorted before they are held to the plot. The
    // rectangle takes the plot's full height, as a selection is a stretch of time.
    const float left = std::max(plot.getX(), std::min(f.selectionAnchor.x, f.selectionCurrent.x));
    const float right =
        std::min(plot.getRight(), std::max(f.selectionAnchor.x, f.selectionCurrent.x));
    // When both ends lie beyond the same edge the limits cross: in a plot from 50 to 450, a drag
    // from 470 to 480 gives left 470 and right 450. Taking the larger as the right edge leaves a
    // width of 0 instead of a negative one.
    const auto r = juce::Rectangle<float>::leftTopRightBottom(
        left, plot.getY(), std::max(left, right), plot.getBottom());
    g.setColour(palette::textPrimary.withAlpha(0.07f));
    g.fillRect(r);
    g.setColour(palette::textPrimary.withAlpha(0.7f));
    drawDashedFrame(g, r, 0.0f);
}

//==================================================================================================
// Over the plot

void paintZoomBar(juce::Graphics& g, const PaintFrame& f)
{
    const auto& m = f.still.map;
    // The whole cycle is in view, so there is nothing to show.
    if (!(m.visibleFraction < 1.0))
        return;
    const auto& plot = m.plot;
    g.setColour(palette::textPrimary.withAlpha(0.1f));
    g.fillRect(juce::Rectangle<float>(plot.getX(), plot.getBottom() - 3.0f, plot.getWidth(), 2.0f));
    g.setColour(palette::textPrimary.withAlpha(0.55f));
    // The bright part is the view within the cycle: on a 400 px plot, a start of 0.25 and a
    // fraction of 0.5 light 100 to 300 px. At least 3 px are kept, so it stays visible at deep
    // zoom.
    g.fillRect(juce::Rectangle<float>(
        plot.getX() + plot.getWidth() * static_cast<float>(m.visibleStart), plot.getBottom() - 3.0f,
        std::max(3.0f, plot.getWidth() * static_cast<float>(m.visibleFraction)), 2.0f));
}
} // namespace

void paintMarks(juce::Graphics& g, const PaintFrame& f)
{
    // The header lies above the plot, clear of every kept layer but the panel.
    canvasReadouts::paintHeader(g, f);

    g.saveState();
    // The clip reaches past the plot above and below but not at the sides, so marks near full
    // height are not cut there while zoomed ones end at the plot's edge. It is undone before the
    // zoom bar.
    g.reduceClipRegion(f.plot().expanded(0.0f, canvasScenes::drawingClipReach).toNearestInt());
    paintOneSidedHint(g, f);
    paintRampPoints(g, f);
    paintHoveredRun(g, f);
    paintMorphShading(g, f);
    paintBlock(g, f);
    paintSelectionRectangle(g, f);
    g.restoreState();

    paintZoomBar(g, f);
}

// Nothing is returned while the plot is hidden, the drawing is not audible, the frame is not live
// or the phase lies outside the zoomed view. paintPlayhead draws at this very column, so the
// answer and the painted line agree.
std::optional<int> playheadColumn(const PaintFrame& f)
{
    if (!f.plotShown || !f.drawing.audible || !f.live)
        return std::nullopt;
    const float x = f.x(f.playPhase);
    if (x < f.plot().getX() || x > f.plot().getRight())
        return std::nullopt;
    return static_cast<int>(x);
}

void paintPlayhead(juce::Graphics& g, const PaintFrame& f)
{
    if (const auto x = playheadColumn(f))
    {
        g.setColour(palette::strokeLight.withAlpha(static_cast<juce::uint8>(0x99)));
        g.drawVerticalLine(*x, f.plot().getY(), f.plot().getBottom());
    }
}
} // namespace quill::canvasMarks
