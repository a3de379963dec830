// PaintCanvas: painting. The paint's order of layers, what it works out first, and the layers of
// the plot: tints, the AUDIO envelope, the grid, frame and zero line, the tempo-ratio lines and
// the BPM axis, the drawing with what plays and the auto-balance dashes, the RAMPS points, the
// hovered run, the MORPH shading, the block, the selection, the zoom bar and the playhead. The
// texts drawn between them are in PaintCanvasReadouts.cpp; the playhead goes under every box
// drawn over the plot (the MORPH box, the hints and the step card).

#include "canvas/PaintCanvas.h"

#include "canvas/BalanceTexts.h"
#include "canvas/PaintFrame.h"
#include "engine/WarpEngine.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace palette = quill::palette;

constexpr float smallestPaintedPlot = 8.0f;
constexpr float drawingClipReach = 8.0f; // px above and below the plot the drawing may show
constexpr double drawnAbove = 1.0e-6;
constexpr float silentMeterBelow = 1.0e-4f;
constexpr float quietestScaledMeter = 0.05f;
constexpr int meterBins = cycleMeterBinCount;
constexpr float leastBeatLabelWidth = 24.0f;
constexpr float leastRatioLabelGap = 11.0f;
constexpr float autoBalanceShownFrom = 2.0f; // px between the drawing and what auto-balance plays
constexpr float leastHandledBlock = 14.0f;   // px: a lower box has no height handles

// A rounded frame of dashes 3 px long and 3 px apart, 1 px thick, in the current colour.
void drawDashedFrame(juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    juce::Path frame;
    frame.addRoundedRectangle(r, std::min({corner, r.getWidth() / 2.0f, r.getHeight() / 2.0f}));
    g.fillPath(quill::dashedStroke(frame, {3.0f, 3.0f}, 1.0f));
}

// The canvas's panel, corner 4: its rounded ends rasterised alone, the rest filled as a plain
// rectangle (a path over the whole canvas costs a full-size edge table every paint).
void fillBackground(juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float corner = 4.0f;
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

// Adds a level from xa to xb to a band's edge: a run at the same level as the edge's last one only
// extends it, so the band has a corner only where its level changes.
void addLevel(std::vector<juce::Point<float>>& edge, float xa, float xb, float y)
{
    if (edge.size() >= 2 && edge.back().y == y && edge[edge.size() - 2].y == y)
    {
        edge.back().x = xb;
        return;
    }
    edge.push_back({xa, y});
    edge.push_back({xb, y});
}

// One level of a staircase line: flat from x0 to x1 at y, the next level starting where it ends.
struct Level
{
    float x0;
    float x1;
    float y;
};

// The staircase's line closed down to y0 at its two ends.
juce::Path closedDownTo(const std::vector<Level>& levels, float y0)
{
    juce::Path path;
    for (const auto& level : levels)
    {
        if (path.isEmpty())
            path.startNewSubPath(level.x0, level.y);
        else
            path.lineTo(level.x0, level.y);
        path.lineTo(level.x1, level.y);
    }
    if (!levels.empty())
    {
        path.lineTo(levels.back().x1, y0);
        path.lineTo(levels.front().x0, y0);
        path.closeSubPath();
    }
    return path;
}

struct SplitRectangles
{
    juce::RectangleList<float> above; // of splitY
    juce::RectangleList<float> below;
};

// A staircase line `thickness` thick as rectangles that do not overlap (but where a level is
// narrower than the line), parted at splitY: the pixels of its path stroked with mitered joints
// and butt ends, since every joint is a right angle whose corner square the vertical piece
// covers. Filling rectangles spares the stroker and the flattening of thousands of edges.
// Pieces wholly outside left..right are left out.
SplitRectangles staircaseRects(const std::vector<Level>& levels, float thickness, float splitY,
                               float left, float right)
{
    SplitRectangles parts;
    const auto add = [&](juce::Rectangle<float> r)
    {
        if (r.getRight() < left || r.getX() > right || r.isEmpty())
            return;
        if (r.getY() < splitY)
            parts.above.addWithoutMerging(r.withBottom(std::min(r.getBottom(), splitY)));
        if (r.getBottom() > splitY)
            parts.below.addWithoutMerging(r.withTop(std::max(r.getY(), splitY)));
    };

    const float half = thickness / 2.0f;
    for (std::size_t k = 0; k < levels.size(); ++k)
    {
        const auto& level = levels[k];
        const bool turnsIn = k > 0 && levels[k - 1].y != level.y;
        const bool turnsOut = k + 1 < levels.size() && levels[k + 1].y != level.y;
        const float x0 = level.x0 + (turnsIn ? half : 0.0f);
        const float x1 = level.x1 - (turnsOut ? half : 0.0f);
        if (x1 > x0)
            add({x0, level.y - half, x1 - x0, thickness});
        if (turnsOut)
        {
            const float next = levels[k + 1].y;
            add({level.x1 - half, std::min(level.y, next) - half, thickness,
                 std::abs(next - level.y) + thickness});
        }
    }
    return parts;
}

// Adds a sub-path along the upper points and back along the lower ones, and empties both.
void closeBand(juce::Path& path, std::vector<juce::Point<float>>& upper,
               std::vector<juce::Point<float>>& lower)
{
    if (!upper.empty())
    {
        path.startNewSubPath(upper.front());
        for (std::size_t i = 1; i < upper.size(); ++i)
            path.lineTo(upper[i]);
        for (auto p = lower.rbegin(); p != lower.rend(); ++p)
            path.lineTo(*p);
        path.closeSubPath();
    }
    upper.clear();
    lower.clear();
}

// What the played line does not reach of the drawing (F less Tf) as bands: over each stretch
// where a step and a played level both hold, from the step's level to the played level when that
// lies on the step's side of the zero line and short of it, else to the zero line. Steps and
// played levels are staircases over the same x; before and after the played levels nothing is
// played. The same pixels as clipping to F and filling F with Tf even-odd, without a clip.
juce::Path unreachedBands(const std::vector<Level>& steps, const std::vector<Level>& played,
                          float y0)
{
    juce::Path bands;
    std::vector<juce::Point<float>> upper;
    std::vector<juce::Point<float>> lower;
    std::size_t k = 0;
    for (const auto& step : steps)
    {
        for (float x = step.x0; x < step.x1;)
        {
            while (k < played.size() && played[k].x1 <= x)
                ++k;
            float end = step.x1;
            float playedY = y0; // nothing played
            if (k < played.size())
            {
                if (played[k].x0 > x)
                    end = std::min(end, played[k].x0);
                else
                {
                    playedY = played[k].y;
                    end = std::min(end, played[k].x1);
                }
            }
            const bool rush = step.y < y0;
            const float top = rush ? step.y : std::max(playedY, y0);
            const float bottom = rush ? std::min(playedY, y0) : step.y;
            if (bottom > top)
            {
                addLevel(upper, x, end, top);
                addLevel(lower, x, end, bottom);
            }
            else
            {
                closeBand(bands, upper, lower);
            }
            x = end;
        }
    }
    closeBand(bands, upper, lower);
    return bands;
}

} // namespace

//==================================================================================================
// The grid marks

std::vector<GridMark> PaintCanvas::gridMarks(int stepCount, double cycleLengthBars, int beatsPerBar)
{
    const int steps = std::max(1, stepCount);
    const int beats = std::max(1, beatsPerBar);
    const double beatsInCycle = std::max(0.0, cycleLengthBars) * beats;
    constexpr double tolerance = 1.0e-9;

    std::vector<GridMark> marks;
    marks.push_back({0.0, 2, 0, 1, 1});
    for (int e = 1; e < beatsInCycle - tolerance; ++e)
        marks.push_back(
            {e / beatsInCycle, e % beats == 0 ? 2 : 1, -1, e / beats + 1, e % beats + 1});

    const auto beatAndBarMarks = marks.size();
    for (int i = 1; i < steps; ++i)
    {
        const double position = static_cast<double>(i) / steps;
        const auto end = marks.begin() + static_cast<std::ptrdiff_t>(beatAndBarMarks);
        const auto same = std::find_if(marks.begin(), end,
                                       [position](const GridMark& m)
                                       { return std::abs(m.position - position) <= tolerance; });
        if (same != end)
            same->step = i;
        else
            marks.push_back({position, 0, i, 0, 0});
    }

    std::stable_sort(marks.begin(), marks.end(),
                     [](const GridMark& a, const GridMark& b) { return a.position < b.position; });
    return marks;
}

//==================================================================================================
// The order of the layers

void PaintCanvas::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(2.0f);
    const auto plot = plotBounds();
    const bool plotShown =
        plot.getWidth() >= smallestPaintedPlot && plot.getHeight() >= smallestPaintedPlot;

    // The panel around the plot; the plot itself gets the panel with its tint over it, as one
    // opaque colour per half (RUSH above the zero line, DRAG below), so no pixel is filled twice.
    g.saveState();
    if (plotShown)
        g.excludeClipRegion(plot.toNearestInt());
    fillBackground(g, area);
    g.restoreState();
    if (!plotShown)
        return;

    PaintFrame frame;
    preparePaintFrame(frame);

    paintHeader(g, frame);

    g.setColour(palette::background.overlaidWith(palette::rush.withAlpha(0.06f)));
    g.fillRect(plot.withBottom(static_cast<float>(frame.y0i)));
    g.setColour(palette::background.overlaidWith(palette::drag.withAlpha(0.08f)));
    g.fillRect(plot.withTop(static_cast<float>(frame.y0i)));

    g.saveState();
    g.reduceClipRegion(plot.toNearestInt());
    paintEnvelope(g, frame);
    paintGrid(g, frame);
    g.restoreState();

    g.setColour(palette::outline);
    g.drawRect(plot, 1.0f);
    g.setColour(palette::textMuted.withAlpha(0.55f));
    g.drawHorizontalLine(static_cast<int>(frame.y0), plot.getX(), plot.getRight());

    paintRatioLines(g, frame);
    paintBpmAxis(g, frame);

    g.saveState();
    g.reduceClipRegion(plot.expanded(0.0f, drawingClipReach).toNearestInt());
    if (frame.anyDrawn)
        paintDrawing(g, frame);
    else
        paintEmptyPrompt(g, frame);
    paintOneSidedHint(g, frame);
    paintRampPoints(g, frame);
    paintHoveredRun(g, frame);
    paintMorphShading(g, frame);
    paintBlock(g, frame);
    paintSelectionRectangle(g, frame);
    g.restoreState();

    paintZoomBar(g, frame);
    paintPlayhead(g, frame);

    paintMorphReadout(g, frame);
    paintLanes(g, frame);
    paintHintAndCard(g, frame);
    paintStatusLine(g, frame);
    paintRushRoomReadout(g, frame);
    paintLegend(g, frame);

    paintBalanceCard(g);
}

void PaintCanvas::preparePaintFrame(PaintFrame& f) const
{
    f.fontBank = quill::fonts::sharedBank();
    f.area = getLocalBounds().toFloat().reduced(2.0f);
    f.plot = plotBounds();
    f.y0 = f.plot.getCentreY();
    f.y0i = juce::roundToInt(f.y0);
    f.half = f.plot.getHeight() / 2.0f;
    f.visibleStart = view.start();
    f.visibleFraction = view.fraction();

    f.snapshot = getAnalysisSnapshot();
    f.gridSteps = std::max(gridStepCount(), 1);
    const auto drawing = processor.getDrawing();
    f.drawnSteps = countDrawnSteps(drawing, f.gridSteps);
    downsampleCells(drawing, f.drawnSteps, f.values);
    f.anyDrawn = std::any_of(f.values, f.values + f.drawnSteps,
                             [](double v) { return std::abs(v) > drawnAbove; });
    f.live = f.snapshot.drawnBalance && f.snapshot.stepCount == f.drawnSteps &&
             processor.copyWarpSteps(nullptr, nullptr, drawingCellCount) == f.drawnSteps;
    f.audible = parameterValue(paramIds::mix) > 1.0e-4f &&
                parameterValue(paramIds::bypass) <= 0.5f && !f.snapshot.holding;
    f.playPhase = std::clamp(static_cast<float>(f.snapshot.cyclePhase), 0.0f, 1.0f);
    f.playStep = std::clamp(static_cast<int>(static_cast<float>(f.gridSteps) * f.playPhase), 0,
                            f.gridSteps - 1);
    f.amount = effectiveAmount();

    if (f.anyDrawn && f.live)
        if (const double* trace = previewSimulation().trace())
        {
            f.rates = trace;
            f.rateCount = maxEnvelopeBins;
        }
    f.playedHeights = playedStepHeights();
    f.texts = plotTexts();
}

//==================================================================================================
// Inside the plot, under the drawing

void PaintCanvas::paintEnvelope(juce::Graphics& g, const PaintFrame& f) const
{
    // The cycle meter's peaks, so the loudest part reaches 90 % of the half height (a quiet
    // cycle is scaled as if its loudest part were at 0.05).
    float level[meterBins] = {};
    if (readCycleMeter(processor.engine, level) != meterBins)
        return;
    const float loudest = *std::max_element(level, level + meterBins);
    if (!(loudest > silentMeterBelow))
        return;
    const float scale = 0.9f * f.half / std::sqrt(std::max(loudest, quietestScaledMeter));
    const auto xOf = [&f](int i) { return f.x((i + 0.5) / meterBins); };

    juce::Path envelope;
    envelope.startNewSubPath(f.x(0.0), f.y0);
    for (int i = 0; i < meterBins; ++i)
        envelope.lineTo(xOf(i), f.y0 - std::sqrt(std::max(level[i], 0.0f)) * scale);
    envelope.lineTo(f.x(1.0), f.y0);
    for (int i = meterBins - 1; i >= 0; --i)
        envelope.lineTo(xOf(i), f.y0 + std::sqrt(std::max(level[i], 0.0f)) * scale);
    envelope.closeSubPath();
    g.setColour(palette::frost.withAlpha(0.11f));
    g.fillPath(envelope);
}

void PaintCanvas::paintGrid(juce::Graphics& g, const PaintFrame& f) const
{
    const auto& plot = f.plot;
    const int every = quill::gridStepThinning(f.gridSteps, plot.getWidth(), f.visibleFraction);
    const double bars = quill::cycleLengthBars(parameterValue(paramIds::cycle));
    const bool multiBar = bars > 1.000000001;
    const int numerator = f.snapshot.numerator;
    const float beatWidth =
        static_cast<float>(plot.getWidth() / (std::max(1.0, numerator * bars) * f.visibleFraction));

    g.setFont(f.regular(9.0f));
    for (const auto& mark : gridMarks(f.gridSteps, bars, numerator))
    {
        const float x = f.x(mark.position);
        if (x < plot.getX() - 0.5f || x > plot.getRight() + 0.5f)
            continue;
        if (mark.kind == 0 && mark.step % every != 0)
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

        if (mark.kind == 2 || (mark.kind == 1 && beatWidth >= leastBeatLabelWidth))
        {
            g.setColour(mark.kind == 2 ? palette::textDim : palette::textMuted);
            g.drawText(quill::gridLabel(mark, multiBar),
                       juce::Rectangle<float>(x + 3.0f, plot.getY() + 2.0f, 30.0f, 10.0f),
                       juce::Justification::centredLeft, true);
        }
    }
}

//==================================================================================================
// Beside the plot

void PaintCanvas::paintRatioLines(juce::Graphics& g, const PaintFrame& f) const
{
    float lastLabelY = -100.0f;
    g.setFont(f.regular(9.0f));
    for (const auto& level : buildMagnetLevels())
    {
        const float y = f.y(level.value);
        const auto colour = level.value > 0.0f ? palette::rush : palette::drag;
        g.setColour(colour.withAlpha(0.22f));
        fillHorizontalDashes(g, f.plot.getX(), f.plot.getRight(), y, 2.0f, 5.0f);
        if (std::abs(y - lastLabelY) >= leastRatioLabelGap)
        {
            g.setColour(colour.withAlpha(0.45f));
            g.drawText(level.label,
                       juce::Rectangle<float>(f.plot.getRight() - 34.0f, y - 10.0f, 32.0f, 10.0f),
                       juce::Justification::centredRight, true);
            lastLabelY = y;
        }
    }
}

void PaintCanvas::paintBpmAxis(juce::Graphics& g, const PaintFrame& f) const
{
    const auto& s = f.snapshot;
    const auto& plot = f.plot;
    struct Row
    {
        float top;
        juce::String text;
        juce::Colour colour;
    };
    const Row rows[] = {
        {plot.getY(), quill::axisNumber(s.fastLimitBpm), palette::rush},
        {plot.getY() + 12.0f, "FASTER", palette::rush.withAlpha(0.6f)},
        {plot.getBottom() - 24.0f, "SLOWER", palette::drag.withAlpha(0.6f)},
        {plot.getBottom() - 12.0f, quill::axisNumber(s.slowLimitBpm), palette::drag},
        {f.y0 - 12.0f, quill::axisNumber(s.tempoBpm), palette::textDim},
        {f.y0, "BPM", palette::textDim},
    };
    g.setFont(f.regular(9.0f));
    for (const auto& row : rows)
    {
        g.setColour(row.colour);
        g.drawText(row.text, juce::Rectangle<float>(f.area.getX() + 3.0f, row.top, 38.0f, 12.0f),
                   juce::Justification::centredRight, true);
    }
}

//==================================================================================================
// The drawing and what plays

void PaintCanvas::paintDrawing(juce::Graphics& g, const PaintFrame& f) const
{
    const int n = f.drawnSteps;

    // P: the steps as drawn, a level each; F: P closed down to the zero line.
    std::vector<Level> steps;
    steps.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        steps.push_back({f.x(static_cast<double>(i) / n), f.x(static_cast<double>(i + 1) / n),
                         f.y(f.values[i])});
    const auto filled = closedDownTo(steps, f.y0);

    // T: the played line across the visible part of the cycle, runs of equal rates making one
    // level each; Tf: T closed down to the zero line.
    std::vector<Level> played;
    if (f.rates != nullptr)
    {
        const int m = f.rateCount;
        const int j0 = std::clamp(static_cast<int>(std::floor(m * f.visibleStart)), 0, m - 1);
        const int j1 = std::clamp(
            static_cast<int>(std::ceil((f.visibleStart + f.visibleFraction) * m)), 0, m - 1);
        for (int j = j0; j <= j1; ++j)
        {
            const float y = f.y(f.heightOfRate(f.rates[j]));
            const float x1 = f.x(static_cast<double>(j + 1) / m);
            if (!played.empty() && played.back().y == y)
                played.back().x1 = x1;
            else
                played.push_back({f.x(static_cast<double>(j) / m), x1, y});
        }
    }
    const auto playedFill = closedDownTo(played, f.y0);

    // The strong fill covers what the played line does not reach of the drawing.
    const auto unreached = played.empty() ? filled : unreachedBands(steps, played, f.y0);

    // The two lines, already parted at the zero line into their RUSH and DRAG pieces.
    const auto zero = static_cast<float>(f.y0i);
    const float left = f.plot.getX() - 2.0f;
    const float right = f.plot.getRight() + 2.0f;
    const auto outline = staircaseRects(steps, 1.6f, zero, left, right);
    const auto playedLine = staircaseRects(played, 1.1f, zero, left, right);

    const auto paintSide = [&](juce::Colour c, bool above)
    {
        if (!played.empty())
        {
            g.setColour(c.withAlpha(f.audible ? 0.18f : 0.108f));
            g.fillPath(playedFill);
        }
        g.setColour(c.withAlpha(static_cast<juce::uint8>(0x75)));
        g.fillPath(unreached);
        g.setColour(c.withAlpha(static_cast<juce::uint8>(0xf2)));
        g.fillRectList(above ? outline.above : outline.below);
        if (!played.empty())
        {
            g.setColour(c.withAlpha(f.audible ? 0.6f : 0.35f));
            g.fillRectList(above ? playedLine.above : playedLine.below);
        }
    };
    // Everything above the zero line in the RUSH colour, everything below in the DRAG colour.
    const auto& area = f.area;
    g.saveState();
    g.reduceClipRegion(truncated(area.getX(), area.getY(), area.getWidth(), zero - area.getY()));
    paintSide(palette::rush, true);
    g.restoreState();
    g.saveState();
    g.reduceClipRegion(truncated(area.getX(), zero, area.getWidth(), area.getBottom() - zero));
    paintSide(palette::drag, false);
    g.restoreState();

    // Where auto-balance plays a step more than 2 px from where it is drawn: green dashes.
    if (!f.playedHeights.empty())
    {
        juce::Path balanced;
        bool joined = false;
        const int count = std::min(n, static_cast<int>(f.playedHeights.size()));
        for (int i = 0; i < count; ++i)
        {
            const float p = f.playedHeights[static_cast<std::size_t>(i)];
            if (p == 0.0f ||
                std::abs(static_cast<float>(f.values[i]) - p) * f.half <= autoBalanceShownFrom)
            {
                joined = false;
                continue;
            }
            const float y = f.y(p);
            if (!joined)
                balanced.startNewSubPath(f.x(static_cast<double>(i) / n), y);
            else
                balanced.lineTo(f.x(static_cast<double>(i) / n), y);
            balanced.lineTo(f.x(static_cast<double>(i + 1) / n), y);
            joined = true;
        }
        if (!balanced.isEmpty())
        {
            g.setColour(palette::balanced.withAlpha(f.audible ? 0.9f : 0.5f));
            g.fillPath(quill::dashedStroke(balanced, {5.0f, 3.0f}, 1.3f));
        }
    }
}

void PaintCanvas::paintEmptyPrompt(juce::Graphics& g, const PaintFrame& f) const
{
    auto strip = f.plot.toNearestInt().reduced(8);
    strip = strip.withSizeKeepingCentre(strip.getWidth(), 34);
    g.setColour(palette::textDim);
    g.setFont(f.regular(12.0f));
    g.drawText("draw a motion shape to begin", strip.removeFromTop(18),
               juce::Justification::centred, true);
    g.setColour(palette::textDim.withAlpha(0.7f));
    g.setFont(f.regular(11.0f));
    g.drawText("drag up for faster, down for slower", strip, juce::Justification::centred, true);
}

void PaintCanvas::paintOneSidedHint(juce::Graphics& g, const PaintFrame& f) const
{
    // In the half that is missing its side, unless the step card covers it.
    if (!f.texts.oneSidedHintShown)
        return;
    g.setColour(palette::amber.withAlpha(0.9f));
    f.texts.oneSidedHint.glyphs.draw(g);
}

void PaintCanvas::paintRampPoints(juce::Graphics& g, const PaintFrame& f) const
{
    if (getDrawMode() != rampsMode)
        return;
    const int s = f.gridSteps;
    const int cellsPerStep = drawingCellCount / std::max(1, s);
    for (int i = 0; i <= s; ++i) // both ends: point S shows cell 0 again
    {
        const float x = f.x(static_cast<double>(i) / s);
        if (x < f.plot.getX() - 3.0f || x > f.plot.getRight() + 3.0f)
            continue;
        const float v = processor.getPaintCell(cellsPerStep * (i % s));
        g.setColour((v >= 0.0f ? palette::rush : palette::drag).withAlpha(0.75f));
        g.fillEllipse(juce::Rectangle<float>(4.0f, 4.0f).withCentre({x, f.y(v)}));
    }
}

void PaintCanvas::paintHoveredRun(juce::Graphics& g, const PaintFrame& f) const
{
    if (!f.anyDrawn)
        return;
    const auto run = runUnderPointer();
    if (run.firstStep < 0)
        return;
    const int n = f.drawnSteps;
    const auto c = run.side > 0 ? palette::rush : palette::drag;
    const int status = reachStatusAt(lastMouse, run, f.values, n, f.rates, f.rateCount);

    juce::Path band;
    if (status == 0)
    {
        // Nothing simulated: the run as drawn.
        band.startNewSubPath(f.x(static_cast<double>(run.firstStep) / n), f.y0);
        for (int k = run.firstStep; k <= run.lastStep; ++k)
        {
            const float y = f.y(f.values[k]);
            band.lineTo(f.x(static_cast<double>(k) / n), y);
            band.lineTo(f.x(static_cast<double>(k + 1) / n), y);
        }
        band.lineTo(f.x(static_cast<double>(run.lastStep + 1) / n), f.y0);
        band.closeSubPath();
        g.setColour(c.withAlpha(0.24f));
        g.fillPath(band);
        g.setColour(c.withAlpha(0.95f));
        g.strokePath(band, juce::PathStrokeType(1.6f));
        return;
    }

    // Status 1: the part of the run that plays; status 2: the drawn height it does not reach.
    const int m = f.rateCount;
    const double t0 = static_cast<double>(run.firstStep) / n;
    const double t1 = static_cast<double>(run.lastStep + 1) / n;
    const double side = run.side;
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
        const double drawnMagnitude = f.values[k] * side;
        const double playedMagnitude = std::max(0.0, f.heightOfRate(f.rates[j]) * side);
        double top = playedMagnitude;
        double bottom = 0.0;
        if (status == 2)
        {
            if ((drawnMagnitude - playedMagnitude) * f.half <= autoBalanceShownFrom)
            {
                closeBand(band, upper, lower);
                continue;
            }
            top = drawnMagnitude;
            bottom = playedMagnitude;
        }
        const float yTop = f.y(top * side);
        const float yBottom = f.y(bottom * side);
        addLevel(upper, f.x(a), f.x(b), yTop);
        addLevel(lower, f.x(a), f.x(b), yBottom);
    }
    closeBand(band, upper, lower);

    if (status == 1)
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
        g.fillPath(quill::dashedStroke(band, {4.0f, 3.0f}, 1.3f));
    }
}

void PaintCanvas::paintMorphShading(juce::Graphics& g, const PaintFrame& f) const
{
    if (f.amount >= 0.999f)
        return;
    // Beyond MORPH's reach the heights are dimmed.
    const float top = f.y(f.amount);
    const float bottom = f.y(-f.amount);
    g.setColour(palette::background.withAlpha(0.62f));
    g.fillRect(f.plot.withBottom(top));
    g.fillRect(f.plot.withTop(bottom));
    g.setColour(palette::textPrimary.withAlpha(0.22f));
    g.drawHorizontalLine(juce::roundToInt(top), f.plot.getX(), f.plot.getRight());
    g.drawHorizontalLine(juce::roundToInt(bottom), f.plot.getX(), f.plot.getRight());
}

//==================================================================================================
// The block and the selection

void PaintCanvas::paintBlock(juce::Graphics& g, const PaintFrame& f) const
{
    if (!hasValidBlock())
        return;
    const auto& selection = blocks.selection();
    const int blockDragKind = blocks.dragKind();
    const int hoveredHandle = blocks.hoveredHandle();
    const auto box = blockBounds();
    const int n = std::max(1, selection.steps);
    const int cellsPerUnit = drawingCellCount / n;

    g.setColour(palette::textPrimary.withAlpha(0.05f));
    g.fillRoundedRectangle(box, 3.0f);
    g.setColour(palette::textPrimary.withAlpha(0.55f));
    drawDashedFrame(g, box, 3.0f);

    // The block's cells as they are drawn.
    g.setColour(palette::textPrimary);
    juce::Path contour;
    const auto cellX = [&f](int i) { return f.x(static_cast<double>(i) / drawingCellCount); };
    if (selection.mode == rampsMode)
    {
        float cells[drawingCellCount];
        loadCells(cells);
        const int first = selection.startStep * cellsPerUnit;
        const int last = selection.endStep * cellsPerUnit;
        for (int i = first; i <= last; ++i)
        {
            const juce::Point<float> p{cellX(i), f.y(cells[i % drawingCellCount])};
            if (i == first)
                contour.startNewSubPath(p);
            else
                contour.lineTo(p);
        }
        for (int k = selection.startStep; k <= selection.endStep; ++k)
        {
            const float v = cells[(cellsPerUnit * (k % n)) % drawingCellCount];
            g.drawEllipse(juce::Rectangle<float>(8.0f, 8.0f)
                              .withCentre({f.x(static_cast<double>(k) / n), f.y(v)}),
                          1.4f);
        }
    }
    else
    {
        float stepped[drawingCellCount];
        blocks.steppedCells(stepped);
        const bool free = selection.mode == freeMode;
        const int first = free ? selection.startStep : selection.startStep * cellsPerUnit;
        const int last = free ? selection.endStep : (selection.endStep + 1) * cellsPerUnit - 1;
        for (int i = std::max(first, 0); i <= std::min(last, drawingCellCount - 1); ++i)
        {
            const float y = f.y(stepped[i]);
            if (contour.isEmpty())
                contour.startNewSubPath(cellX(i), y);
            else
                contour.lineTo(cellX(i), y);
            contour.lineTo(cellX(i + 1), y);
        }
    }
    g.strokePath(contour, juce::PathStrokeType(2.0f));

    // The edges that stretch it: height handles only on a box tall enough to hold them; time
    // handles only where there is time to stretch.
    const auto visible = box.getIntersection(f.plot.expanded(0.0f, drawingClipReach));
    const auto drawHandle = [blockDragKind, hoveredHandle, &g](int kind, juce::Rectangle<float> r)
    {
        const bool lit = blockDragKind == kind || (blockDragKind == 0 && hoveredHandle == kind);
        g.setColour(palette::textPrimary.withAlpha(static_cast<juce::uint8>(lit ? 0xff : 0x99)));
        g.fillRoundedRectangle(r, 1.5f);
    };
    if (box.getHeight() > leastHandledBlock)
    {
        const juce::Rectangle<float> across(18.0f, 4.0f);
        drawHandle(topEdge, across.withCentre({visible.getCentreX(), box.getY()}));
        drawHandle(bottomEdge, across.withCentre({visible.getCentreX(), box.getBottom()}));
    }
    if (hasTimeEdges())
    {
        const juce::Rectangle<float> upright(4.0f, 18.0f);
        drawHandle(leftEdge, upright.withCentre({box.getX(), visible.getCentreY()}));
        drawHandle(rightEdge, upright.withCentre({box.getRight(), visible.getCentreY()}));
    }

    // The grip: an up-and-down arrow in a ring, tinted by the side a pull works on.
    const auto grip = moveGripBounds();
    const auto centre = grip.getCentre();
    const int blockPullSide = blocks.pullSide();
    const auto gripColour = blockPullSide > 0
                                ? palette::rush
                                : (blockPullSide < 0 ? palette::drag : palette::textPrimary);
    const bool active =
        blockDragKind == moveHandle || (blockDragKind == 0 && hoveredHandle == moveHandle);
    g.setColour(palette::background.withAlpha(0.92f));
    g.fillEllipse(grip);
    g.setColour(gripColour.withAlpha(active ? 1.0f : 0.8f));
    g.drawEllipse(grip.reduced(0.6f), 1.2f);
    g.drawLine(centre.x, centre.y - 4.0f, centre.x, centre.y + 4.0f, 1.4f);
    juce::Path arrows;
    arrows.addTriangle(centre.x - 3.5f, centre.y - 3.0f, centre.x + 3.5f, centre.y - 3.0f, centre.x,
                       centre.y - 7.0f);
    arrows.addTriangle(centre.x - 3.5f, centre.y + 3.0f, centre.x + 3.5f, centre.y + 3.0f, centre.x,
                       centre.y + 7.0f);
    g.fillPath(arrows);
}

void PaintCanvas::paintSelectionRectangle(juce::Graphics& g, const PaintFrame& f) const
{
    if (!blocks.isSelecting())
        return;
    const auto selectionAnchor = blocks.selectionAnchor();
    const auto selectionCurrent = blocks.selectionCurrent();
    const float left = std::max(f.plot.getX(), std::min(selectionAnchor.x, selectionCurrent.x));
    const float right =
        std::min(f.plot.getRight(), std::max(selectionAnchor.x, selectionCurrent.x));
    const auto r = juce::Rectangle<float>::leftTopRightBottom(
        left, f.plot.getY(), std::max(left, right), f.plot.getBottom());
    g.setColour(palette::textPrimary.withAlpha(0.07f));
    g.fillRect(r);
    g.setColour(palette::textPrimary.withAlpha(0.7f));
    drawDashedFrame(g, r, 0.0f);
}

//==================================================================================================
// Over the plot

void PaintCanvas::paintZoomBar(juce::Graphics& g, const PaintFrame& f) const
{
    if (!(f.visibleFraction < 1.0))
        return;
    const auto& plot = f.plot;
    g.setColour(palette::textPrimary.withAlpha(0.1f));
    g.fillRect(juce::Rectangle<float>(plot.getX(), plot.getBottom() - 3.0f, plot.getWidth(), 2.0f));
    g.setColour(palette::textPrimary.withAlpha(0.55f));
    g.fillRect(juce::Rectangle<float>(
        plot.getX() + plot.getWidth() * static_cast<float>(f.visibleStart), plot.getBottom() - 3.0f,
        std::max(3.0f, plot.getWidth() * static_cast<float>(f.visibleFraction)), 2.0f));
}

void PaintCanvas::paintPlayhead(juce::Graphics& g, const PaintFrame& f) const
{
    if (!f.audible || !f.live)
        return;
    const float x = f.x(f.playPhase);
    if (x < f.plot.getX() || x > f.plot.getRight())
        return;
    g.setColour(palette::strokeLight.withAlpha(static_cast<juce::uint8>(0x99)));
    g.drawVerticalLine(static_cast<int>(x), f.plot.getY(), f.plot.getBottom());
}
