#include "canvas/CanvasPainter.h"

#include "canvas/CanvasReadouts.h"
#include "canvas/PlotShapes.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quill
{
namespace
{
constexpr float drawingClipReach = 8.0f; // px above and below the plot the drawing may show
constexpr float silentMeterBelow = 1.0e-4f;
constexpr float quietestScaledMeter = 0.05f;
constexpr float leastBeatLabelWidth = 24.0f;
constexpr float leastRatioLabelGap = 11.0f;
constexpr float autoBalanceShownFrom = 2.0f; // px between the drawing and what auto-balance plays
constexpr float leastHandledBlock = 14.0f;   // px: a lower box has no height handles

// A rounded frame of dashes 3 px long and 3 px apart, 1 px thick, in the current colour.
void drawDashedFrame(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path frame;
    frame.addRoundedRectangle(r, std::min({corner, r.getWidth() / 2.0f, r.getHeight() / 2.0f}));
    g.fillPath(dashedStroke(frame, {3.0f, 3.0f}, 1.0f));
}

// The canvas's panel, corner 4: its rounded ends rasterised alone, the rest filled as a plain
// rectangle (a path over the whole canvas costs a full-size edge table every paint).
constexpr float panelCorner = 4.0f;

void fillBackground(juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float corner = panelCorner;
    g.setColour(palette::background);
    if (area.getHeight() <= 2.0f * corner)
    {
        g.fillRoundedRectangle(area, corner);
        return;
    }
    g.fillRect(area.withTrimmedTop(corner).withTrimmedBottom(corner));
    for (const auto end : {area.withHeight(corner), area.withTop(area.getBottom() - corner)})
    {
        g.saveState();
        g.reduceClipRegion(end.getSmallestIntegerContainer());
        g.fillRoundedRectangle(area, corner);
        g.restoreState();
    }
}

// A horizontal dashed line 1 px thick centred on y, in the current colour: one fill of all its
// dashes (JUCE's dashed line fills a path per dash).
void fillHorizontalDashes(juce::Graphics& g, float x0, float x1, float y, float on, float off)
{
    juce::RectangleList<float> dashes;
    for (float x = x0; x < x1; x += on + off)
        dashes.addWithoutMerging({x, y - 0.5f, std::min(on, x1 - x), 1.0f});
    g.fillRectList(dashes);
}

// The integer rectangle of float values, each truncated.
juce::Rectangle<int> truncated(float x, float y, float w, float h)
{
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

//==================================================================================================
// The still scene

// The panel around the plot; the plot itself gets the panel with its tint over it, as one opaque
// colour per half (RUSH above the zero line, DRAG below), so no pixel is filled twice.
void paintPanelAndTints(juce::Graphics& g, const StillScene& s)
{
    const auto& plot = s.map.plot;
    g.saveState();
    g.excludeClipRegion(plot.toNearestInt());
    fillBackground(g, s.area);
    g.restoreState();

    g.setColour(palette::background.overlaidWith(palette::rush.withAlpha(0.06f)));
    g.fillRect(plot.withBottom(static_cast<float>(s.map.y0i)));
    g.setColour(palette::background.overlaidWith(palette::drag.withAlpha(0.08f)));
    g.fillRect(plot.withTop(static_cast<float>(s.map.y0i)));
}

// The pixels of height of a meter level's square root, so the loudest part reaches 90 % of the
// half height (a quiet cycle is scaled as if its loudest part were at 0.05); 0 when no envelope
// shows (no meter, or a silent one).
float envelopeScale(const StillScene& s)
{
    if (!s.meterRead)
        return 0.0f;
    const float loudest = *std::max_element(s.meter.begin(), s.meter.end());
    if (!(loudest > silentMeterBelow))
        return 0.0f;
    return 0.9f * s.map.half / std::sqrt(std::max(loudest, quietestScaledMeter));
}

// Where a bin's level shows on the plot: the envelope's corner at the bin's middle.
float envelopeBinX(const PlotMapping& m, int bin)
{
    return m.x((bin + 0.5) / cycleMeterBinCount);
}

// The cycle meter's peaks.
void paintEnvelope(juce::Graphics& g, const StillScene& s)
{
    const float scale = envelopeScale(s);
    if (scale == 0.0f)
        return;
    const auto& level = s.meter;
    const auto& m = s.map;
    constexpr int bins = cycleMeterBinCount;
    const auto xOf = [&m](int i) { return envelopeBinX(m, i); };
    const auto depth = [&](int i)
    { return std::sqrt(std::max(level[static_cast<std::size_t>(i)], 0.0f)) * scale; };

    juce::Path envelope;
    envelope.startNewSubPath(m.x(0.0), m.y0);
    for (int i = 0; i < bins; ++i)
        envelope.lineTo(xOf(i), m.y0 - depth(i));
    envelope.lineTo(m.x(1.0), m.y0);
    for (int i = bins - 1; i >= 0; --i)
        envelope.lineTo(xOf(i), m.y0 + depth(i));
    envelope.closeSubPath();
    g.setColour(palette::frost.withAlpha(0.11f));
    g.fillPath(envelope);
}

void paintGrid(juce::Graphics& g, const StillScene& s, fonts::Bank& fonts)
{
    const auto& plot = s.map.plot;
    g.setFont(fonts.fontFor(false, 9.0f));
    for (const auto& mark : s.gridMarks)
    {
        const float x = s.map.x(mark.position);
        if (x < plot.getX() - 0.5f || x > plot.getRight() + 0.5f)
            continue;
        if (mark.kind == 0 && mark.step % s.gridEvery != 0)
            continue;

        if (x > plot.getX() + 0.5f) // none on the left edge: the frame is there
        {
            if (mark.kind == 0)
            {
                g.setColour(palette::outline);
                g.drawVerticalLine(static_cast<int>(x), plot.getY(), plot.getBottom());
            }
            else
            {
                const bool bar = mark.kind == 2;
                g.setColour(bar ? palette::frost.withAlpha(0.38f)
                                : palette::textMuted.withAlpha(0.7f));
                g.fillRect(juce::Rectangle<float>(std::floor(x), plot.getY(), bar ? 1.6f : 1.0f,
                                                  plot.getHeight()));
            }
        }

        if (mark.kind == 2 || (mark.kind == 1 && s.beatWidth >= leastBeatLabelWidth))
        {
            g.setColour(mark.kind == 2 ? palette::textDim : palette::textMuted);
            g.drawText(gridLabel(mark, s.multiBar),
                       juce::Rectangle<float>(x + 3.0f, plot.getY() + 2.0f, 30.0f, 10.0f),
                       juce::Justification::centredLeft, true);
        }
    }
}

void paintFrameAndZeroLine(juce::Graphics& g, const StillScene& s)
{
    const auto& plot = s.map.plot;
    g.setColour(palette::outline);
    g.drawRect(plot, 1.0f);
    g.setColour(palette::textMuted.withAlpha(0.55f));
    g.drawHorizontalLine(static_cast<int>(s.map.y0), plot.getX(), plot.getRight());
}

void paintRatioLines(juce::Graphics& g, const StillScene& s, fonts::Bank& fonts)
{
    const auto& plot = s.map.plot;
    float lastLabelY = -100.0f;
    g.setFont(fonts.fontFor(false, 9.0f));
    for (const auto& level : s.magnets)
    {
        const float y = s.map.y(level.value);
        const auto colour = level.value > 0.0f ? palette::rush : palette::drag;
        g.setColour(colour.withAlpha(0.22f));
        fillHorizontalDashes(g, plot.getX(), plot.getRight(), y, 2.0f, 5.0f);
        if (std::abs(y - lastLabelY) >= leastRatioLabelGap)
        {
            g.setColour(colour.withAlpha(0.45f));
            g.drawText(level.label,
                       juce::Rectangle<float>(plot.getRight() - 34.0f, y - 10.0f, 32.0f, 10.0f),
                       juce::Justification::centredRight, true);
            lastLabelY = y;
        }
    }
}

void paintBpmAxis(juce::Graphics& g, const StillScene& s, fonts::Bank& fonts)
{
    const auto& plot = s.map.plot;
    struct Row
    {
        float top;
        juce::String text;
        juce::Colour colour;
    };
    const Row rows[] = {
        {plot.getY(), axisNumber(s.fastLimitBpm), palette::rush},
        {plot.getY() + 12.0f, "FASTER", palette::rush.withAlpha(0.6f)},
        {plot.getBottom() - 24.0f, "SLOWER", palette::drag.withAlpha(0.6f)},
        {plot.getBottom() - 12.0f, axisNumber(s.slowLimitBpm), palette::drag},
        {s.map.y0 - 12.0f, axisNumber(s.tempoBpm), palette::textDim},
        {s.map.y0, "BPM", palette::textDim},
    };
    g.setFont(fonts.fontFor(false, 9.0f));
    for (const auto& row : rows)
    {
        g.setColour(row.colour);
        g.drawText(row.text, juce::Rectangle<float>(s.area.getX() + 3.0f, row.top, 38.0f, 12.0f),
                   juce::Justification::centredRight, true);
    }
}

//==================================================================================================
// The drawing scene

// P: the steps as drawn, a level each.
std::vector<Level> drawnLevels(const DrawingScene& d, const PlotMapping& m)
{
    const int n = d.drawnSteps;
    std::vector<Level> steps;
    steps.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        steps.push_back({m.x(static_cast<double>(i) / n), m.x(static_cast<double>(i + 1) / n),
                         m.y(d.values[static_cast<std::size_t>(i)])});
    return steps;
}

// T: the played line across the visible part of the cycle, runs of equal heights making one
// level each.
std::vector<Level> playedLevels(const std::vector<double>& heights, const PlotMapping& m)
{
    std::vector<Level> played;
    if (heights.empty())
        return played;
    const int count = static_cast<int>(heights.size());
    const int j0 = std::clamp(static_cast<int>(std::floor(count * m.visibleStart)), 0, count - 1);
    const int j1 = std::clamp(
        static_cast<int>(std::ceil((m.visibleStart + m.visibleFraction) * count)), 0, count - 1);
    for (int j = j0; j <= j1; ++j)
    {
        const float y = m.y(heights[static_cast<std::size_t>(j)]);
        const float x1 = m.x(static_cast<double>(j + 1) / count);
        if (!played.empty() && played.back().y == y)
            played.back().x1 = x1;
        else
            played.push_back({m.x(static_cast<double>(j) / count), x1, y});
    }
    return played;
}

// The drawing's shapes: the played fill (Tf: T closed down to the zero line), the strong fill of
// what T does not reach of F (P closed down to the zero line), and the two lines, already parted
// at the zero line into their RUSH and DRAG pieces.
struct DrawingShapes
{
    bool played = false;
    juce::Path playedFill;
    juce::Path unreached;
    SplitRectangles outline;
    SplitRectangles playedLine;
};

// The shapes as far as they show in `columns` (of the plot, a little more each side): a paint
// clipped to a few columns builds and fills no more of them than it shows.
DrawingShapes drawingShapes(const DrawingScene& d, const PlotMapping& m,
                            juce::Rectangle<float> columns)
{
    const float left = std::max(m.plot.getX(), columns.getX()) - 2.0f;
    const float right = std::min(m.plot.getRight(), columns.getRight()) + 2.0f;
    const auto steps = levelsWithin(drawnLevels(d, m), left, right);
    const auto played = levelsWithin(playedLevels(d.rateHeights, m), left, right);
    DrawingShapes shapes;
    shapes.played = !played.empty();
    shapes.playedFill = closedDownTo(played, m.y0);
    shapes.unreached =
        played.empty() ? closedDownTo(steps, m.y0) : unreachedBands(steps, played, m.y0);
    const auto zero = static_cast<float>(m.y0i);
    shapes.outline = staircaseRects(steps, 1.6f, zero, left, right);
    shapes.playedLine = staircaseRects(played, 1.1f, zero, left, right);
    return shapes;
}

void paintDrawingSide(juce::Graphics& g, const DrawingShapes& shapes, juce::Colour c, bool above,
                      bool audible)
{
    if (shapes.played)
    {
        g.setColour(c.withAlpha(audible ? 0.18f : 0.108f));
        g.fillPath(shapes.playedFill);
    }
    g.setColour(c.withAlpha(static_cast<juce::uint8>(0x75)));
    g.fillPath(shapes.unreached);
    g.setColour(c.withAlpha(static_cast<juce::uint8>(0xf2)));
    g.fillRectList(above ? shapes.outline.above : shapes.outline.below);
    if (shapes.played)
    {
        g.setColour(c.withAlpha(audible ? 0.6f : 0.35f));
        g.fillRectList(above ? shapes.playedLine.above : shapes.playedLine.below);
    }
}

// Where auto-balance plays a step more than 2 px from where it is drawn: green dashes.
void paintAutoBalanceDashes(juce::Graphics& g, const DrawingScene& d, const PlotMapping& m)
{
    if (d.playedHeights.empty())
        return;
    const int n = d.drawnSteps;
    juce::Path balanced;
    bool joined = false;
    const int count = std::min(n, static_cast<int>(d.playedHeights.size()));
    for (int i = 0; i < count; ++i)
    {
        const float p = d.playedHeights[static_cast<std::size_t>(i)];
        if (p == 0.0f ||
            std::abs(static_cast<float>(d.values[static_cast<std::size_t>(i)]) - p) * m.half <=
                autoBalanceShownFrom)
        {
            joined = false;
            continue;
        }
        const float y = m.y(p);
        if (!joined)
            balanced.startNewSubPath(m.x(static_cast<double>(i) / n), y);
        else
            balanced.lineTo(m.x(static_cast<double>(i) / n), y);
        balanced.lineTo(m.x(static_cast<double>(i + 1) / n), y);
        joined = true;
    }
    if (!balanced.isEmpty())
    {
        g.setColour(palette::balanced.withAlpha(d.audible ? 0.9f : 0.5f));
        g.fillPath(dashedStroke(balanced, {5.0f, 3.0f}, 1.3f));
    }
}

// Everything above the zero line in the RUSH colour, everything below in the DRAG colour, then
// the auto-balance dashes.
void paintDrawing(juce::Graphics& g, const StillScene& s, const DrawingScene& d)
{
    const auto shapes = drawingShapes(d, s.map, g.getClipBounds().toFloat());
    const auto& area = s.area;
    const auto zero = static_cast<float>(s.map.y0i);
    g.saveState();
    g.reduceClipRegion(truncated(area.getX(), area.getY(), area.getWidth(), zero - area.getY()));
    paintDrawingSide(g, shapes, palette::rush, true, d.audible);
    g.restoreState();
    g.saveState();
    g.reduceClipRegion(truncated(area.getX(), zero, area.getWidth(), area.getBottom() - zero));
    paintDrawingSide(g, shapes, palette::drag, false, d.audible);
    g.restoreState();

    paintAutoBalanceDashes(g, d, s.map);
}

void paintEmptyPrompt(juce::Graphics& g, const StillScene& s, fonts::Bank& fonts)
{
    auto strip = s.map.plot.toNearestInt().reduced(8);
    strip = strip.withSizeKeepingCentre(strip.getWidth(), 34);
    g.setColour(palette::textDim);
    g.setFont(fonts.fontFor(false, 12.0f));
    g.drawText("draw a motion shape to begin", strip.removeFromTop(18),
               juce::Justification::centred, true);
    g.setColour(palette::textDim.withAlpha(0.7f));
    g.setFont(fonts.fontFor(false, 11.0f));
    g.drawText("drag up for faster, down for slower", strip, juce::Justification::centred, true);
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
    const int s = f.gridSteps;
    for (int i = 0; i <= s && i < static_cast<int>(f.rampHeights.size()); ++i)
    {
        const float x = f.x(static_cast<double>(i) / s);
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
    const int jFirst = std::clamp(static_cast<int>(std::floor(m * t0)), 0, m - 1);
    const int jLast = std::clamp(static_cast<int>(std::ceil(m * t1)) - 1, 0, m - 1);
    for (int j = jFirst; j <= jLast; ++j)
    {
        const double a = std::max(t0, static_cast<double>(j) / m);
        const double b = std::min(t1, static_cast<double>(j + 1) / m);
        if (a >= b)
            continue;
        const int k = std::clamp(static_cast<int>(std::floor((a + b) / 2.0 * n)), run.firstStep,
                                 run.lastStep);
        const double drawnMagnitude = f.drawing.values[static_cast<std::size_t>(k)] * side;
        const double playedMagnitude = std::max(0.0, heights[static_cast<std::size_t>(j)] * side);
        double top = playedMagnitude;
        double bottom = 0.0;
        if (reach == 2)
        {
            if ((drawnMagnitude - playedMagnitude) * map.half <= autoBalanceShownFrom)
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

void paintHoveredRun(juce::Graphics& g, const PaintFrame& f)
{
    const auto& run = f.hoveredRun;
    if (!f.drawing.anyDrawn || run.firstStep < 0)
        return;
    const auto c = run.side > 0 ? palette::rush : palette::drag;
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
        g.fillPath(dashedStroke(band, {4.0f, 3.0f}, 1.3f));
    }
}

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
    const int cellsPerUnit = drawingCellCount / std::max(1, sel.steps);
    const auto cellX = [&m](int i) { return m.x(static_cast<double>(i) / drawingCellCount); };
    const auto cell = [&b](int i)
    { return b.cells[static_cast<std::size_t>(i % drawingCellCount)]; };
    juce::Path contour;
    if (sel.mode == rampsMode)
    {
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
    const auto visible = box.getIntersection(m.plot.expanded(0.0f, drawingClipReach));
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
    const float left = std::max(plot.getX(), std::min(f.selectionAnchor.x, f.selectionCurrent.x));
    const float right =
        std::min(plot.getRight(), std::max(f.selectionAnchor.x, f.selectionCurrent.x));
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
    if (!(m.visibleFraction < 1.0))
        return;
    const auto& plot = m.plot;
    g.setColour(palette::textPrimary.withAlpha(0.1f));
    g.fillRect(juce::Rectangle<float>(plot.getX(), plot.getBottom() - 3.0f, plot.getWidth(), 2.0f));
    g.setColour(palette::textPrimary.withAlpha(0.55f));
    g.fillRect(juce::Rectangle<float>(
        plot.getX() + plot.getWidth() * static_cast<float>(m.visibleStart), plot.getBottom() - 3.0f,
        std::max(3.0f, plot.getWidth() * static_cast<float>(m.visibleFraction)), 2.0f));
}

// The column of the playhead's line, where the frame shows one.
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

//==================================================================================================
// The AUDIO envelope while audio plays: the meter's levels change a few bins at a time

// The panel is opaque but for its rounded ends: that inside is kept without alpha.
juce::Rectangle<float> opaqueInside(juce::Rectangle<float> area)
{
    return area.getHeight() > 2.0f * panelCorner
               ? area.withTrimmedTop(panelCorner).withTrimmedBottom(panelCorner)
               : juce::Rectangle<float>();
}

// What the kept layers and the marks over them show of a frame: the frame but for what only the
// playhead and the readouts over everything show, which move on every tick while the transport
// plays.
PaintFrame markedSceneOf(const PaintFrame& f)
{
    auto scene = f;
    scene.playPhase = 0.0f;
    scene.playStep = 0;
    scene.texts.explanation = {};
    scene.texts.card = {};
    scene.texts.morphHint = {};
    scene.texts.morphHintShown = false;
    scene.limitStatus = {};
    scene.interaction = {};
    scene.morphBarActive = false;
    scene.lowerStrip = {};
    scene.positions = {};
    scene.flashLevel = 0.0f;
    scene.rushRoom = {};
    scene.setRushRoomMs = 0;
    scene.setChip = {};
    scene.setChipHovered = false;
    scene.legendStep = -1;
    scene.balanceCard = {};
    scene.balanceEven = false;
    scene.balanceText = {};
    return scene;
}

// Whether two scenes (of the layers, or marked frames) show alike but for the meter's levels.
template <typename Scene> bool alikeButForLevels(const Scene& a, const Scene& b)
{
    auto withLevelsOfB = a;
    withLevelsOfB.still.meter = b.still.meter;
    return withLevelsOfB == b;
}

// Where the plot shows differently when the still scene goes from `before` to `after`, which
// differ in the meter's levels alone: for each run of changed bins, the columns from the
// envelope's corner before the run to its corner after it (the edges between them move), a pixel
// more each side, over the plot's height. Nothing when the envelope's scale changed: every bin's
// corner moves then.
std::optional<std::vector<juce::Rectangle<float>>> envelopeChanges(const StillScene& before,
                                                                   const StillScene& after)
{
    if (envelopeScale(before) != envelopeScale(after))
        return std::nullopt;
    std::vector<juce::Rectangle<float>> changes;
    if (envelopeScale(after) == 0.0f)
        return changes;
    constexpr int bins = cycleMeterBinCount;
    // Runs a few bins apart are redrawn as one: each redraw draws every layer once more.
    constexpr int joinedGap = 8;
    constexpr std::size_t mostRuns = 4;
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < bins; ++i)
    {
        if (before.meter[static_cast<std::size_t>(i)] == after.meter[static_cast<std::size_t>(i)])
            continue;
        if (!runs.empty() && i - runs.back().second <= joinedGap)
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    if (runs.size() > mostRuns)
        runs = {{runs.front().first, runs.back().second}};
    const auto& m = after.map;
    const auto plot = m.plot.expanded(1.0f);
    for (const auto& [first, last] : runs)
    {
        const float left = first == 0 ? m.x(0.0) : envelopeBinX(m, first - 1);
        const float right = last == bins - 1 ? m.x(1.0) : envelopeBinX(m, last + 1);
        const auto columns = juce::Rectangle<float>::leftTopRightBottom(
            std::floor(left) - 1.0f, plot.getY(), std::ceil(right) + 1.0f, plot.getBottom());
        if (const auto shown = columns.getIntersection(plot); !shown.isEmpty())
            changes.push_back(shown);
    }
    return changes;
}

// Draws `draw` again into `cache` in the columns where the envelope changed from `before` to
// `after` (scenes alike but for the levels); false when its scale changed, or the columns could
// not be redrawn (the cache is emptied then: some may show the new levels already).
bool redrawChangedEnvelope(PixelCache& cache, const StillScene& before, const StillScene& after,
                           juce::Graphics& g, const std::function<void(juce::Graphics&)>& draw)
{
    const auto changes = envelopeChanges(before, after);
    if (!changes)
        return false;
    for (const auto& part : *changes)
        if (!cache.redraw(g, part, draw))
        {
            cache.clear();
            return false;
        }
    return true;
}
} // namespace

//==================================================================================================

bool isBlockHandleLit(int handle, int dragKind, int hoveredHandle) noexcept
{
    return dragKind == handle || (dragKind == 0 && hoveredHandle == handle);
}

juce::Colour pullSideColour(int pullSide) noexcept
{
    return pullSide > 0 ? palette::rush : (pullSide < 0 ? palette::drag : palette::textPrimary);
}

void CanvasPainter::paintKeptLayers(juce::Graphics& g, const PaintFrame& f)
{
    const auto& s = f.still;
    auto& fonts = *f.fontBank;
    paintPanelAndTints(g, s);

    g.saveState();
    g.reduceClipRegion(s.map.plot.toNearestInt());
    paintEnvelope(g, s);
    paintGrid(g, s, fonts);
    g.restoreState();

    paintFrameAndZeroLine(g, s);
    paintRatioLines(g, s, fonts);
    paintBpmAxis(g, s, fonts);

    g.saveState();
    g.reduceClipRegion(s.map.plot.expanded(0.0f, drawingClipReach).toNearestInt());
    if (f.drawing.anyDrawn)
        paintDrawing(g, s, f.drawing);
    else
        paintEmptyPrompt(g, s, fonts);
    g.restoreState();
}

void CanvasPainter::paint(juce::Graphics& g, const PaintFrame& f)
{
    if (!f.plotShown)
    {
        fillBackground(g, f.area());
        return;
    }

    // Kept at device scales 1 and 2 only: at fractional ones a picture's place falls between
    // device pixels, where JUCE 7 resamples it through an edge-table image fill that costs more
    // than drawing these layers again, and at 3 and 4 the two pictures of the largest canvas
    // would hold 50 to 90 MB.
    if (const float scale = PixelCache::deviceScale(g); scale != 1.0f && scale != 2.0f)
    {
        paintKeptLayers(g, f);
        paintMarks(g, f);
    }
    else
        paintThroughMarked(g, f);

    // The playhead goes under every box drawn over the plot (the MORPH box, the hints and the
    // step card).
    paintPlayhead(g, f);
    canvasReadouts::paintReadouts(g, f);
}

juce::Rectangle<int> CanvasPainter::playheadArea(const PaintFrame& f)
{
    const auto x = playheadColumn(f);
    if (!x)
        return {};
    const auto& plot = f.plot();
    return juce::Rectangle<float>(static_cast<float>(*x), plot.getY(), 1.0f, plot.getHeight())
        .getSmallestIntegerContainer()
        .expanded(1, 0);
}

void CanvasPainter::takePlayingParts(PaintFrame& frame, const PaintFrame& to)
{
    frame.still.meter = to.still.meter;
    frame.playPhase = to.playPhase;
    frame.playStep = to.playStep;
    frame.legendStep = to.legendStep;
    frame.positions = to.positions;
    frame.flashLevel = to.flashLevel;
}

std::optional<juce::RectangleList<int>> CanvasPainter::playingChange(const PaintFrame& before,
                                                                     const PaintFrame& after)
{
    auto moved = before;
    takePlayingParts(moved, after);
    if (!(moved == after))
        return std::nullopt;
    // The envelope's columns where its levels moved, unless its scale moved with them.
    const auto envelope = envelopeChanges(before.still, after.still);
    if (!envelope)
        return std::nullopt;
    juce::RectangleList<int> areas;
    const auto add = [&areas](juce::Rectangle<int> area)
    {
        if (!area.isEmpty())
            areas.add(area);
    };
    if (before.playPhase != after.playPhase)
    {
        add(playheadArea(before));
        add(playheadArea(after));
    }
    if (!(before.positions == after.positions) || before.flashLevel != after.flashLevel)
        add(canvasReadouts::lanesArea(after));
    if (before.legendStep != after.legendStep)
        add(canvasReadouts::legendArea(after));
    for (const auto& columns : *envelope)
        add(columns.getSmallestIntegerContainer());
    return areas;
}

void CanvasPainter::paintMarks(juce::Graphics& g, const PaintFrame& f)
{
    // The header lies above the plot, clear of every kept layer but the panel.
    canvasReadouts::paintHeader(g, f);

    g.saveState();
    g.reduceClipRegion(f.plot().expanded(0.0f, drawingClipReach).toNearestInt());
    paintOneSidedHint(g, f);
    paintRampPoints(g, f);
    paintHoveredRun(g, f);
    paintMorphShading(g, f);
    paintBlock(g, f);
    paintSelectionRectangle(g, f);
    g.restoreState();

    paintZoomBar(g, f);
}

// Scenes that change from paint to paint (a stroke, a drag, the pointer crossing steps) are drawn
// straight: keeping them would cost a render and a copy a frame. Once they show what the paint
// before showed, they are kept. The AUDIO envelope, which changes a few bins at a time while audio
// plays, is kept all the same, and only its changed columns are drawn again.
template <typename Scene>
bool CanvasPainter::paintKept(Kept<Scene>& kept, juce::Graphics& g, juce::Rectangle<float> area,
                              const Scene& scene, bool held, const Draw& drawColumns,
                              const Draw& drawWhole)
{
    const bool holds = !kept.stale && kept.picture.holds(g, area);
    if (holds && scene == kept.scene)
    {
        kept.picture.paint(g);
        return true;
    }
    if (holds && alikeButForLevels(scene, kept.scene) &&
        redrawChangedEnvelope(kept.picture, kept.scene.still, scene.still, g, drawColumns))
        ++redraws;
    else if (held)
    {
        kept.picture.render(g, area, drawWhole, opaqueInside(area));
        kept.stale = false;
        ++renders;
    }
    else
        return false;
    kept.scene = scene;
    kept.picture.paint(g);
    return true;
}

void CanvasPainter::paintThroughMarked(juce::Graphics& g, const PaintFrame& f)
{
    auto scene = markedSceneOf(f);
    const bool held = alikeButForLevels(scene, lastScene);
    const auto straight = [&f](juce::Graphics& into)
    {
        paintKeptLayers(into, f);
        paintMarks(into, f);
    };
    // The layers alone are kept only once the marks over them move (their picture then serves
    // while the marks change): until then they are drawn straight into this one.
    const auto overKeptLayers = [this, &f](juce::Graphics& into)
    {
        if (kept.shows(into, f.area(), layersOf(f)))
            kept.picture.paint(into);
        else
            paintKeptLayers(into, f);
        paintMarks(into, f);
    };
    if (!paintKept(marked, g, f.area(), scene, held, straight, overKeptLayers))
    {
        paintThroughKept(g, f);
        paintMarks(g, f);
    }
    lastScene = std::move(scene);
}

void CanvasPainter::paintThroughKept(juce::Graphics& g, const PaintFrame& f)
{
    const auto layers = layersOf(f);
    const bool held = alikeButForLevels(layers, layersOf(lastScene));
    const auto straight = [&f](juce::Graphics& into) { paintKeptLayers(into, f); };
    if (!paintKept(kept, g, f.area(), layers, held, straight, straight))
        paintKeptLayers(g, f);
}

void CanvasPainter::forgetKeptLayers() noexcept
{
    kept.stale = true;
    marked.stale = true;
}
} // namespace quill
