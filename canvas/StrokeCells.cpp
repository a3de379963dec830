/*
 * Maps a pointer position to a unit and a height, and writes a stroke into the drawing's cells. A
 * stroke goes through strokeUnitAt and heightAtY to drawStrokeLine, which shapes the heights with
 * penShapedFraction and writes them by way of setStepHeight or writeCell. In ramps mode the point
 * cells have to be written before rebuildRampSegments, which reads them as the ends of its lines.
 * No state is kept between calls: the cell array belongs to the caller and must hold
 * drawingCellCount floats.
 */
#include "canvas/StrokeCells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quill
{
namespace
{
constexpr float snapZonePx = 5.0f;
constexpr double leastMagnetHeight = 0.06;
constexpr double leastReach = 0.001; // a limit at the tempo still leaves its side this much room

struct Ratio
{
    double ratio;
    const char* label;
};

// Ordered from slow to fast, an order buildMagnetLevels keeps, so on a tie in heightAtY the slower
// ratio wins. Each row gives at most one level, which keeps the count within the capacity.
constexpr Ratio magnetRatios[MagnetLevels::capacity] = {
    {1.0 / 4.0, "1/4x"}, {1.0 / 3.0, "1/3x"}, {1.0 / 2.0, "1/2x"}, {2.0 / 3.0, "2/3x"},
    {3.0 / 4.0, "3/4x"}, {4.0 / 3.0, "4/3x"}, {3.0 / 2.0, "3/2x"}, {2.0, "2x"},
    {3.0, "3x"},         {4.0, "4x"},
};

// A whole number of a double already held inside int range.
int clampedWhole(double x, int lo, int hi) noexcept
{
    // Written as a negated test so that a NaN also returns lo; casting a NaN to int would be
    // undefined.
    if (!(x >= lo))
        return lo;
    return x >= hi ? hi : static_cast<int>(x);
}
} // namespace

int nearestWhole(double x) noexcept
{
    // The clamp comes before the cast because a double beyond int range has no defined conversion;
    // 1.0e9 still fits a 32-bit int.
    return std::isfinite(x) ? static_cast<int>(std::round(std::clamp(x, -1.0e9, 1.0e9))) : 0;
}

void writeCell(float* cells, int index, float value) noexcept
{
    cells[index] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

int stepOfCell(int cell, int steps) noexcept
{
    // Measured at the cell's centre, so a cell on a step boundary falls clearly on one side. With
    // 16 steps, cell 47 gives 0.99 and belongs to step 0, cell 48 gives 1.01 and belongs to step
    // 1.
    const int step = static_cast<int>((cell + 0.5) / drawingCellCount * steps);
    return std::clamp(step, 0, std::max(steps - 1, 0));
}

int rampPointCell(int point, int steps) noexcept
{
    const int n = std::max(steps, 1);
    // Adding n after the first modulo brings negative points into range: with 16 steps, point -1
    // becomes 15 and lands on cell 720.
    return ((point % n) + n) % n * (drawingCellCount / n);
}

int strokeUnitAt(double position, int mode, int steps) noexcept
{
    const int n = std::max(steps, 1);
    // Ramps allow n itself, one more than the steps below, because the end of the cycle is a point
    // too; rampPointCell wraps it to cell 0.
    if (mode == rampsMode)
        return std::clamp(nearestWhole(position * n), 0, n);
    if (mode == freeMode)
        return clampedWhole(std::floor(position * drawingCellCount), 0, drawingCellCount - 1);
    return clampedWhole(std::floor(position * n), 0, n - 1);
}

MagnetLevels buildMagnetLevels(double tempoBpm, double slowBpm, double fastBpm) noexcept
{
    const double tempo = std::max(tempoBpm, 1.0);
    // Room above and below the tempo, as a fraction of it. At 120 BPM with limits 60 and 240, up
    // is 1.0 and down is 0.5.
    const double up = std::max(fastBpm / tempo - 1.0, leastReach);
    const double down = std::max(1.0 - slowBpm / tempo, leastReach);

    MagnetLevels magnets;
    for (const auto& [ratio, label] : magnetRatios)
    {
        // Each side is scaled by its own room, so full height means the limit on that side. With
        // up 1.0 and down 0.5, 3/2x sits at 0.5, 1/2x at -1, and 1/4x at -1.5 is dropped.
        const double height = ratio >= 1.0 ? (ratio - 1.0) / up : -(1.0 - ratio) / down;
        if (std::abs(height) >= leastMagnetHeight && std::abs(height) <= 1.0)
            magnets.levels[magnets.count++] = {static_cast<float>(height), ratio, label};
    }
    return magnets;
}

PlotOvershoot overshootOf(float y, juce::Rectangle<float> plot) noexcept
{
    if (y < plot.getY())
        return {1, plot.getY() - y};
    if (y > plot.getBottom())
        return {-1, y - plot.getBottom()};
    return {};
}

float heightAtY(float y, juce::Rectangle<float> plot, const MagnetLevels* magnets) noexcept
{
    const float h = std::max(plot.getHeight(), 1.0f);
    // Canvas y grows downwards, so the top edge maps to 1 and the bottom edge to -1; a pointer
    // outside the plot is held to the nearer edge.
    const float v = std::clamp(1.0f - 2.0f * (y - plot.getY()) / h, -1.0f, 1.0f);
    if (magnets == nullptr)
        return v;

    const float middle = plot.getCentreY();
    const float fromZero = std::abs(middle - y);
    float best = fromZero < snapZonePx ? 0.0f : v;
    // Starting from the snap distance makes the strict comparison below do two jobs: a line
    // exactly 5 px away does not capture, and a later line must be strictly nearer to replace an
    // earlier one.
    float bestDistance = fromZero < snapZonePx ? fromZero : snapZonePx;
    for (const auto& level : *magnets)
    {
        const float distance = std::abs(middle - h / 2.0f * level.value - y);
        if (distance < bestDistance)
        {
            best = level.value;
            bestDistance = distance;
        }
    }
    return best;
}

float penShapedFraction(int pen, float t) noexcept
{
    if (pen == arcPen)
        return t * t;
    if (pen == sPen)
        return t * t * (3.0f - 2.0f * t);
    return t;
}

void setStepHeight(float* cells, int step, int steps, float value) noexcept
{
    if (steps < 1 || step < 0 || step >= steps)
        return;
    // The cells of a step lie together: start just before its first and stop after its last.
    for (int i = std::max(0, step * drawingCellCount / steps - 1); i < drawingCellCount; ++i)
    {
        // Ownership is asked of stepOfCell rather than computed from the start index, so writing
        // and reading agree on the boundaries even when the steps do not divide the cells evenly.
        const int s = stepOfCell(i, steps);
        if (s > step)
            break;
        if (s == step)
            writeCell(cells, i, value);
    }
}

void rebuildRampSegments(float* cells, int steps, int first, int last) noexcept
{
    const int n = std::max(steps, 1);
    const int length = drawingCellCount / n;
    // A longer span would visit some segments twice, so it is cut to one pass over the cycle.
    if (last - first + 1 >= n)
    {
        first = 0;
        last = n - 1;
    }
    for (int i = first; i <= last; ++i)
    {
        const int c = ((i % n) + n) % n;
        const int from = length * c;
        const float p0 = cells[from];
        // The last segment runs towards point 0, which closes the cycle: with 16 steps, segment 15
        // starts at cell 720 and aims at the value of cell 0.
        const float p1 = cells[length * ((c + 1) % n)];
        // Starts at 1 to leave the point cell itself alone; neighbouring segments share it as an
        // end.
        for (int j = 1; j < length; ++j)
            writeCell(cells, from + j,
                      p0 + (p1 - p0) * static_cast<float>(j) / static_cast<float>(length));
    }
}

void drawStrokeLine(float* cells, int mode, int steps, int pen, int i0, int i1, float hs,
                    float he) noexcept
{
    const int n = std::max(steps, 1);
    const auto writeUnit = [cells, mode, n](int unit, float value)
    {
        if (mode == stepsMode)
            setStepHeight(cells, unit, n, value);
        else if (mode == rampsMode)
            writeCell(cells, rampPointCell(unit, n), value);
        else if (unit >= 0 && unit < drawingCellCount)
            writeCell(cells, unit, value);
    };

    // A single unit takes the end height, and returning here keeps the span below from being zero
    // when it divides.
    if (i0 == i1)
    {
        writeUnit(i1, he);
        if (mode == rampsMode)
            rebuildRampSegments(cells, n, i1 - 1, i1);
        return;
    }

    const int direction = i1 > i0 ? 1 : -1;
    const auto span = static_cast<float>(i1 - i0);
    // The exit test follows the write, so both ends are included in either direction: i0 gets hs
    // and i1 gets he.
    for (int k = i0;; k += direction)
    {
        const float t = penShapedFraction(pen, static_cast<float>(k - i0) / span);
        writeUnit(k, hs + (he - hs) * t);
        if (k == i1)
            break;
    }
    // Segment k runs from point k to point k + 1, so the one before the lowest point changes as
    // well. Points 3 to 5 rebuild segments 2 to 5.
    if (mode == rampsMode)
        rebuildRampSegments(cells, n, std::min(i0, i1) - 1, std::max(i0, i1));
}
} // namespace quill
