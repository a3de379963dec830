#include "engine/CycleSimulation.h"

#include "engine/MotionModel.h"
#include "engine/OffsetLimits.h"

#include <algorithm>
#include <cmath>

namespace
{
void fillEnvelope(double* envelope, int bins, double value) noexcept
{
    if (envelope != nullptr)
        std::fill_n(envelope, std::clamp(bins, 0, maxEnvelopeBins), value);
}

// Bins that no time step fell into (a cycle with fewer steps than bins) copy the nearest filled
// bin before them, or after them at the start; with none filled at all the head plays at tempo.
void finishEnvelope(double* envelope, const int* counts, int bins) noexcept
{
    int firstFilled = -1;
    for (int j = 0; j < bins; ++j)
    {
        if (counts[j] > 0)
        {
            envelope[j] /= counts[j];
            if (firstFilled < 0)
                firstFilled = j;
        }
    }
    if (firstFilled < 0)
    {
        std::fill_n(envelope, bins, 1.0);
        return;
    }
    std::fill_n(envelope, firstFilled, envelope[firstFilled]);
    for (int j = firstFilled + 1; j < bins; ++j)
        if (counts[j] == 0)
            envelope[j] = envelope[j - 1];
}

// A sum over a run of time steps that fall into the same output entry (a step or an envelope
// bin), kept here and written out when the run moves on: the same additions in the same order as
// summing into the output directly, without a round trip through memory per time step.
template <typename Sum> struct LocalSum
{
    int index = 0;
    Sum sum{};
    int samples = 0;

    void moveTo(int now, Sum* sums, int* counts) noexcept
    {
        if (now == index)
            return;
        flush(sums, counts);
        index = now;
        sum = sums[index];
        samples = counts[index];
    }

    void flush(Sum* sums, int* counts) const noexcept
    {
        sums[index] = sum;
        counts[index] = samples;
    }
};

void flagStep(StepSimulation& step, const ExcursionResult& r, double target, double limited,
              const CatchUpResult& c, const OffsetBounds& bounds,
              const CatchUpLimits& limits) noexcept
{
    if (r.atPeak || r.scaled)
        (target >= 0.0 ? step.dragWindowLimited : step.rushWindowLimited) = true;
    if (std::abs(limited - c.bounded) <= 1.0)
        return;
    if (c.bounded > c.rateLimited)
        (-bounds.lower < limits.rushWindow ? step.aheadRecoveryLimited : step.rushWindowLimited) =
            true;
    else if (c.bounded < c.rateLimited)
        (bounds.upper < limits.dragWindow ? step.catchUpLimited : step.dragWindowLimited) = true;
    else if (limited < c.rateLimited)
        step.catchUpLimited = true;
}
} // namespace

CycleSimulation simulateCycle(const double* rates, int steps, double slewFraction,
                              double cycleSamples, const CatchUpLimits& limits,
                              StepSimulation* perStep, double* envelope, int envelopeBins) noexcept
{
    CycleSimulation result;
    if (rates == nullptr || steps < 1 || !(cycleSamples >= 1.0) || !std::isfinite(cycleSamples))
    {
        fillEnvelope(envelope, envelopeBins, 1.0);
        return result;
    }

    const int n = std::min(steps, drawingCellCount);
    int stepCounts[drawingCellCount] = {};
    if (perStep != nullptr)
        std::fill_n(perStep, n, StepSimulation{0.0, 0.0, false, false, false, false});

    const int bins = envelope != nullptr ? std::clamp(envelopeBins, 0, maxEnvelopeBins) : 0;
    int binCounts[maxEnvelopeBins] = {};
    std::fill_n(envelope, bins, 0.0);

    double sums[drawingCellCount + 1];
    sums[0] = 0.0;
    double lowest = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sums[i + 1] = sums[i] + rates[i];
        lowest = std::min(lowest, rates[i]);
    }
    StepSegments segments;
    segmentSteps(rates, n, segments);

    const double dt = std::max(1.0, cycleSamples / simulationTimeSteps);
    const int count = static_cast<int>(std::ceil(cycleSamples / dt));

    RateLimits rl = rateChangeLimits(limits, std::max(0.0, -lowest));
    rl.down *= dt;
    rl.up *= dt;

    double lastBounded = 0.0;
    double lastTarget = 0.0;
    double rushTally = 0.0;
    double dragTally = 0.0;
    double peak = 0.0;

    const double perDt = 1.0 / dt;
    LocalSum<StepSimulation> stepSum{0, StepSimulation{0.0, 0.0, false, false, false, false}, 0};
    LocalSum<double> binSum;
    IntegralCursor targetCursor; // a step spans many time steps

    // The time steps go through two passes, a chunk at a time: the target offset of each (which
    // does not depend on the offsets granted), then the offset chain and the outputs. Every
    // value is computed as in one pass; split, the target's long chain of dependent arithmetic
    // and the offset chain overlap across time steps.
    constexpr int chunk = 256;
    double positions[chunk];
    double targets[chunk];
    // The next time step's position, worked out by the one before as its `next`: the same
    // number when its time came out as that step's time plus dt, which spares a division.
    double carriedTime = -1.0;
    double carriedPosition = 0.0;
    for (int chunkStart = 0; chunkStart < count; chunkStart += chunk)
    {
        const int chunkEnd = std::min(count, chunkStart + chunk);
        for (int l = chunkStart; l < chunkEnd; ++l)
        {
            const double t = l * dt;
            const double position = t == carriedTime ? carriedPosition : t / cycleSamples;
            carriedTime = t + dt;
            carriedPosition = carriedTime / cycleSamples;
            double next = carriedPosition;
            if (next >= 1.0)
                next -= 1.0;
            positions[l - chunkStart] = position; // fraction of the cycle
            targets[l - chunkStart] =
                -targetCursor.at(rates, sums, n, 1.0, slewFraction, next, &segments) * cycleSamples;
        }

        for (int l = chunkStart; l < chunkEnd; ++l)
        {
            const double t = l * dt;
            const double position = positions[l - chunkStart];
            const double target = targets[l - chunkStart];

            const ExcursionResult r =
                limitExcursion(peak, target, limits.rushWindow, limits.dragWindow);
            const double limited = r.value;
            const OffsetBounds bounds = catchUpBounds(limits, cycleSamples - t);
            const CatchUpResult c = applyCatchUp(limited, lastBounded, rl, bounds);
            const double played = 1.0 - (c.bounded - lastBounded) * perDt;

            if (perStep != nullptr)
            {
                stepSum.moveTo(std::min(n - 1, static_cast<int>(position * n)), perStep,
                               stepCounts);
                stepSum.sum.targetRate += 1.0 - (target - lastTarget) * perDt;
                stepSum.sum.playedRate += played;
                ++stepSum.samples;
                flagStep(stepSum.sum, r, target, limited, c, bounds, limits);
            }
            if (bins > 0)
            {
                binSum.moveTo(std::min(bins - 1, static_cast<int>(position * bins)), envelope,
                              binCounts);
                binSum.sum += played;
                ++binSum.samples;
            }

            lastBounded = c.bounded;
            lastTarget = target;

            tallyHeldBack(rushTally, dragTally, r, target, c.bounded);
        }
    }
    if (perStep != nullptr)
        stepSum.flush(perStep, stepCounts);
    if (bins > 0)
        binSum.flush(envelope, binCounts);

    if (perStep != nullptr)
    {
        for (int k = 0; k < n; ++k)
        {
            StepSimulation& step = perStep[k];
            if (stepCounts[k] == 0)
            {
                step.targetRate = 1.0 + rates[k];
                step.playedRate = 1.0 + rates[k];
            }
            else
            {
                step.targetRate /= stepCounts[k];
                step.playedRate /= stepCounts[k];
            }
        }
    }
    if (bins > 0)
        finishEnvelope(envelope, binCounts, bins);

    result.rushLimitedShare = rushTally / count;
    result.dragLimitedShare = dragTally / count;
    return result;
}
