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

    // The step and the envelope bin of the time step change far less often than every step:
    // their sums are kept here and written out when they move on (the same additions in the same
    // order as summing into the outputs directly).
    const double perDt = 1.0 / dt;
    int currentStep = 0;
    StepSimulation stepSums{0.0, 0.0, false, false, false, false};
    int stepSamples = 0;
    int currentBin = 0;
    double binSum = 0.0;
    int binSamples = 0;

    for (int l = 0; l < count; ++l)
    {
        const double t = l * dt;
        const double position = t / cycleSamples; // fraction of the cycle
        double next = (t + dt) / cycleSamples;
        if (next >= 1.0)
            next -= 1.0;
        const double target =
            -slewedIntegralAt(rates, sums, n, 1.0, slewFraction, next, &segments) * cycleSamples;

        const ExcursionResult r =
            limitExcursion(peak, target, limits.rushWindow, limits.dragWindow);
        const double limited = r.value;
        const double statTarget = r.atPeak ? target : limited;
        const OffsetBounds bounds = catchUpBounds(limits, cycleSamples - t);
        const CatchUpResult c = applyCatchUp(limited, lastBounded, rl, bounds);
        const double played = 1.0 - (c.bounded - lastBounded) * perDt;

        if (perStep != nullptr)
        {
            const int stepNow = std::min(n - 1, static_cast<int>(position * n));
            if (stepNow != currentStep)
            {
                perStep[currentStep] = stepSums;
                stepCounts[currentStep] = stepSamples;
                currentStep = stepNow;
                stepSums = perStep[currentStep];
                stepSamples = stepCounts[currentStep];
            }
            stepSums.targetRate += 1.0 - (target - lastTarget) * perDt;
            stepSums.playedRate += played;
            ++stepSamples;
            flagStep(stepSums, r, target, limited, c, bounds, limits);
        }
        if (bins > 0)
        {
            const int binNow = std::min(bins - 1, static_cast<int>(position * bins));
            if (binNow != currentBin)
            {
                envelope[currentBin] = binSum;
                binCounts[currentBin] = binSamples;
                currentBin = binNow;
                binSum = envelope[currentBin];
                binSamples = binCounts[currentBin];
            }
            binSum += played;
            ++binSamples;
        }

        lastBounded = c.bounded;
        lastTarget = target;

        if (statTarget < c.bounded - 1.0)
            rushTally += 1.0;
        else if (r.scaled && target < limited - 1.0)
            rushTally += 1.0 - r.scale;
        if (statTarget > c.bounded + 1.0)
            dragTally += 1.0;
        else if (r.scaled && target > limited + 1.0)
            dragTally += 1.0 - r.scale;
    }
    if (perStep != nullptr)
    {
        perStep[currentStep] = stepSums;
        stepCounts[currentStep] = stepSamples;
    }
    if (bins > 0)
    {
        envelope[currentBin] = binSum;
        binCounts[currentBin] = binSamples;
    }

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
