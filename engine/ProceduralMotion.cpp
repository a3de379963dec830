#include "engine/ProceduralMotion.h"

#include "engine/MotionParams.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Below this a limit leaves no room on its side of the tempo.
constexpr double minimumRoom = 1e-9;

// Keys of DRAG steps start here, so that the two sides draw from separate noise.
constexpr std::uint32_t dragKeyBase = 256;

// Swap keys start here, clear of the height keys.
constexpr std::uint32_t swapKeyBase = 1000;
} // namespace

double hashNoise(std::uint32_t key, std::uint32_t seed) noexcept
{
    // Unsigned throughout: the products are meant to wrap, and signed overflow would be undefined.
    std::uint32_t h = key * 747796405u - seed * 1403630843u + 1u;
    h ^= h >> 16;
    h *= 0x85ebca77u;
    h ^= h >> 13;
    h *= 0xc2b2ae3du;
    h ^= h >> 16;
    return static_cast<double>(h) * (2.0 / 4294967295.0) - 1.0;
}

double noise01(std::uint32_t seed, std::uint32_t key) noexcept
{
    return 0.5 * (hashNoise(key, seed) + 1.0);
}

void balanceSides(const bool* isRush, double* values, int count, double rushSum,
                  double dragSum) noexcept
{
    if (isRush == nullptr || values == nullptr || count <= 0)
        return;
    if (!(rushSum >= 0.0 && dragSum >= 0.0) || !std::isfinite(rushSum) || !std::isfinite(dragSum))
        return;

    // The larger side shrinks to the smaller; the smaller is never raised past its room.
    if (rushSum > dragSum)
    {
        const double factor = dragSum / rushSum;
        for (int i = 0; i < count; ++i)
        {
            if (isRush[i])
                values[i] *= factor;
        }
    }
    else if (dragSum > 0.0)
    {
        const double factor = rushSum / dragSum;
        for (int i = 0; i < count; ++i)
        {
            if (!isRush[i])
                values[i] *= factor;
        }
    }
}

bool generateProceduralSteps(int steps, double slowRatio, double fastRatio, double depth,
                             double shape, double bias, std::uint32_t seed, double* out) noexcept
{
    if (out == nullptr)
        return false;
    const int n = std::max(2, std::min(steps, maxProceduralSteps));
    // Settings arrive from preset rows and parameter blocks: read as the engine reads them.
    depth = MotionParams::depthRange.read(depth);
    shape = MotionParams::shapeRange.read(shape);
    bias = MotionParams::biasRange.read(bias);

    const double up = fastRatio - 1.0;
    const double down = 1.0 - slowRatio;
    if (!(up > minimumRoom && down > minimumRoom) || !std::isfinite(up) || !std::isfinite(down))
        return false;

    // As many RUSH steps as make k x up closest to (n - k) x down, spread evenly.
    const long long rushSteps =
        std::clamp(std::llround(n * down / (up + down)), 1LL, static_cast<long long>(n - 1));
    bool isRush[maxProceduralSteps];
    long long acc = 0;
    for (int i = 0; i < n; ++i)
    {
        acc += rushSteps;
        isRush[i] = acc >= n;
        if (isRush[i])
            acc -= n;
    }

    // Shape breaks the strict alternation by swapping neighbours; the side counts stay.
    const long long swaps = std::llround(shape * n * 0.25);
    for (long long j = 0; j < swaps; ++j)
    {
        const auto key = static_cast<std::uint32_t>(j) + swapKeyBase;
        const int p = std::clamp(static_cast<int>(noise01(seed, key) * (n - 1)), 0, n - 1);
        const int q = std::min(p + 1, n - 1);
        std::swap(isRush[p], isRush[q]);
    }

    // The values get the depth's heights; the envelope gets fixed mid heights and decides only
    // the rotation, so the rotation does not jump about as the depth is turned.
    const double level = levelCurve(depth);
    const double spread = spreadCurve(depth) * (0.25 + 0.75 * shape);
    const double envelopeSpread = 0.375 * (0.25 + 0.75 * shape);
    double values[maxProceduralSteps];
    double envelope[maxProceduralSteps];
    double rushSum = 0.0;
    double dragSum = 0.0;
    double envelopeRushSum = 0.0;
    double envelopeDragSum = 0.0;
    std::uint32_t rushIndex = 0;
    std::uint32_t dragIndex = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t key = isRush[i] ? rushIndex++ : dragKeyBase + dragIndex++;
        const double u = 2.0 * noise01(seed, key) - 1.0;
        const double height = std::clamp(level + spread * u, 0.05, 1.0);
        const double envelopeHeight = std::clamp(0.65 + envelopeSpread * u, 0.05, 1.0);
        if (isRush[i])
        {
            values[i] = height * up;
            envelope[i] = envelopeHeight * up;
            rushSum += values[i];
            envelopeRushSum += envelope[i];
        }
        else
        {
            values[i] = -height * down;
            envelope[i] = -envelopeHeight * down;
            dragSum -= values[i];
            envelopeDragSum -= envelope[i];
        }
    }
    // Only absurd ratios get here, but the output must never carry an infinity.
    if (!std::isfinite(rushSum) || !std::isfinite(dragSum) || !std::isfinite(envelopeRushSum) ||
        !std::isfinite(envelopeDragSum))
        return false;

    balanceSides(isRush, values, n, rushSum, dragSum);
    balanceSides(isRush, envelope, n, envelopeRushSum, envelopeDragSum);

    // For each rotation, the mean of the envelope's running sum: how far ahead (positive) the
    // pattern keeps the head on average when it starts there.
    double meanRun[maxProceduralSteps];
    double minMean = 0.0;
    double maxMean = 0.0;
    for (int c = 0; c < n; ++c)
    {
        double running = 0.0;
        double total = 0.0;
        for (int m = 0; m < n; ++m)
        {
            running += envelope[(c + m) % n];
            total += running;
        }
        meanRun[c] = total / n;
        minMean = c == 0 ? meanRun[c] : std::min(minMean, meanRun[c]);
        maxMean = c == 0 ? meanRun[c] : std::max(maxMean, meanRun[c]);
    }

    const double target = bias < 0.0 ? -bias * maxMean : bias * minMean;
    int start = 0;
    double bestDistance = std::abs(meanRun[0] - target);
    for (int c = 1; c < n; ++c)
    {
        const double distance = std::abs(meanRun[c] - target);
        // Ties within rounding keep the earlier rotation, so the choice is the same everywhere.
        if (bestDistance - distance > 1e-12)
        {
            bestDistance = distance;
            start = c;
        }
    }

    for (int m = 0; m < n; ++m)
        out[m] = values[(start + m) % n];
    return true;
}

bool buildProceduralCells(int steps, double slowRatio, double fastRatio, double depth, double shape,
                          double bias, std::uint32_t seed, MotionDrawing& drawing) noexcept
{
    const int n = std::clamp(steps, 2, maxProceduralSteps);
    double values[maxProceduralSteps];
    if (!generateProceduralSteps(n, slowRatio, fastRatio, depth, shape, bias, seed, values))
        return false;

    // The generator succeeded, so both rooms are finite and above zero.
    const double up = fastRatio - 1.0;
    const double down = 1.0 - slowRatio;
    bool hasMotion = false;
    for (int i = 0; i < drawingCellCount; ++i)
    {
        const int s = std::min(n - 1, static_cast<int>((i + 0.5) / drawingCellCount * n));
        const double v = values[s] / (values[s] < 0.0 ? down : up);
        hasMotion = hasMotion || std::abs(v) > 1e-6;
        drawing.cells[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
    }
    drawing.notEmpty = hasMotion;
    return true;
}
