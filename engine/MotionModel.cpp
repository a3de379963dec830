/*
 * Turns the drawn cells into an array of step heights and evaluates that array as a smoothed curve
 * over the cycle. The step count functions give a length, downsampleCells fills an array of that
 * length, and applyJump can reshape it in place. segmentSteps then has to see the final heights,
 * because stepValueAt takes the run boundaries from its tables but reads the heights themselves
 * from the array. Buffers belong to the caller, and the functions that take pointers check them
 * for null before use.
 */
#include "engine/MotionModel.h"

#include "engine/MotionParams.h"

#include <algorithm>
#include <cmath>

using motionmodel::clampPhase;
using motionmodel::runHolding;
using motionmodel::usableSlew;

// Cells and stored points come from the canvas, files and presets: a non-finite one is noise, not
// motion, and reads as 0 (finiteOrZero) before it reaches a sum.

namespace
{
constexpr int maxGridSteps = 256;
constexpr int pendingShapeSteps = drawingCellCount / 3;

// Gives 0, 0.5 and 1 at t = 0, 0.5 and 1, with zero slope at both ends, so a transition meets the
// flat part of a run without a corner.
double smoothstep(double t) noexcept
{
    return t * t * (3.0 - 2.0 * t);
}
} // namespace

int stepsPerCycle(int cycleIndex, int gridIndex, int cap) noexcept
{
    const int c = std::clamp(cycleIndex, 0, cycleChoiceCount - 1);
    const int g = std::clamp(gridIndex, 0, gridChoiceCount - 1);
    // Adding 0.5 before the cast rounds to nearest: a 1-bar cycle on a 1/16 grid gives 16, while
    // 1/32 bar on a 1/3 grid gives 0 and falls to the floor of 3.
    const int n = static_cast<int>(cycleBars[c] / gridBars[g] + 0.5);
    const int floorSteps = g >= firstTripletGrid ? 3 : 2;
    if (n < floorSteps)
        return floorSteps;
    return std::min(std::max(cap, 2), n);
}

int countDrawnSteps(const MotionDrawing& drawing, int gridStepCount) noexcept
{
    const int g = std::clamp(gridStepCount, 1, maxGridSteps);
    if (drawing.gridPending)
        return std::max(2, g);

    // The longest run length that every change position is a multiple of: the drawing's own
    // step width in cells.
    int run = drawingCellCount;
    for (int i = 1; i < drawingCellCount && run >= 2; ++i)
    {
        // Changes at cells 256 and 384 take run from 768 to 256 and then 128, so the drawing has 6
        // steps of its own.
        if (drawing.cells[i] != drawing.cells[i - 1])
            run = gcd(run, i);
    }
    const int natural = drawingCellCount / run;
    // Dividing before multiplying keeps the least common multiple exact: 6 steps on a grid of 16
    // give 6 / 2 * 16 = 48.
    const int combined = natural / gcd(natural, g) * g;
    return std::max(2, std::min(combined, drawingCellCount));
}

void segmentSteps(const double* values, int count, StepSegments& segments) noexcept
{
    const int n = values == nullptr ? 0 : std::clamp(count, 0, drawingCellCount);
    segments.runCount = 0;
    segments.shortestRun = std::max(1, n);
    int runStart = 0;
    for (int i = 1; i <= n; ++i)
    {
        // The pass at i == n closes the last run, and testing it first keeps values[n] from being
        // read. {1, 1, 0} yields the runs [0, 2) and [2, 3).
        if (i != n && values[i] == values[i - 1])
            continue;
        for (int j = runStart; j < i; ++j)
        {
            segments.start[j] = runStart;
            segments.end[j] = i;
        }
        segments.shortestRun = std::min(segments.shortestRun, i - runStart);
        ++segments.runCount;
        runStart = i;
    }
}

void downsampleCells(const MotionDrawing& drawing, int n, double* out) noexcept
{
    if (out == nullptr || n <= 0)
        return;

    if (drawing.gridPending)
    {
        // Only the middle cell of each group of three is read, so the 256 steps are resampled as
        // they were stored, whatever their neighbouring cells hold.
        float shape[pendingShapeSteps];
        for (int k = 0; k < pendingShapeSteps; ++k)
            shape[k] = drawing.cells[3 * k + 1];
        areaResample(shape, pendingShapeSteps, n, out);
        return;
    }

    // This also catches n above 768, where the remainder is 768 itself, so cellsPerStep below is
    // at least 1.
    if (drawingCellCount % n != 0)
    {
        areaResample(drawing.cells, drawingCellCount, n, out);
        return;
    }

    const int cellsPerStep = drawingCellCount / n;
    for (int j = 0; j < n; ++j)
    {
        double sum = 0.0;
        for (int i = j * cellsPerStep; i < (j + 1) * cellsPerStep; ++i)
            sum += finiteOrZero(drawing.cells[i]);
        out[j] = std::clamp(sum / cellsPerStep, -1.0, 1.0);
    }
}

void areaResample(const float* source, int sourceCount, int n, double* out) noexcept
{
    if (source == nullptr || out == nullptr || sourceCount <= 0 || n <= 0)
        return;

    const double count = sourceCount;
    for (int i = 0; i < n; ++i)
    {
        const double a = static_cast<double>(i) / n;
        const double b = static_cast<double>(i + 1) / n;
        const int first = std::max(0, static_cast<int>(std::floor(a * count)));
        const int last = std::min(sourceCount, static_cast<int>(std::ceil(b * count)));
        double sum = 0.0;
        for (int j = first; j < last; ++j)
        {
            // Both spans are fractions of the whole array. With 3 sources and 2 outputs, output 0
            // covers source 0 by 1/3 and source 1 by 1/6; divided by the width 1/2, the weights
            // are 2/3 and 1/3.
            const double overlap = std::min(b, (j + 1) / count) - std::max(a, j / count);
            if (overlap > 0.0)
                sum += overlap * finiteOrZero(source[j]);
        }
        out[i] = std::clamp(sum / (b - a), -1.0, 1.0);
    }
}

void resampleCells(const float* source, int sourceCount, float* destination,
                   int destinationCount) noexcept
{
    if (source == nullptr || destination == nullptr || sourceCount <= 0 || destinationCount <= 0)
        return;

    for (int i = 0; i < destinationCount; ++i)
    {
        // Sampling at the middle of each destination cell spreads 256 points over 768 cells as
        // point k in cells 3k to 3k + 2, the layout a pending drawing uses.
        const int j = std::clamp(static_cast<int>((i + 0.5) / destinationCount * sourceCount), 0,
                                 sourceCount - 1);
        const float v = source[j];
        destination[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
}

void applyJump(double* values, int count, double jump) noexcept
{
    if (values == nullptr || count <= 0 || !std::isfinite(jump))
        return;
    jump = std::clamp(jump, MotionParams::jumpRange.lowest, MotionParams::jumpRange.highest);
    // The neutral setting returns the heights bit for bit: the arithmetic below would not.
    if (jump == 0.5)
        return;

    // Dividing by the curve's value at 0.5 makes both factors relative to the neutral setting. At
    // a jump of 1 they are 0.85 / 0.65, about 1.31, and 0.6 / 0.375 = 1.6.
    const double level = levelCurve(jump) / levelCurve(0.5);
    const double contrast = spreadCurve(jump) / spreadCurve(0.5);

    double magnitudeSum = 0.0;
    int nonZero = 0;
    for (int i = 0; i < count; ++i)
    {
        values[i] = finiteOrZero(values[i]);
        // Steps on tempo stay out of the mean, so adding rests does not lower the other heights.
        if (values[i] != 0.0)
        {
            magnitudeSum += std::abs(values[i]);
            ++nonZero;
        }
    }
    if (nonZero == 0)
        return;

    const double mean = magnitudeSum / nonZero;
    for (int i = 0; i < count; ++i)
    {
        const double v = values[i];
        if (v == 0.0)
            continue;
        const double magnitude = std::abs(v);
        // At a jump of 1, {0.2, -0.6} has mean 0.4 and becomes about {0.20, -0.84}. The inner
        // minimum stops strong contrast from pushing a small step to zero or through it, yet does
        // not itself raise a step already below 0.05.
        const double height = std::min(
            std::max(mean * level + (magnitude - mean) * contrast, std::min(magnitude, 0.05)), 1.0);
        values[i] = v > 0.0 ? height : -height;
    }
}

double stepValueAt(const double* values, int count, double slew, double phase,
                   const StepSegments* segments) noexcept
{
    if (values == nullptr || count <= 0)
        return 0.0;

    const double pos = clampPhase(phase) * count;
    // Phase 1 gives pos == count; the clamp keeps it in the last step, with f = 1.
    const int i = std::clamp(static_cast<int>(pos), 0, count - 1);
    const double f = pos - i;
    const double slewFraction = usableSlew(slew);
    if (slewFraction <= 0.0)
        return finiteOrZero(values[i]);

    const auto [s, e] = runHolding(i, count, segments);
    const double w = slewFraction * count; // half-width in steps

    // Second half of the transition into this run. There is none at the cycle start: the
    // first run begins hard.
    if (s > 0)
    {
        // d is the distance from the run's start, not from step i. t goes from 0.5 at the boundary
        // to 1 at d = w: with w = 0.5 and d = 0.25, t is 0.75 and the blend about 0.84. This half
        // is tested first, so it wins where a short run's two transitions overlap.
        const double d = f + (i - s);
        if (w > d)
        {
            const double t = 0.5 + 0.5 * d / w;
            return finiteOrZero(values[s - 1] + (values[s] - values[s - 1]) * smoothstep(t));
        }
    }

    // First half of the transition out of this run, except at the cycle end.
    if (e < count && f > e - i - w)
    {
        // t reaches 0.5 at the run's end, the same midpoint height from which the next run's
        // entering half starts, so the curve is continuous there.
        const double t = 0.5 * (f - (e - i - w)) / w;
        return finiteOrZero(values[e - 1] + (values[e] - values[e - 1]) * smoothstep(t));
    }

    return finiteOrZero(values[i]);
}

double levelCurve(double x) noexcept
{
    return 0.45 + 0.4 * x;
}

double spreadCurve(double x) noexcept
{
    return 0.15 + 0.45 * x;
}

int gcd(int a, int b) noexcept
{
    // 64-bit so that INT_MIN % -1 cannot overflow; every result still fits an int.
    std::int64_t x = a;
    std::int64_t y = b;
    while (y != 0)
    {
        // When a is the smaller, the first pass only swaps the two. A zero argument returns the
        // other one, and negative arguments can give a negative result.
        const std::int64_t r = x % y;
        x = y;
        y = r;
    }
    return static_cast<int>(x);
}

std::int64_t nextPowerOfTwo(std::int64_t n) noexcept
{
    constexpr std::int64_t largest = std::int64_t{1} << 62;
    // Without this bound the loop would shift p past 2^62 and never reach n. Zero and negative n
    // return 1, and 5 returns 8.
    if (n > largest)
        return largest;
    std::int64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
