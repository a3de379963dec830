/*
 * Works out which cells of the cyclic drawing a block covers and rewrites them for each edit.
 * Functions that take `from` read the untouched drawing and write to `cells`, so a drag can be
 * computed again from the same start without its steps adding up. Transforms and smoothing work in
 * place and copy what they need before the first write. In RAMPS, a time stretch or a transform
 * other than smoothing can end by rebuilding the segments between points; moves and height
 * stretches do not, and rerampBlockEdges joins the block to its surroundings separately.
 */
#include "canvas/BlockCells.h"

#include "canvas/StrokeCells.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
// Keeps a point or cell centre that lies exactly on a selection edge from being lost to rounding.
constexpr double edgeTolerance = 1.0e-9;
// Blocks flatter than this cannot be stretched in height, because the factor divides by their
// range.
constexpr float flatRangeBelow = 1.0e-4f;
// The most cells a transform works on: a RAMPS block over the whole cycle runs from point 0 to
// point n, whose cell is cell 0 again, so that its reverse maps point k onto point n - k.
constexpr int maxTransformedCells = drawingCellCount + 1;

// The second addition is for negative indices, whose remainder is negative in C++: -1 becomes 767,
// and 768 becomes 0.
int cellIndex(int i) noexcept
{
    return ((i % drawingCellCount) + drawingCellCount) % drawingCellCount;
}

// Clamps while the value is still a double, since converting one that does not fit an int is
// undefined.
int clampedFloor(double x, int lo, int hi) noexcept
{
    const double f = std::floor(x);
    return f <= lo ? lo : (f >= hi ? hi : static_cast<int>(f));
}

int clampedCeil(double x, int lo, int hi) noexcept
{
    const double c = std::ceil(x);
    return c <= lo ? lo : (c >= hi ? hi : static_cast<int>(c));
}

// The cells that a transform works on, in order (indices taken modulo 768; room for
// maxTransformedCells); their count.
int transformedCells(const BlockSelection& block, int kind, int* indices) noexcept
{
    const int n = std::max(block.steps, 1);
    const int length = drawingCellCount / n;
    int first = block.startStep;
    int last = block.endStep;
    if (block.mode == stepsMode)
    {
        // With 16 steps a step has 48 cells, so steps 2..3 become cells 96..191.
        first *= length;
        last = (last + 1) * length - 1;
    }
    else if (block.mode == rampsMode)
    {
        // The end point's cell belongs to edits that keep the points in place, not to the time
        // edits, which move every point and rebuild the segments after them.
        const bool withEndPoint = kind != doubleBlockTime && kind != tripleBlockTime;
        // With 16 steps, points 2..4 become cells 96..192, or 96..191 for double and triple time.
        first *= length;
        last = last * length - (withEndPoint ? 0 : 1);
    }
    int count = 0;
    for (int i = first; i <= last && count < maxTransformedCells; ++i)
        indices[count++] = cellIndex(i);
    return count;
}

// Replaces each touched cell by a weighted mean of the cells around it. Neighbours outside the
// block are read too, across the cycle's seam where needed, so the block's ends blend into what
// lies beside them.
void smoothCells(float* cells, const int* touched, int count, int stepLength) noexcept
{
    // A raised cosine without its zero ends, about one step long and odd so that it is centred.
    const int taps = stepLength < 4 ? 3 : stepLength | 1;
    // The largest kernel belongs to a grid of one step: 768 | 1 is 769 taps, which just fits.
    float weights[drawingCellCount + 1];
    float total = 0.0f;
    for (int k = 0; k < taps; ++k)
    {
        // Counting from k + 1 over taps + 1 leaves out the zero ends. Three taps weigh 0.5, 1 and
        // 0.5, and dividing by their total of 2 keeps a level stretch at its level.
        weights[k] = static_cast<float>(
            0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * (k + 1) / (taps + 1)));
        total += weights[k];
    }

    // Reads come from this copy, as cells already smoothed would otherwise feed into the ones
    // after them.
    float drawing[drawingCellCount];
    std::copy(cells, cells + drawingCellCount, drawing);
    for (int j = 0; j < count; ++j)
    {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * drawing[cellIndex(touched[j] + k - taps / 2)];
        writeCell(cells, touched[j], sum / total);
    }
}
} // namespace

void blockCellMask(int mode, int steps, int start, int end, bool* mask) noexcept
{
    // Clears the mask before the early return, so an invalid block leaves an empty mask and not an
    // old one.
    std::fill(mask, mask + drawingCellCount, false);
    if (start < 0 || end < start)
        return;
    const int n = std::max(steps, 1);
    const int length = drawingCellCount / n;
    if (mode == stepsMode)
    {
        for (int i = 0; i < drawingCellCount; ++i)
        {
            const int step = stepOfCell(i, n);
            mask[i] = step >= start && step <= end;
        }
    }
    else if (mode == rampsMode)
    {
        // The end point's cell is included and indices wrap, so point n marks cell 0. The second
        // condition stops after one full cycle.
        for (int i = start * length; i <= end * length && i - start * length < drawingCellCount;
             ++i)
            mask[cellIndex(i)] = true;
    }
    else
    {
        // FREE blocks do not wrap: an end past the last cell is cut off there.
        for (int i = start; i <= std::min(end, drawingCellCount - 1); ++i)
            mask[i] = true;
    }
}

std::pair<float, float> maskedRange(const float* cells, const bool* mask) noexcept
{
    // Both start at the opposite end of the cell range, so that the first masked cell replaces
    // them.
    float hi = -1.0f;
    float lo = 1.0f;
    for (int i = 0; i < drawingCellCount; ++i)
        if (mask[i])
        {
            hi = std::max(hi, cells[i]);
            lo = std::min(lo, cells[i]);
        }
    return {hi, lo};
}

std::pair<int, int> blockUnitsBetween(double left, double right, int mode, int steps) noexcept
{
    const int n = std::max(steps, 1);
    constexpr int last = drawingCellCount - 1;
    // Rounds inwards, to points that lie inside. With 16 steps, 0.1..0.3 is 1.6..4.8 and gives
    // points 2..4.
    if (mode == rampsMode)
        return {clampedCeil(left * n - edgeTolerance, -1, n + 1),
                clampedFloor(right * n + edgeTolerance, -1, n + 1)};
    // The centre of cell i lies at (i + 0.5) / 768, hence the half taken off before rounding
    // inwards.
    if (mode == freeMode)
        return {clampedCeil(drawingCellCount * left - 0.5 - edgeTolerance, -1, last + 1),
                clampedFloor(drawingCellCount * right - 0.5 + edgeTolerance, -1, last)};
    // Rounds outwards, to steps merely touched: 1.6..4.8 gives steps 1..4. A right edge exactly on
    // a boundary, such as 4.0, ends with step 3 and does not take in the next one.
    return {clampedFloor(left * n, 0, n - 1), clampedCeil(right * n, 1, n) - 1};
}

std::pair<int, int> stretchedBlockUnits(int mode, int steps, int start0, int end0, bool rightEdge,
                                        double q) noexcept
{
    const int n = std::max(steps, 1);
    const int units = mode == freeMode ? drawingCellCount : n;
    // Snaps the pointer to the nearest boundary, point or cell edge, so the block changes in whole
    // units.
    const int at = nearestWhole(std::clamp(q, 0.0, 1.0) * units);
    // `at` is a boundary between steps, so a right edge there ends with the step before it: with
    // 16 steps, q = 0.5 gives 8 and the block ends at step 7. start0 must be a valid step, as
    // std::clamp needs its lower bound not to exceed the upper one.
    if (mode == stepsMode)
        return rightEdge ? std::pair{start0, std::clamp(at - 1, start0, n - 1)}
                         : std::pair{std::clamp(at, 0, std::max(end0, 0)), end0};
    // RAMPS and FREE keep at least two units.
    const int lastUnit = mode == freeMode ? drawingCellCount - 1 : n;
    // In FREE `at` is a cell edge, so the last cell is the one before it; in RAMPS it is the point
    // itself.
    const int end = std::min(std::max(mode == freeMode ? at - 1 : at, start0 + 1), lastUnit);
    return rightEdge ? std::pair{start0, end}
                     : std::pair{std::clamp(at, 0, std::max(end0 - 1, 0)), end0};
}

void stretchBlockCells(float* cells, const float* from, int mode, int steps, int start0, int end0,
                       int start, int end) noexcept
{
    const int n = std::max(steps, 1);
    const int length = drawingCellCount / n;

    // Empties the old range first, so that units the new range no longer covers end up at 0. The
    // content is read from `from` afterwards, which must therefore be a different array from
    // `cells`.
    bool old[drawingCellCount];
    blockCellMask(mode, n, start0, end0, old);
    for (int i = 0; i < drawingCellCount; ++i)
        if (old[i])
            cells[i] = 0.0f;

    if (mode == stepsMode)
    {
        // Each old step's mean, then each new step the overlap-weighted mean of the old steps
        // that its share of the old span covers.
        const int oldCount = end0 - start0 + 1;
        const int newCount = end - start + 1;
        if (oldCount < 1 || newCount < 1)
            return;
        double means[drawingCellCount];
        for (int j = 0; j < oldCount; ++j)
        {
            double sum = 0.0;
            for (int c = 0; c < length; ++c)
                sum += from[cellIndex((start0 + j) * length + c)];
            means[j] = sum / length;
        }
        for (int v = 0; v < newCount; ++v)
        {
            // a and b bound the new step's share of the old span, in old steps. Stretching 2 steps
            // to 3 gives the middle one 2/3..4/3: a third of each old step, divided by the width
            // of 2/3, which is their plain average.
            const double a = static_cast<double>(v) * oldCount / newCount;
            const double b = static_cast<double>(v + 1) * oldCount / newCount;
            double sum = 0.0;
            for (int j = static_cast<int>(a); j < oldCount && j < b; ++j)
                sum += (std::min(b, j + 1.0) - std::max(a, static_cast<double>(j))) * means[j];
            setStepHeight(cells, start + v, n, static_cast<float>(sum / (b - a)));
        }
        return;
    }

    // RAMPS points and FREE cells: linear between neighbouring old units.
    const int oldSpan = end0 - start0;
    const int newSpan = end - start;
    const auto oldValue = [&](int k)
    { return from[mode == rampsMode ? rampPointCell(start0 + k, n) : cellIndex(start0 + k)]; };
    for (int i = 0; i <= newSpan; ++i)
    {
        // Maps the new ends exactly onto the old ends. From a span of 2 to one of 4, i = 1 gives u
        // = 0.5, halfway between the first two old units. A single new unit takes the first old
        // value.
        const double u = newSpan > 0 ? static_cast<double>(i) * oldSpan / newSpan : 0.0;
        const int k = std::min(static_cast<int>(u), oldSpan);
        const float a = oldValue(k);
        // At the last unit there is no next one, so it is paired with itself.
        const float b = oldValue(std::min(k + 1, oldSpan));
        const float value = a + (b - a) * static_cast<float>(u - k);
        if (mode == rampsMode)
            writeCell(cells, rampPointCell(start + i, n), value);
        else if (start + i < drawingCellCount)
            writeCell(cells, start + i, value);
    }
    // Covers the old and the new range together with the segment on either side, since emptying
    // the old range also changed cells that the new one may not reach.
    if (mode == rampsMode)
        rebuildRampSegments(cells, n, std::min(start, start0) - 1, std::max(end, end0));
}

void moveBlockCells(float* cells, const float* from, const bool* mask, float offset, int pullSide,
                    float overshoot) noexcept
{
    const float keep = std::clamp(1.0f - overshoot, 0.0f, 1.0f);
    // With pullSide -1 and an overshoot of 0.25, an unmasked cell at -0.8 goes to -0.6, while one
    // at 0.5 is copied. With pullSide 0 the product is never positive, so every unmasked cell is
    // copied.
    for (int i = 0; i < drawingCellCount; ++i)
    {
        if (mask[i])
            writeCell(cells, i, from[i] + offset);
        else if (static_cast<float>(pullSide) * from[i] > 0.0f)
            writeCell(cells, i, from[i] * keep);
        else
            cells[i] = from[i];
    }
}

bool stretchBlockHeight(float* cells, const float* from, const bool* mask, bool topEdge,
                        float rise) noexcept
{
    const auto [hi, lo] = maskedRange(from, mask);
    const float range = hi - lo;
    // An empty mask ends here as well: its range is -1 - 1 = -2.
    if (range < flatRangeBelow)
        return false;

    // A block from -0.2 to 0.6 has range 0.8, so raising its top by 0.4 gives factor 1.5 and a new
    // top of 1.0. The floor of 0 lets a drag past the fixed edge flatten the block instead of
    // turning it over.
    const float factor = std::max((topEdge ? range + rise : range - rise) / range, 0.0f);
    for (int i = 0; i < drawingCellCount; ++i)
    {
        if (!mask[i])
            cells[i] = from[i];
        else if (topEdge)
            writeCell(cells, i, lo + (from[i] - lo) * factor);
        else
            writeCell(cells, i, hi - (hi - from[i]) * factor);
    }
    return true;
}

bool transformBlockCells(float* cells, const BlockSelection& block, int kind) noexcept
{
    // The range test relies on reverseBlock being the lowest kind and smoothBlock the highest. A
    // new kind has to lie between them and get its own case below.
    if (kind < reverseBlock || kind > smoothBlock || block.startStep < 0 ||
        block.endStep < block.startStep)
        return false;
    int touched[maxTransformedCells];
    const int count = transformedCells(block, kind, touched);
    if (count == 0)
        return false;

    // Returns before the segments are rebuilt, which would draw straight lines over the smoothed
    // cells.
    if (kind == smoothBlock)
    {
        smoothCells(cells, touched, count, drawingCellCount / std::max(block.steps, 1));
        return true;
    }

    // Read before any write: a whole RAMPS cycle touches cell 0 at both ends.
    float q[maxTransformedCells];
    for (int j = 0; j < count; ++j)
        q[j] = cells[touched[j]];
    for (int j = 0; j < count; ++j)
    {
        switch (kind)
        {
        case reverseBlock:
            writeCell(cells, touched[j], q[count - 1 - j]);
            break;
        case invertBlock:
            writeCell(cells, touched[j], -q[j]);
            break;
        case doubleBlockTime:
            // Takes every second cell and starts over at the middle: with 96 cells, j = 48 reads
            // q[0] again, so the content runs twice in the same span.
            writeCell(cells, touched[j], q[2 * j % count]);
            break;
        case tripleBlockTime:
            writeCell(cells, touched[j], q[3 * j % count]);
            break;
        default:
            break;
        }
    }
    const int n = std::max(block.steps, 1);
    // A block over the whole cycle has no surroundings to meet, so its cells stay as written
    // above.
    if (block.mode == rampsMode && block.endStep - block.startStep < n)
        rebuildRampSegments(cells, n, block.startStep - 1, block.endStep);
    return true;
}

// Segment k starts at point k, so startStep - 1 leads into the block and endStep leads out of it.
// The segments inside the block are not rebuilt, which keeps an edited shape between its points.
void rerampBlockEdges(float* cells, const BlockSelection& block) noexcept
{
    if (block.mode != rampsMode || block.startStep < 0 ||
        block.endStep - block.startStep >= block.steps)
        return;
    rebuildRampSegments(cells, block.steps, block.startStep - 1, block.startStep - 1);
    rebuildRampSegments(cells, block.steps, block.endStep, block.endStep);
}
} // namespace quill
