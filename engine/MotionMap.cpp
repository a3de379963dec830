// The motion map of WarpEngine: when and how it is built, the glide toward a new map, and the
// lookups that the render loop reads it through.

#include "engine/WarpEngine.h"

#include "engine/DoublePair.h"
#include "engine/EngineSettings.h"
#include "engine/ProceduralMotion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
// 64-bit FNV-1a over the settings that shape the map. The offset basis is this engine's own, so
// its hashes are not those of the usual FNV-1a basis; the prime is the standard one.
class MotionHasher
{
public:
    std::uint64_t value() const noexcept { return hash; }

    // A setting: a switch as 1 or 0, a choice as its number, a list value by value.
    template <typename T> void addSetting(const T& setting) noexcept
    {
        if constexpr (std::is_array_v<T>)
            for (const auto& value : setting)
                addSetting(value);
        else if constexpr (std::is_same_v<T, bool>)
            add(setting ? 1.0 : 0.0);
        else if constexpr (std::is_enum_v<T>)
            add(static_cast<int>(setting));
        else
            add(static_cast<double>(setting));
    }

private:
    // Every value is hashed as a double, its 8 bytes lowest first whatever the machine's byte
    // order, with -0.0 folded onto 0.0 so that a sign flip of zero rebuilds nothing.
    void add(double value) noexcept
    {
        if (value == 0.0)
            value = 0.0;
        auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
        {
            hash ^= bits & 0xffu;
            hash *= 0x100000001b3ull;
            bits >>= 8;
        }
    }

    std::uint64_t hash = 0x14650fb0739d0383ull;
};

// The settings that shape the map: the one list that both the comparison (sameShapingInputs)
// and the hash (motionHash) walk, handing visit the same field of each block given. A setting
// that shapes the map and is missing here is ignored when it alone changes. amount is left out on
// purpose: MORPH scales the same map and must never rebuild it. The drawing and Jump shape only a
// drawn map.
template <typename Visit, typename... Blocks>
void forEachShapingSetting(Visit&& visit, const Blocks&... blocks) noexcept
{
    visit(blocks.depth...);
    visit(blocks.shape...);
    visit(blocks.bias...);
    visit(blocks.slowLimitBpm...);
    visit(blocks.fastLimitBpm...);
    visit(blocks.cycle...);
    visit(blocks.grid...);
    visit(blocks.mode...);
    visit(blocks.seedPerCycle...);
    if ((... && (blocks.mode == MotionSource::drawn)))
    {
        visit(blocks.drawing.notEmpty...);
        visit(blocks.drawing.cells...);
        visit(blocks.drawing.gridPending...);
        visit(blocks.jump...);
    }
}

// Bit for bit, so that a NaN equals itself.
template <typename T> bool sameSetting(const T& a, const T& b) noexcept
{
    if constexpr (std::is_array_v<T>)
        return std::memcmp(a, b, sizeof(T)) == 0;
    else if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else
        return a == b;
}

// Everything motionHash and stepCount read.
bool sameShapingInputs(const MotionParams& a, const MotionParams& b) noexcept
{
    bool same = true;
    forEachShapingSetting(
        [&same](const auto& x, const auto& y) { same = same && sameSetting(x, y); }, a, b);
    return same;
}

constexpr int clampSteps(int steps) noexcept
{
    return std::max(2, std::min(steps, drawingCellCount));
}
} // namespace

std::uint64_t WarpEngine::motionHash() const noexcept
{
    MotionHasher h;
    forEachShapingSetting([&h](const auto& setting) { h.addSetting(setting); }, settings);
    return h.value();
}

void WarpEngine::updateShapeCache() noexcept
{
    if (shapeCacheValid && sameShapingInputs(settings, shapedSettings))
        return;
    shapedSettings = settings;
    blockHash = motionHash();
    blockStepCount = stepCount();
    shapeCacheValid = true;
}

int WarpEngine::gridStepCount() const noexcept
{
    return stepsPerCycle(settings.cycle, settings.grid, 256);
}

int WarpEngine::stepCount() const noexcept
{
    return settings.mode == MotionSource::drawn ? countDrawnSteps(settings.drawing, gridStepCount())
                                                : gridStepCount();
}

void WarpEngine::buildDrawnMotion(std::int64_t cycleIndex, int steps, double slowRatio,
                                  double fastRatio, const MotionDrawing& drawing,
                                  double jump) noexcept
{
    const int n = clampSteps(steps);
    live.drawnBalance = true;
    live.rushScale = 0.0;
    live.dragScale = 0.0;

    const double up = fastRatio - 1.0;
    const double down = 1.0 - slowRatio;
    if (!(up > 1e-9 && down > 1e-9))
    {
        clearMotion(cycleIndex, n);
        return;
    }

    double values[drawingCellCount];
    downsampleCells(drawing, n, values);
    applyJump(values, n, jump);

    double rushSum = 0.0;
    double dragSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (values[i] > 0.0)
            rushSum += values[i];
        else
            dragSum -= values[i];
    }

    // A drawing with only RUSH or only DRAG cannot be balanced: it makes no motion at all.
    const double rushArea = up * rushSum;
    const double dragArea = down * dragSum;
    if (!(rushArea > 1e-15 && dragArea > 1e-15))
    {
        clearMotion(cycleIndex, n);
        return;
    }

    // The larger side is scaled down to the smaller, never the smaller up: the map then sums to
    // 0 (the head is back on the beat at the cycle's end) and no step exceeds its side's room.
    double rushScale = 1.0;
    double dragScale = 1.0;
    if (rushArea <= dragArea)
        dragScale = rushArea / dragArea;
    else
        rushScale = dragArea / rushArea;

    motion.targetStepCount = n;
    motion.mapCycleIndex = cycleIndex;
    for (int i = 0; i < n; ++i)
        motion.targetMap[i] =
            values[i] < 0.0 ? dragScale * down * values[i] : rushScale * up * values[i];

    live.rushScale = rushScale;
    live.dragScale = dragScale;
}

void WarpEngine::buildProceduralMotion(std::int64_t cycleIndex, int steps, double slowRatio,
                                       double fastRatio, double depth, double shape,
                                       double bias) noexcept
{
    const int n = clampSteps(steps);
    // The current map takes the new step count at once, so a step-count change glides. Its new
    // steps start at 0 and its sums and runs are recomputed, so that nothing reads past what the
    // map holds until the glide's first move.
    if (n != mapStepCount)
    {
        std::fill(motion.map + std::min(mapStepCount, n), motion.map + n, 0.0);
        mapStepCount = n;
        recomputeMapDerived();
    }
    motion.mapCycleIndex = cycleIndex;
    live.drawnBalance = false;

    const std::uint32_t seed =
        settings.seedPerCycle ? static_cast<std::uint32_t>(cycleIndex) * 0x9e3779b1u : 0u;
    if (generateProceduralSteps(n, slowRatio, fastRatio, depth, shape, bias, seed,
                                motion.targetMap))
    {
        // The generator writes at most its own cap of steps; any beyond it play at the beat.
        std::fill(motion.targetMap + std::min(n, maxProceduralSteps), motion.targetMap + n, 0.0);
        motion.targetStepCount = n;
    }
    else
    {
        clearMotion(cycleIndex, n);
    }
}

void WarpEngine::clearMotion(std::int64_t cycleIndex, int steps) noexcept
{
    const int n = clampSteps(steps);
    motion.targetStepCount = n;
    motion.mapCycleIndex = cycleIndex;
    std::fill_n(motion.targetMap, n, 0.0);
}

void WarpEngine::smoothMotion(double coefficient) noexcept
{
    const int n = clampSteps(motion.targetStepCount);
    if (coefficient < 1.0 && n == mapStepCount && motion.segmentsMatchMap)
    {
        glideStep(coefficient);
        return;
    }
    if (n > mapStepCount)
        std::fill(motion.map + mapStepCount, motion.map + n, 0.0);
    mapStepCount = n;

    double distance = 0.0;
    if (coefficient >= 1.0)
    {
        std::copy_n(motion.targetMap, n, motion.map);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            motion.map[i] += (motion.targetMap[i] - motion.map[i]) * coefficient;
            distance = std::max(distance, std::abs(motion.targetMap[i] - motion.map[i]));
        }
    }
    motion.glideDistance = distance;
    recomputeMapDerived();
}

// A glide runs every sample for tens of thousands of samples, so its step does in one pass what
// smoothMotion and recomputeMapDerived do in four: the move, the remaining distance, the running
// sums and the lowest value, which the next sample reads. The figures that only the block's
// live record reads are left for refreshMapStatistics at the block's end, and the runs are cut
// again only when some neighbours became equal or unequal (the values converge on the target,
// so that happens a few times per glide, not per sample). Every value comes out as the long
// way computes it (but for the sign of a lowest value of zero: see below).
void WarpEngine::glideStep(double coefficient) noexcept
{
    const int n = mapStepCount;
    const auto move = [&](int i)
    {
        const double value = motion.map[i] + (motion.targetMap[i] - motion.map[i]) * coefficient;
        motion.map[i] = value;
        return value;
    };
    double previous = move(0);
    double distance = std::max(0.0, std::abs(motion.targetMap[0] - previous));
    double sum = previous;
    double lowest = previous;
    motion.mapSums[1] = sum;
    unsigned runsChanged = 0; // bitwise, so that the loop has no branch
    // The runs have i start a new one exactly when it differs from its neighbour.
    const auto runBreakMoved = [&](int i, double value, double before)
    { return static_cast<unsigned>((value == before) != (mapSegments.start[i] != i)); };
    int i = 1;
#ifdef QUILL_HAS_DOUBLE_PAIR
    // Two steps side by side in one register for the move and the two extremes, lane by lane
    // the scalar arithmetic below. The extremes are kept per lane and joined at the end: the
    // largest and the smallest of the same values in another order, the same numbers (only the
    // sign of a lowest value of zero may differ, which no reader of it can tell).
    {
        const DoublePair rate = DoublePair{0.0, 0.0} + coefficient;
        DoublePair distances = DoublePair{0.0, 0.0} + distance;
        DoublePair lowests = DoublePair{0.0, 0.0} + lowest;
        for (; i + 2 <= n; i += 2)
        {
            DoublePair from;
            DoublePair to;
            std::memcpy(&from, motion.map + i, sizeof from);
            std::memcpy(&to, motion.targetMap + i, sizeof to);
            const DoublePair value = from + (to - from) * rate;
            std::memcpy(motion.map + i, &value, sizeof value);
            const DoublePair gap = to - value;
            const DoublePair size{std::abs(gap[0]), std::abs(gap[1])};
            distances = distances < size ? size : distances;
            lowests = value < lowests ? value : lowests;
            sum += value[0];
            motion.mapSums[i + 1] = sum;
            sum += value[1];
            motion.mapSums[i + 2] = sum;
            runsChanged |= runBreakMoved(i, value[0], previous);
            runsChanged |= runBreakMoved(i + 1, value[1], value[0]);
            previous = value[1];
        }
        distance = std::max(distances[0], distances[1]);
        lowest = std::min(lowests[0], lowests[1]);
    }
#endif
    for (; i < n; ++i)
    {
        const double value = move(i);
        distance = std::max(distance, std::abs(motion.targetMap[i] - value));
        sum += value;
        motion.mapSums[i + 1] = sum;
        lowest = std::min(lowest, value);
        runsChanged |= runBreakMoved(i, value, previous);
        previous = value;
    }
    motion.glideDistance = distance;
    motion.lowestMapValue = lowest;
    motion.mapStatisticsStale = true;
    motion.tableStale = true;
    if (runsChanged != 0)
        segmentSteps(motion.map, n, mapSegments);
    slewFraction = std::min(slewLimit, 0.5 * mapSegments.shortestRun / n);
}

void WarpEngine::recomputeMapDerived() noexcept
{
    motion.tableStale = true;
    const int n = mapStepCount;
    double sum = 0.0;
    double lowest = motion.map[0];
    motion.mapSums[0] = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += motion.map[i];
        motion.mapSums[i + 1] = sum;
        lowest = std::min(lowest, motion.map[i]);
    }
    motion.lowestMapValue = lowest;
    refreshMapStatistics();

    segmentSteps(motion.map, n, mapSegments);
    motion.segmentsMatchMap = true;
    slewFraction = std::min(slewLimit, 0.5 * mapSegments.shortestRun / n);
}

void WarpEngine::refreshMapStatistics() noexcept
{
    const int n = mapStepCount;
    double highestSum = 0.0;
    double lowestSum = 0.0;
    double highest = motion.map[0];
    double change = 0.0;
    for (int i = 0; i < n; ++i)
    {
        highestSum = std::max(highestSum, motion.mapSums[i + 1]);
        lowestSum = std::min(lowestSum, motion.mapSums[i + 1]);
        highest = std::max(highest, motion.map[i]);
        if (i > 0)
            change += std::abs(motion.map[i] - motion.map[i - 1]);
    }
    motion.peakAhead = highestSum / n;
    motion.peakBehind = -lowestSum / n;
    motion.highestMapValue = highest;
    motion.meanStepChange = n >= 2 ? change / (n - 1) : 0.0;
    motion.mapStatisticsStale = false;
}

void WarpEngine::buildMap(std::int64_t cycleIndex, double slowRatio, double fastRatio) noexcept
{
    // The builders overwrite the map's cycle index: whether the cycle changed is decided on the
    // index it had before.
    const std::int64_t previousCycle = motion.mapCycleIndex;
    const int steps = blockStepCount;
    if (settings.mode == MotionSource::drawn)
        buildDrawnMotion(cycleIndex, steps, slowRatio, fastRatio, settings.drawing,
                         MotionParams::jumpRange.read(settings.jump));
    else
        buildProceduralMotion(cycleIndex, steps, slowRatio, fastRatio,
                              MotionParams::depthRange.read(settings.depth),
                              MotionParams::shapeRange.read(settings.shape),
                              MotionParams::biasRange.read(settings.bias));

    double sum = 0.0;
    double highestSum = 0.0;
    for (int i = 0; i < motion.targetStepCount; ++i)
    {
        sum += motion.targetMap[i];
        highestSum = std::max(highestSum, sum);
    }
    motion.targetPeakAhead =
        motion.targetStepCount >= 1 ? highestSum / motion.targetStepCount : 0.0;

    // Inside a cycle a new map glides in, so a stroke is heard while it is drawn without a click;
    // a new cycle or a new step count takes it at once.
    if (cycleIndex == previousCycle && motion.targetStepCount == mapStepCount)
    {
        motion.gliding = true;
    }
    else
    {
        motion.gliding = false;
        smoothMotion(1.0);
    }
}

double WarpEngine::motionAt(double phase) const noexcept
{
    return stepValueAt(motion.map, mapStepCount, slewFraction, phase, &mapSegments);
}

double WarpEngine::scaledMotionAt(double phase) const noexcept
{
    return motionAt(phase) * motion.smoothedAmount;
}

double WarpEngine::normalisedMotionAt(double phase, double slowRatio,
                                      double fastRatio) const noexcept
{
    if (!tempoLimitsValid(slowRatio, fastRatio))
        return 0.0;
    const double v = scaledMotionAt(phase);
    const double normalised = v > 0.0 ? v / (fastRatio - 1.0) : v / (1.0 - slowRatio);
    return std::clamp(normalised, -1.0, 1.0);
}

double WarpEngine::rateForMotion(double normalised, double tempo) const noexcept
{
    // Full DRAG is -1 and full RUSH 1; a NaN reads as no motion.
    const double v = std::isnan(normalised) ? 0.0 : std::clamp(normalised, -1.0, 1.0);
    const double t = std::max(1.0, tempo);
    const double limit = v < 0.0 ? MotionParams::slowLimitBpmRange.read(settings.slowLimitBpm)
                                 : MotionParams::fastLimitBpmRange.read(settings.fastLimitBpm);
    return (t + (limit - t) * std::abs(v)) / t;
}
