// The steady ways of the render loop's passes (see RenderPasses.h): for the chunks in which the
// motion holds its course, no limit holds the head back and the reads lie where nothing is
// clamped, the same values as the general passes, bit for bit, worked out in lanes of neighbouring
// samples (engine/Lanes.h). Each checks its chunk on the way and declines it, with nothing
// changed, when the chunk is not steady.

#include "engine/RenderPasses.h"

#include "engine/DoublePair.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>

using renderloop::clampToBounds;
using renderloop::excursionOf;
using renderloop::FrameMix;

namespace
{
// One channel of VARISPEED frames over a chunk, as renderCubicFrame renders them once the ring
// holds the rush room, every read's taps lie at index 0 or later and every dry sample too: the
// read at taps[k] - 1 .. taps[k] + 2 with fractions[k], rounded to float, mixed with the dry
// sample. T is a double or a vector of doubles, one sample per lane.
struct CubicChunk
{
    const std::int64_t* taps;
    const double* fractions;
    const std::int64_t* dryIndex;
    std::int64_t mask;
    double dryGain;
    double wetGain;
};

template <typename T>
[[gnu::always_inline]] inline void renderCubicLanes(const CubicChunk& chunk, const float* ring,
                                                    float* out, int first, int count) noexcept
{
    constexpr int width = lanes::widthOf<T>;
    const std::int64_t mask = chunk.mask;
    for (int k = first; k + width <= count; k += width)
    {
        const auto tap = [&](std::int64_t offset)
        {
            return [&, offset](int lane)
            { return static_cast<double>(ring[(chunk.taps[k + lane] + offset) & mask]); };
        };
        const T wet = lanes::roundedToFloat(catmullRom<T>(
            lanes::fromLanes<T>(tap(-1)), lanes::fromLanes<T>(tap(0)), lanes::fromLanes<T>(tap(1)),
            lanes::fromLanes<T>(tap(2)), lanes::load<T>(chunk.fractions + k)));
        const T dry = lanes::fromLanes<T>(
            [&](int lane) { return static_cast<double>(ring[chunk.dryIndex[k + lane] & mask]); });
        const T mixed = chunk.dryGain * dry + chunk.wetGain * wet;
        for (int lane = 0; lane < width; ++lane)
            out[k + lane] = static_cast<float>(lanes::laneOf(mixed, lane));
    }
}

void renderCubicChunk(const CubicChunk& chunk, const float* ring, float* out, int count) noexcept
{
    renderCubicLanes<lanes::Lane>(chunk, ring, out, 0, count);
    renderCubicLanes<double>(chunk, ring, out, count - count % lanes::width, count);
}

#ifdef QUILL_HAS_WIDE_LANES
QUILL_WIDE_LANES void renderCubicChunkWide(const CubicChunk& chunk, const float* ring, float* out,
                                           int count) noexcept
{
    constexpr int width = lanes::widthOf<lanes::WideLane>;
    renderCubicLanes<lanes::WideLane>(chunk, ring, out, 0, count);
    renderCubicLanes<double>(chunk, ring, out, count - count % width, count);
}
#endif
} // namespace

bool WarpEngine::motionPassSteady(const BlockSetup& block, MotionPassState& state, int first,
                                  int count) noexcept
{
#ifdef QUILL_HAS_WIDE_LANES
    if (wideLanes)
        return motionPassSteadyWide(block, state, first, count);
#endif
    return motionPassSteadyIn<lanes::Lane>(block, state, first, count);
}

#ifdef QUILL_HAS_WIDE_LANES
QUILL_WIDE_LANES bool WarpEngine::motionPassSteadyWide(const BlockSetup& block,
                                                       MotionPassState& state, int first,
                                                       int count) noexcept
{
    return motionPassSteadyIn<lanes::WideLane>(block, state, first, count);
}
#endif

template <typename Lane>
bool WarpEngine::motionPassSteadyIn(const BlockSetup& block, MotionPassState& state, int first,
                                    int count) noexcept
{
    if (motion.smoothedAmount != block.targetAmount || motion.gliding || state.settingsChanged ||
        (block.chainRestarts && first == 0))
        return false;
    MotionPassState s = state;
    refreshRateLimits(block, s);

    // The beat clock, one sum after the other, and the first sample's place in the cycle the
    // general way (it learns the cycle's start); every later one must lie in the same cycle,
    // after the one before.
    double beats[planChunk];
    for (int k = 0; k < count; ++k)
    {
        beats[k] = s.beat - block.latencyBeats;
        if (!block.holding)
            s.beat += block.beatsPerSample;
    }
    const double firstPlace = s.cyclePosition(beats[0]);
    const double start = s.cyclePosition.cycleStart();
    const std::int64_t cycleIndex = floorToIndex(block.cycleDivisor.divide(beats[0]));
    constexpr std::int64_t exactLimit = std::int64_t{1} << 52;
    if (cycleIndex != motion.mapCycleIndex || cycleIndex != motion.normaliserCycleIndex ||
        !(cycleIndex > -exactLimit && cycleIndex < exactLimit))
        return false;
    const auto cycleLow = static_cast<double>(cycleIndex);
    const double cycleHigh = cycleLow + 1.0;

    // What the motion asks of each sample that depends on no other sample: the place in the
    // cycle, the samples left, the phase that the next sample's offset is looked up at, and the
    // catch-up bounds. T is a double or a Lane.
    double nextPhases[planChunk];
    const CatchUpLimits& limits = block.limits;
    // catchUpBounds.
    const auto bounds = [&](auto lane, int k)
    {
        using T = typename decltype(lane)::Type;
        using lanes::splat;
        const T zero{};
        const T samplesLeft = lanes::load<T>(plans.samplesLeft + k);
        const T m = lanes::isFinite(samplesLeft) ? lanes::max(zero, samplesLeft - 1.0) : zero;
        lanes::store(plans.upperBound + k,
                     lanes::finiteOrZero(lanes::min(splat<T>(limits.dragWindow),
                                                    limits.recovery * m * limits.maxSpeedup)));
        lanes::store(plans.lowerBound + k,
                     lanes::finiteOrZero(-lanes::min(splat<T>(limits.rushWindow),
                                                     limits.recovery * m * limits.maxSlowdown)));
    };
    // (The place r of samples k.. is already in plans.phaseBeats.)
    const auto places = [&](auto lane, int k)
    {
        using T = typename decltype(lane)::Type;
        using lanes::splat;
        const T zero{};
        const T r = lanes::load<T>(plans.phaseBeats + k);
        const T samplesLeft = lanes::max(zero, (block.cycleBeats - r) * block.samplesPerBeat);
        lanes::store(plans.samplesLeft + k, samplesLeft);
        const T phase = block.cycleDivisor.divideLanes(r);
        const T next = phase + block.phasePerSample;
        lanes::store(nextPhases + k, next >= splat<T>(1.0) ? next - 1.0 : next);
        bounds(lane, k);
    };
    const auto placesFromBeats = [&](auto lane, int k)
    {
        using T = typename decltype(lane)::Type;
        using lanes::splat;
        const T b = lanes::load<T>(beats + k);
        const T r = b - start;
        const T q = block.cycleDivisor.divideLanes(b);
        lanes::store(plans.phaseBeats + k, r);
        places(lane, k);
        return lanes::all(
            lanes::both(lanes::both(b >= splat<T>(start), r < splat<T>(block.cycleBeats)),
                        lanes::both(q >= splat<T>(cycleLow), q < splat<T>(cycleHigh))));
    };
    bool steady = lanes::forEachGroup<Lane>(1, count, placesFromBeats);
    // The first sample's place the general way.
    plans.phaseBeats[0] = firstPlace;
    places(lanes::Of<double>{}, 0);
    // No sample goes back in the cycle (that would start a new one).
    steady = steady && !(plans.phaseBeats[0] < s.previousPhaseBeats);
    for (int j = 1; j < count; ++j)
        steady = steady && !(plans.phaseBeats[j] < plans.phaseBeats[j - 1]);
    if (!steady)
        return false;

    // The target offsets: the first lookup the general way (it learns the step), the others in
    // that step.
    double targets[planChunk];
    targets[0] = targetOffsetAt(nextPhases[0], s.targetCursor);
    if (!s.targetCursor.template atInStep<Lane>(motion.map, motion.mapSums, mapStepCount,
                                                motion.smoothedAmount, slewFraction, nextPhases + 1,
                                                targets + 1, count - 1))
        return false;

    // The excursion limit. Its deepest point so far never lies further out than the last one or
    // any offset since; while that is within both windows, no excursion is scaled and only the
    // deepest point needs following. Otherwise each sample is limited in turn.
    double furthest = std::abs(s.peak);
    bool finite = true;
    for (int j = 0; j < count; ++j)
    {
        const double offsetUsed = block.motionHeld ? 0.0 : -targets[j] * block.cycleSamples;
        plans.offsetUsed[j] = offsetUsed;
        furthest = std::max(furthest, std::abs(offsetUsed));
        finite = finite && std::isfinite(offsetUsed);
    }
    const auto windowLimit = [](double window) { return window > 0.0 ? window : 0.0; };
    plans.unscaled = finite && furthest <= std::min(windowLimit(block.rushWindow),
                                                    windowLimit(block.dragWindow));
    if (plans.unscaled)
    {
        // The deepest point as limitExcursion follows it: 0 after an offset within a sample of
        // the beat, else the extreme of the run of offsets on the side of the last one (and of
        // the last deepest point on that side, if the run fills the chunk). An extreme of the
        // same finite values, whatever the order.
        const double lastOffset = plans.offsetUsed[count - 1];
        const bool ahead = lastOffset <= -1.0;
        if (ahead || lastOffset >= 1.0)
        {
            const auto onSide = [ahead](double offset)
            { return ahead ? offset <= -1.0 : offset >= 1.0; };
            const auto deeper = [ahead](double a, double b)
            { return ahead ? std::min(a, b) : std::max(a, b); };
            double deepest = lastOffset;
            int j = count - 1;
            for (; j > 0 && onSide(plans.offsetUsed[j - 1]); --j)
                deepest = deeper(deepest, plans.offsetUsed[j - 1]);
            if (j == 0)
                deepest = deeper(
                    ahead ? (s.peak < 0.0 ? s.peak : 0.0) : (s.peak > 0.0 ? s.peak : 0.0), deepest);
            s.peak = deepest;
        }
        else
        {
            s.peak = 0.0;
        }
        std::copy_n(plans.offsetUsed, count, plans.limited);
        std::fill_n(plans.excursionScale, count, 1.0);
        std::fill_n(plans.atPeak, count, false);
        std::fill_n(plans.scaled, count, false);
    }
    else
    {
        for (int j = 0; j < count; ++j)
        {
            const ExcursionResult excursion =
                limitExcursion(s.peak, plans.offsetUsed[j], block.rushWindow, block.dragWindow);
            plans.limited[j] = excursion.value;
            plans.excursionScale[j] = excursion.scale;
            plans.atPeak[j] = excursion.atPeak;
            plans.scaled[j] = excursion.scaled;
        }
    }
    std::fill_n(plans.rateUp, count, s.rates.up);
    std::fill_n(plans.rateDown, count, s.rates.down);
    std::fill_n(plans.wrapped, count, false);
    s.target = clampToBounds(-targets[count - 1] * block.cycleSamples,
                             {plans.lowerBound[count - 1], plans.upperBound[count - 1]});
    const double lastPhase = block.cycleDivisor.divide(plans.phaseBeats[count - 1]);
    s.phase = lastPhase;
    s.previousPhaseBeats = plans.phaseBeats[count - 1];
    state = s;
    return true;
}

bool WarpEngine::headPassUnheld(const BlockSetup& block, HeadPassState& state, int count) noexcept
{
    if (!state.chainStarted || state.rush != block.rushSamples)
        return false;
    HeadPassState s = state;
    if (s.rush != s.roundedRushOf)
    {
        s.roundedRushOf = s.rush;
        s.roundedRush = std::llround(s.rush);
    }
    // The loop's constants in locals: the plans it writes are doubles beside these members and
    // the block's figures, which the compiler would otherwise read again after every store.
    const double lowestRunning = -block.rushWindowBase;
    const double highestRunning = dragLimit;
    const double highestRate = block.highestRate;
    const double readableSpan = block.readableSpan;
    const bool unscaled = plans.unscaled;
    const auto stretchDelaySamples = static_cast<double>(block.stretchDelay);
    const std::int64_t dryDelay = s.roundedRush + block.stretchDelay;
    // Whether anything would have held the offset back or acted on the chain: then the general
    // pass takes the chunk. Gathered on the side, off the chain of dependent arithmetic that
    // runs from one sample's offset to the next.
    bool held = false;
    for (int k = 0; k < count; ++k, ++s.writeIndex, s.writeIndexAsDouble += 1.0)
    {
        const double limited = plans.limited[k];
        const double offsetUsed = plans.offsetUsed[k];
        // applyCatchUp hands the offset back unchanged when it lies within the rate-change limits
        // of the last one and inside the bounds; strictly above the lower one, as at equality
        // the bound (perhaps another zero) is returned.
        held |= !(limited >= s.lastBounded - plans.rateUp[k] &&
                  limited <= s.lastBounded + plans.rateDown[k] &&
                  !(plans.upperBound[k] < limited) && plans.lowerBound[k] < limited) ||
                plans.wrapped[k];
        s.lastBounded = limited;
        // (With no excursion scaled and the offset unbounded there is nothing to count.)
        if (!unscaled)
            tallyHeldBack(s.rushHeld, s.dragHeld, excursionOf(plans, k), offsetUsed, limited);

        // The played rate and the offset, with the clamps that would leave them as they are.
        const double u = 1.0 - (limited - s.running);
        held |= u < 0.0 || highestRate < u;
        s.targetRate = 1.0 - (offsetUsed - s.lastTarget);
        s.lastTarget = offsetUsed;
        s.running += 1.0 - u;
        held |= !(s.running >= lowestRunning && s.running <= highestRunning); // NaN too
        s.rate = u;
        s.largestOffset = std::max(s.largestOffset, std::abs(s.running));

        const double wd = s.writeIndexAsDouble;
        s.readPosition = wd - s.rush - s.running - stretchDelaySamples;
        const double oldestRead = wd - readableSpan;
        const double newestRead = wd - 2.0;
        s.readClamped = !(s.readPosition >= oldestRead && s.readPosition <= newestRead);
        if (s.readClamped)
            s.readPosition = s.readPosition > newestRead ? newestRead : oldestRead;
        plans.readPosition[k] = s.readPosition;
        plans.rate[k] = u;
        plans.dryIndex[k] = s.writeIndex - dryDelay;
    }
    if (held)
        return false;
    s.bounded = s.lastBounded;
    s.countedThisCycle += count;
    s.limiterEngaged = false;
    s.rateClamped = false;
    state = s;
    return true;
}

bool WarpEngine::renderCubicSteady(const BlockSetup& block, std::int64_t firstIndex,
                                   float* const* channels, int first, int count) noexcept
{
    const int n = block.channels;
    if (block.readyFrom > firstIndex)
        return false;
    // Every read's first tap at index 0 or later (so no silent taps) and newer than the slots the
    // chunk's input takes, every dry sample at index 0 or later.
    const std::int64_t lastIndex = firstIndex + count - 1;
    const double lowest = *std::min_element(plans.readPosition, plans.readPosition + count);
    if (!(floorIndex(lowest) >= 1 && floorIndex(lowest) - 1 >= lastIndex - ringMask) ||
        *std::min_element(plans.dryIndex, plans.dryIndex + count) < 0)
        return false;

    for (int c = 0; c < n; ++c)
    {
        float* const ringChannel = ringChannels[static_cast<std::size_t>(c)];
        const float* const input = channels[c] + first;
        for (int k = 0; k < count; ++k)
            ringChannel[(firstIndex + k) & ringMask] = input[k];
    }
    std::int64_t taps[planChunk];
    double fractions[planChunk];
    for (int k = 0; k < count; ++k)
    {
        taps[k] = floorIndex(plans.readPosition[k]);
        fractions[k] = plans.readPosition[k] - static_cast<double>(taps[k]);
    }
    const CubicChunk chunk{taps, fractions, plans.dryIndex, ringMask, block.dryGain, block.wetGain};
    for (int c = 0; c < n; ++c)
    {
        const float* const ringChannel = ringChannels[static_cast<std::size_t>(c)];
#ifdef QUILL_HAS_WIDE_LANES
        if (wideLanes)
            renderCubicChunkWide(chunk, ringChannel, channels[c] + first, count);
        else
#endif
            renderCubicChunk(chunk, ringChannel, channels[c] + first, count);
    }
    return true;
}

void WarpEngine::mixWet(const BlockSetup& block, std::int64_t firstIndex, float* const* wet,
                        float* const* channels, int first, int count) noexcept
{
    const int n = block.channels;
    // Once the ring holds the rush room (ready) and the dry samples lie at or after index 0,
    // FrameMix::of is the plain mix; in lanes of neighbouring samples.
    const bool ready = block.readyFrom <= firstIndex &&
                       *std::min_element(plans.dryIndex, plans.dryIndex + count) >= 0;
    if (ready)
    {
        for (int c = 0; c < n; ++c)
        {
            const float* const dryRing = ringChannels[static_cast<std::size_t>(c)];
            const float* const wetSamples = wet[c];
            float* const output = channels[c] + first;
            // Samples k.. side by side, one per lane. T is a double or a Lane.
            const auto mixAt = [&](auto lane, int k)
            {
                using T = typename decltype(lane)::Type;
                const T dry = lanes::fromLanes<T>(
                    [&](int l)
                    { return static_cast<double>(dryRing[plans.dryIndex[k + l] & ringMask]); });
                const T wetLanes = lanes::fromLanes<T>(
                    [&](int l) { return static_cast<double>(wetSamples[k + l]); });
                const T mixed = block.dryGain * dry + block.wetGain * wetLanes;
                for (int l = 0; l < lanes::widthOf<T>; ++l)
                    output[k + l] = static_cast<float>(lanes::laneOf(mixed, l));
            };
            lanes::forEachGroup(0, count, mixAt);
        }
        return;
    }
    for (int k = 0; k < count; ++k)
    {
        const FrameMix mix{block.dryGain, block.wetGain, plans.dryIndex[k],
                           block.readyFrom <= firstIndex + k};
        for (int c = 0; c < n; ++c)
            channels[c][first + k] =
                mix.of(ringChannels[static_cast<std::size_t>(c)], ringMask, wet[c][k]);
    }
}
