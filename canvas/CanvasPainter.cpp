#include "canvas/CanvasPainter.h"

#include "canvas/CanvasMarks.h"
#include "canvas/CanvasReadouts.h"
#include "canvas/CanvasScenes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace quill
{
namespace
{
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
    if (canvasScenes::envelopeScale(before) != canvasScenes::envelopeScale(after))
        return std::nullopt;
    std::vector<juce::Rectangle<float>> changes;
    if (canvasScenes::envelopeScale(after) == 0.0f)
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
        const float left = first == 0 ? m.x(0.0) : canvasScenes::envelopeBinX(m, first - 1);
        const float right = last == bins - 1 ? m.x(1.0) : canvasScenes::envelopeBinX(m, last + 1);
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

void CanvasPainter::paint(juce::Graphics& g, const PaintFrame& f)
{
    if (!f.plotShown)
    {
        canvasScenes::paintPanel(g, f.area());
        return;
    }

    // Kept at device scales 1 and 2 only: at fractional ones a picture's place falls between
    // device pixels, where JUCE 7 resamples it through an edge-table image fill that costs more
    // than drawing these layers again, and at 3 and 4 the two pictures of the largest canvas
    // would hold 50 to 90 MB.
    if (const float scale = PixelCache::deviceScale(g); scale != 1.0f && scale != 2.0f)
    {
        canvasScenes::paintScenes(g, f);
        canvasMarks::paintMarks(g, f);
    }
    else
        paintThroughMarked(g, f);

    // The playhead goes under every box drawn over the plot (the MORPH box, the hints and the
    // step card).
    canvasMarks::paintPlayhead(g, f);
    canvasReadouts::paintReadouts(g, f);
}

juce::Rectangle<int> CanvasPainter::playheadArea(const PaintFrame& f)
{
    const auto x = canvasMarks::playheadColumn(f);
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
        kept.picture.render(g, area, drawWhole, canvasScenes::opaqueInside(area));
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
        canvasScenes::paintScenes(into, f);
        canvasMarks::paintMarks(into, f);
    };
    // The layers alone are kept only once the marks over them move (their picture then serves
    // while the marks change): until then they are drawn straight into this one.
    const auto overKeptLayers = [this, &f](juce::Graphics& into)
    {
        if (kept.shows(into, f.area(), layersOf(f)))
            kept.picture.paint(into);
        else
            canvasScenes::paintScenes(into, f);
        canvasMarks::paintMarks(into, f);
    };
    if (!paintKept(marked, g, f.area(), scene, held, straight, overKeptLayers))
    {
        paintThroughKept(g, f);
        canvasMarks::paintMarks(g, f);
    }
    lastScene = std::move(scene);
}

void CanvasPainter::paintThroughKept(juce::Graphics& g, const PaintFrame& f)
{
    const auto layers = layersOf(f);
    const bool held = alikeButForLevels(layers, layersOf(lastScene));
    const auto straight = [&f](juce::Graphics& into) { canvasScenes::paintScenes(into, f); };
    if (!paintKept(kept, g, f.area(), layers, held, straight, straight))
        canvasScenes::paintScenes(g, f);
}

void CanvasPainter::forgetKeptLayers() noexcept
{
    kept.stale = true;
    marked.stale = true;
}
} // namespace quill