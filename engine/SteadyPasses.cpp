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

namespace
{
// The excursion's deepest point after the offsets of a chunk as limitExcursion follows it, when no
// excursion of the chunk is scaled: 0 after an offset within a sample of the beat, else the
// extreme of the run of offsets on the side of the last one (and of the deepest point before the
// chunk, peak, if the run fills the chunk). An extreme of the same finite values, whatever the
// order.
double deepestPointAfter(double peak, const double* offsets, int count) noexcept
{
    const double lastOffset = offsets[count - 1];
    const bool ahead = lastOffset <= -1.0;
    if (!ahead && !(lastOffset >= 1.0))
        return 0.0;
    const auto onSide = [ahead](double offset) { return ahead ? offset <= -1.0 : offset >= 1.0; };
    const auto deeper = [ahead](double a, double b)
    { return ahead ? std::min(a, b) : std::max(a, b); };
    double deepest = lastOffset;
    int j = count - 1;
    for (; j > 0 && onSide(offsets[j - 1]); --j)
        deepest = deeper(deepest, offsets[j - 1]);
    if (j == 0)
        deepest = deeper(ahead ? (peak < 0.0 ? peak : 0.0) : (peak > 0.0 ? peak : 0.0), deepest);
    return deepest;
}
} // namespace

// The steady motion pass of one chunk, in steps over what it works out on the way: the beat
// clock, the phases the target offsets are looked up at and the offsets. It moves the state to
// where it will be after the chunk (the caller's copy, which it keeps only if the pass found the
// chunk steady). The plans are written on the way; a chunk declined leaves them to the general
// pass, which writes them all. (The state is held apart from what the pass works out: the state
// is handed to functions that are not inlined, and the compiler would then keep nothing of the
// pass in registers across a store to the plans.)
template <typename Lane> class WarpEngine::SteadyMotionPass
{
public:
    SteadyMotionPass(const WarpEngine& owner, SamplePlans& samplePlans,
                     const BlockSetup& blockSetup, MotionPassState& state, int samples) noexcept
        : engine(owner), plans(samplePlans), block(blockSetup), after(state), count(samples)
    {
    }

    QUILL_LANES_INLINE bool run() noexcept
    {
        ChunkCycle cycle;
        if (!followBeatClock(cycle) || !placeSamples(cycle) || !lookUpTargets())
            return false;
        limitExcursions();
        finish();
        return true;
    }

private:
    // The cycle the chunk's samples must lie in, in beats, and the first sample's place in it.
    // (Handed from step to step by value: kept in registers through the stores to the plans.)
    struct ChunkCycle
    {
        double firstPlace = 0.0;
        double start = 0.0;
        double index = 0.0; // the cycle's index, and the next
        double nextIndex = 0.0;
    };

    // The beat clock, one sum after the other, and the first sample's place in the cycle the
    // general way (it learns the cycle's start). The cycle must be the one the map and its
    // normaliser were made for, with an index that a double holds exactly.
    bool followBeatClock(ChunkCycle& cycle) noexcept
    {
        for (int k = 0; k < count; ++k)
        {
            beats[k] = after.beat - block.latencyBeats;
            if (!block.holding)
                after.beat += block.beatsPerSample;
        }
        cycle.firstPlace = after.cyclePosition(beats[0]);
        cycle.start = after.cyclePosition.cycleStart();
        const std::int64_t cycleIndex = floorToIndex(block.cycleDivisor.divide(beats[0]));
        constexpr std::int64_t exactLimit = std::int64_t{1} << 52;
        if (cycleIndex != engine.motion.mapCycleIndex ||
            cycleIndex != engine.motion.normaliserCycleIndex ||
            !(cycleIndex > -exactLimit && cycleIndex < exactLimit))
            return false;
        cycle.index = static_cast<double>(cycleIndex);
        cycle.nextIndex = cycle.index + 1.0;
        return true;
    }

    // What the motion asks of sample k (and the lanes after it) that depends on no other sample,
    // from its place in the cycle (already in plans.phaseBeats): the samples left, the phase that
    // the next sample's offset is looked up at, and the catch-up bounds as catchUpBounds gives
    // them. T is a double or a Lane.
    template <typename T> QUILL_LANES_INLINE void placeAt(int k) noexcept
    {
        using lanes::splat;
        const T zero{};
        const T r = lanes::load<T>(plans.phaseBeats + k);
        const T samplesLeft = lanes::max(zero, (block.cycleBeats - r) * block.samplesPerBeat);
        lanes::store(plans.samplesLeft + k, samplesLeft);
        const T phase = block.cycleDivisor.divideLanes(r);
        const T next = phase + block.phasePerSample;
        lanes::store(nextPhases + k, next >= splat<T>(1.0) ? next - 1.0 : next);

        const CatchUpLimits& limits = block.limits;
        const T m = lanes::isFinite(samplesLeft) ? lanes::max(zero, samplesLeft - 1.0) : zero;
        lanes::store(plans.upperBound + k,
                     lanes::finiteOrZero(lanes::min(splat<T>(limits.dragWindow),
                                                    limits.recovery * m * limits.maxSpeedup)));
        lanes::store(plans.lowerBound + k,
                     lanes::finiteOrZero(-lanes::min(splat<T>(limits.rushWindow),
                                                     limits.recovery * m * limits.maxSlowdown)));
    }

    // Every sample's place in the cycle from its beat, in lanes; the first sample's the general
    // way. Every place must lie in the first sample's cycle, after the one before (going back
    // would start a new cycle).
    QUILL_LANES_INLINE bool placeSamples(const ChunkCycle cycle) noexcept
    {
        const auto placeFromBeat = [this, cycle](auto lane, int k)
        {
            using T = typename decltype(lane)::Type;
            using lanes::splat;
            const T b = lanes::load<T>(beats + k);
            const T r = b - cycle.start;
            const T q = block.cycleDivisor.divideLanes(b);
            lanes::store(plans.phaseBeats + k, r);
            placeAt<T>(k);
            return lanes::all(lanes::both(
                lanes::both(b >= splat<T>(cycle.start), r < splat<T>(block.cycleBeats)),
                lanes::both(q >= splat<T>(cycle.index), q < splat<T>(cycle.nextIndex))));
        };
        bool steady = lanes::forEachGroup<Lane>(1, count, placeFromBeat);
        plans.phaseBeats[0] = cycle.firstPlace;
        placeAt<double>(0);
        steady = steady && !(plans.phaseBeats[0] < after.previousPhaseBeats);
        for (int j = 1; j < count; ++j)
            steady = steady && !(plans.phaseBeats[j] < plans.phaseBeats[j - 1]);
        return steady;
    }

    // The target offsets: the first lookup the general way (it learns the step), the others in
    // that step.
    QUILL_LANES_INLINE bool lookUpTargets() noexcept
    {
        const auto& motion = engine.motion;
        targets[0] = engine.targetOffsetAt(nextPhases[0], after.targetCursor);
        return after.targetCursor.template atInStep<Lane>(
            motion.map, motion.mapSums, engine.mapStepCount, motion.smoothedAmount,
            engine.slewFraction, nextPhases + 1, targets + 1, count - 1);
    }

    // The excursion limit. Its deepest point so far never lies further out than the last one or
    // any offset since; while that is within both windows, no excursion is scaled and only the
    // deepest point needs following. Otherwise each sample is limited in turn.
    void limitExcursions() noexcept
    {
        const bool held = block.motionHeld;
        const double cycleSamples = block.cycleSamples;
        double furthest = std::abs(after.peak);
        bool finite = true;
        for (int j = 0; j < count; ++j)
        {
            const double offsetUsed = held ? 0.0 : -targets[j] * cycleSamples;
            plans.offsetUsed[j] = offsetUsed;
            furthest = std::max(furthest, std::abs(offsetUsed));
            finite &= std::isfinite(offsetUsed); // no branch per sample
        }
        const auto windowLimit = [](double window) { return window > 0.0 ? window : 0.0; };
        plans.unscaled = finite && furthest <= std::min(windowLimit(block.rushWindow),
                                                        windowLimit(block.dragWindow));
        if (plans.unscaled)
        {
            after.peak = deepestPointAfter(after.peak, plans.offsetUsed, count);
            std::copy_n(plans.offsetUsed, count, plans.limited);
            std::fill_n(plans.excursionScale, count, 1.0);
            std::fill_n(plans.atPeak, count, false);
            std::fill_n(plans.scaled, count, false);
            return;
        }
        for (int j = 0; j < count; ++j)
        {
            const ExcursionResult excursion =
                limitExcursion(after.peak, plans.offsetUsed[j], block.rushWindow, block.dragWindow);
            plans.limited[j] = excursion.value;
            plans.excursionScale[j] = excursion.scale;
            plans.atPeak[j] = excursion.atPeak;
            plans.scaled[j] = excursion.scaled;
        }
    }

    // The rate-change limits of every sample, and the state after the last one.
    void finish() noexcept
    {
        const int last = count - 1;
        std::fill_n(plans.rateUp, count, after.rates.up);
        std::fill_n(plans.rateDown, count, after.rates.down);
        std::fill_n(plans.wrapped, count, false);
        after.target = clampToBounds(-targets[last] * block.cycleSamples,
                                     {plans.lowerBound[last], plans.upperBound[last]});
        after.phase = block.cycleDivisor.divide(plans.phaseBeats[last]);
        after.previousPhaseBeats = plans.phaseBeats[last];
    }

    const WarpEngine& engine;
    SamplePlans& plans;
    const BlockSetup& block;
    MotionPassState& after;
    const int count;
    double beats[planChunk];      // each sample's beat, the latency behind
    double nextPhases[planChunk]; // the phase each sample's target offset is looked up at
    double targets[planChunk];    // the target offsets, in cycles
};

template <typename Lane>
bool WarpEngine::motionPassSteadyIn(const BlockSetup& block, MotionPassState& state, int first,
                                    int count) noexcept
{
    if (motion.smoothedAmount != block.targetAmount || motion.gliding || state.settingsChanged ||
        (block.chainRestarts && first == 0))
        return false;
    MotionPassState after = state;
    refreshRateLimits(block, after);
    if (!SteadyMotionPass<Lane>(*this, plans, block, after, count).run())
        return false;
    state = after;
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
