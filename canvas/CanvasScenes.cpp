#include "canvas/CanvasScenes.h"

#include "canvas/PlotShapes.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quill::canvasScenes
{
namespace
{
constexpr float silentMeterBelow = 1.0e-4f;
constexpr float quietestScaledMeter = 0.05f;
} // namespace

//==================================================================================================
// The panel

// Its rounded ends rasterised alone, the rest filled as a plain rectangle (a path over the whole
// canvas costs a full-size edge table every paint).
void paintPanel(juce::Graphics& g, juce::Rectangle<float> area)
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

juce::Rectangle<float> opaqueInside(juce::Rectangle<float> area)
{
    return area.getHeight() > 2.0f * panelCorner
               ? area.withTrimmedTop(panelCorner).withTrimmedBottom(panelCorner)
               : juce::Rectangle<float>();
}

//==================================================================================================
// The AUDIO envelope's geometry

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

namespace
{
constexpr float leastBeatLabelWidth = 24.0f;
constexpr float leastRatioLabelGap = 11.0f;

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
    paintPanel(g, s.area);
    g.restoreState();

    g.setColour(palette::background.overlaidWith(palette::rush.withAlpha(0.06f)));
    g.fillRect(plot.withBottom(static_cast<float>(s.map.y0i)));
    g.setColour(palette::background.overlaidWith(palette::drag.withAlpha(0.08f)));
    g.fillRect(plot.withTop(static_cast<float>(s.map.y0i)));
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
                shownPlayGap)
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

} // namespace

void paintScenes(juce::Graphics& g, const PaintFrame& f)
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
} // namespace quill::canvasScenes
