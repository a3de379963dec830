// Transport sync and the render loop of WarpEngine: the block's set-up, the three passes over
// each chunk the general way (any chunk; the steady ways of SteadyPasses.cpp take the chunks where
// nothing changes course), and the live record.

#include "engine/RenderPasses.h"

#include "engine/DoublePair.h"
#include "engine/EngineSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using renderloop::clampToBounds;
using renderloop::excursionOf;
using renderloop::FrameMix;

namespace
{
// The VARISPEED read of every channel at one position, mixed straight into the output: the taps
// and the interpolation of readRing, with the tap index worked out once for all channels. The
// caller keeps the position finite and inside the ring.
void renderCubicFrame(const std::array<float*, WarpEngine::maxChannels>& rings, std::int64_t mask,
                      double position, const FrameMix& mix, float* const* out, int sample,
                      int channels) noexcept
{
    const auto ringOf = [&](int c) { return rings[static_cast<std::size_t>(c)]; };
    if (!mix.ready)
    {
        for (int c = 0; c < channels; ++c)
            out[c][sample] = 0.0f;
        return;
    }
    const std::int64_t i = floorIndex(position); // the finite position is far inside the range
    if (i < 1)                                   // a tap before the first sample: silence there
    {
        for (int c = 0; c < channels; ++c)
            out[c][sample] = mix.of(ringOf(c), mask, readRing(ringOf(c), mask, position));
        return;
    }
    const double t = position - static_cast<double>(i);
    const std::int64_t a = (i - 1) & mask;
    const std::int64_t b = i & mask;
    const std::int64_t c1 = (i + 1) & mask;
    const std::int64_t d = (i + 2) & mask;
    int c = 0;
#ifdef QUILL_HAS_DOUBLE_PAIR
    // The first two channels side by side in one register: a stereo read for the price of one.
    // Lane by lane this is the scalar code below, the wet sample rounded to a float before the
    // mix. Any further channels take the scalar code: a loop of pairs, one turn long for stereo,
    // would pay the loop's setup of constants and registers at every sample.
    if (channels >= 2)
    {
        const float* left = ringOf(0);
        const float* right = ringOf(1);
        const DoublePair wet = catmullRom<DoublePair>(
            DoublePair{left[a], right[a]}, DoublePair{left[b], right[b]},
            DoublePair{left[c1], right[c1]}, DoublePair{left[d], right[d]}, DoublePair{t, t});
        const DoublePair wetSample = roundedToFloat(wet);
        const std::int64_t dryAt = mix.dryIndex & mask;
        const DoublePair drySample =
            mix.dryIndex >= 0 ? DoublePair{left[dryAt], right[dryAt]} : DoublePair{0.0, 0.0};
        const DoublePair mixed = mix.dryGain * drySample + mix.wetGain * wetSample;
        out[0][sample] = static_cast<float>(mixed[0]);
        out[1][sample] = static_cast<float>(mixed[1]);
        c = 2;
    }
#endif
    for (; c < channels; ++c)
    {
        const float* ring = ringOf(c);
        const float wet =
            static_cast<float>(cubicInterpolate(ring[a], ring[b], ring[c1], ring[d], t));
        out[c][sample] = mix.of(ring, mask, wet);
    }
}

// One-pole coefficient for a time constant in seconds.
double onePole(double seconds, double sampleRate) noexcept
{
    return 1.0 - std::exp(-1.0 / (seconds * sampleRate));
}
} // namespace

void WarpEngine::syncTransport(const TransportInfo& transportInfo) noexcept
{
    const TransportInfo info = sanitisedTransport(transportInfo);
    const bool resync = resyncRequested.exchange(false);
    const bool synced = settings.hostSync && info.valid;

    if (synced && (info.playing || resync))
    {
        const double d = info.ppq - motionCarry.beat;
        live.syncCorrection = d;
        if (resync || !motionCarry.wasPlaying || std::abs(d) > 0.25)
        {
            // A snap: the offset chain restarts inside its bounds at the next sample.
            motionCarry.beat = info.ppq;
            headCarry.chainStarted = false;
        }
        else
        {
            motionCarry.beat += 0.5 * d; // drift: half the error per block
        }
    }
    else
    {
        if (synced)
            motionCarry.beat = info.ppq;
        live.syncCorrection = 0.0;
    }

    motionCarry.holding = synced && !info.playing;
    transport = info;
    motionCarry.wasPlaying = synced && info.playing;
}

void WarpEngine::process(float* const* channels, int numChannels, int numSamples) noexcept
{
    if (ringLength == 0 || channels == nullptr || numSamples < 1)
        return;
    int n = std::min(numChannels, channelCount);
    for (int c = 0; c < n; ++c)
    {
        if (channels[c] == nullptr)
        {
            n = c;
            break;
        }
    }
    if (n < 1)
        return;

    updateLatencyMirrors();
    const BlockSetup block = setUpBlock(n);

    // The engine's channels beyond the caller's hear silence: cleared for the whole block.
    for (int c = n; c < channelCount; ++c)
    {
        float* ringChannel = ringChannels[static_cast<std::size_t>(c)];
        for (std::int64_t w = headCarry.writeIndex; w < headCarry.writeIndex + numSamples; ++w)
            ringChannel[w & ringMask] = 0.0f;
    }

    RenderState state = loadRenderState(block);

    // The samples go through three passes, a chunk at a time. The motion pass works out what
    // the motion asks of each sample (phase, map, target offset, excursion limit, catch-up
    // bounds); none of that depends on where the head is. The head pass moves the head: the
    // offset chain, the played rate and the read position. The audio pass writes the input into
    // the ring, reads it back and mixes. Every value is computed by the same operations in the
    // same order as in one pass. Split, the long chains of dependent arithmetic no longer sit one
    // behind the other in every sample, so the processor overlaps them across samples, and each
    // pass keeps its own few values in registers.
    for (int first = 0; first < numSamples; first += planChunk)
    {
        const int count = std::min(planChunk, numSamples - first);
        motionPass(block, state.motion, first, count);
        headPass(block, state.head, count);
        audioPass(block, state.audio, channels, first, count);
    }

    storeRenderState(state);
    writeLiveRecord(block, state, (numSamples - 1) % planChunk);
    publishSnapshots();
}

WarpEngine::BlockSetup WarpEngine::setUpBlock(int channels) noexcept
{
    BlockSetup b;
    b.channels = channels;

    b.hostTempoUsed = settings.hostSync && transport.valid && transport.bpm > 1.0;
    b.tempo = b.hostTempoUsed ? transport.bpm : MotionParams::freeBpmRange.read(settings.freeBpm);
    b.cycleBeats = cycleBeats();
    b.cycleDivisor = ExactDivisor(b.cycleBeats);
    b.beatsPerSample = b.tempo / (60.0 * sampleRate);
    b.samplesPerBeat = 60.0 / b.tempo * sampleRate;
    b.cycleSamples = b.cycleBeats * b.samplesPerBeat;
    b.phasePerSample = b.beatsPerSample / b.cycleBeats;
    b.highestRate = std::max(1.02, MotionParams::maxSpeedRatioRange.read(settings.maxSpeedRatio));

    b.rushSamples = rushRoomSamplesFor(settings.rushRoomMs, sampleRate);
    if (!headCarry.rushStarted)
    {
        headCarry.rush = b.rushSamples;
        headCarry.rushStarted = true;
    }
    b.rushWindowBase = std::max(0.0, b.rushSamples - latencyFloorSamples);
    const double windowFraction = MotionParams::windowFractionRange.read(settings.windowFraction);
    b.rushWindow = b.rushWindowBase * windowFraction;
    b.dragWindow = dragLimit * windowFraction;

    b.targetAmount = MotionParams::amountRange.read(settings.amount);
    if (!motion.amountStarted)
    {
        motion.smoothedAmount = b.targetAmount;
        motion.amountStarted = true;
    }
    b.amountCoefficient = onePole(0.02, sampleRate);
    b.glideCoefficient = onePole(0.05, sampleRate);

    updateShapeCache();
    const auto latency = latencySamplesFor(settings.rushRoomMs, settings.pitchFollow, sampleRate,
                                           stretcher.getLatencySamples());
    b.latencyBeats = static_cast<double>(latency) / b.samplesPerBeat;
    b.latencyPhaseBeats = std::fmod(b.latencyBeats, b.cycleBeats);

    b.slowLimit = MotionParams::slowLimitBpmRange.read(settings.slowLimitBpm);
    b.fastLimit = MotionParams::fastLimitBpmRange.read(settings.fastLimitBpm);
    b.slowRatio = b.slowLimit / std::max(1.0, b.tempo);
    b.fastRatio = b.fastLimit / std::max(1.0, b.tempo);

    b.limits = {b.rushWindow,
                b.dragWindow,
                0.998,
                b.highestRate - 1.0,
                MotionParams::recoveryRange.read(settings.recovery),
                b.highestRate};
    blockLimits = b.limits;
    tableCycleSamples = b.cycleSamples;
    tableSampleRate = sampleRate;
    tableWindowFraction = windowFraction;

    b.grid = gridStepCount();
    const double slewSamples = MotionParams::slewMsRange.read(settings.slewMs) * 0.001 * sampleRate;
    slewLimit =
        std::min(0.5 * slewSamples / std::max(1.0, b.cycleSamples), 0.5 / std::max(2, b.grid));
    slewFraction = std::min(slewLimit, 0.5 * mapSegments.shortestRun / std::max(1, mapStepCount));

    stretcher.setPitchFollow(MotionParams::pitchFollowRange.read(settings.pitchFollow));
    b.stretchActive = stretcher.isActive();
    // While the grain renderer plays, the read and dry positions trail by its grain and search
    // as well: its heads and its alignment look up to that far past the read position, and the
    // latency reports that delay, so the host lines the output up with the beat again.
    b.stretchDelay = b.stretchActive ? stretcher.getLatencySamples() : 0;
    b.readableSpan = static_cast<double>(ringLength - 64);
    b.readyFrom = static_cast<std::int64_t>(b.rushSamples) + 4;

    const bool bypass = settings.bypass;
    b.wetGain = bypass ? 0.0 : MotionParams::mixRange.read(settings.mix);
    b.dryGain = 1.0 - b.wetGain;
    b.holding = motionCarry.holding;
    b.motionHeld = bypass || b.holding;
    b.chainRestarts = !headCarry.chainStarted; // only ever at the block's first sample
    return b;
}

WarpEngine::RenderState WarpEngine::loadRenderState(const BlockSetup& block) const noexcept
{
    RenderState s{{motionCarry}, {headCarry}, {audioCarry}};
    s.motion.cyclePosition = renderloop::CyclePosition(block.cycleBeats);
    // A change of the settings that shape the map rebuilds it once, at the block's first sample.
    s.motion.settingsChanged = motion.hashValid && blockHash != motion.lastHash;
    s.head.writeIndexAsDouble = static_cast<double>(headCarry.writeIndex);
    s.head.bounded = headCarry.lastBounded;
    s.audio.writeIndex = headCarry.writeIndex;
    return s;
}

void WarpEngine::storeRenderState(const RenderState& state) noexcept
{
    motionCarry = state.motion;
    headCarry = state.head;
    audioCarry = state.audio;
}

void WarpEngine::refreshRateLimits(const BlockSetup& block, MotionPassState& state) const noexcept
{
    // The rate limits change only with the map's deepest DRAG and the amount.
    if (!state.rateLimitsStale)
        return;
    state.rateLimitsStale = false;
    const double deepestDrag = std::max(0.0, -motion.lowestMapValue * motion.smoothedAmount);
    if (deepestDrag != state.rateLimitsDrag)
    {
        state.rateLimitsDrag = deepestDrag;
        state.rates = rateChangeLimits(block.limits, deepestDrag);
    }
}

void WarpEngine::motionPass(const BlockSetup& block, MotionPassState& state, int first,
                            int count) noexcept
{
    if (motionPassSteady(block, state, first, count))
        return;
    plans.unscaled = false;
    MotionPassState s = state;
    for (int k = 0; k < count; ++k)
    {
        // The amount glides toward its setting. Once it has reached it, the step would leave it
        // there.
        if (motion.smoothedAmount != block.targetAmount)
        {
            motion.smoothedAmount +=
                (block.targetAmount - motion.smoothedAmount) * block.amountCoefficient;
            if (std::abs(block.targetAmount - motion.smoothedAmount) <= 1e-9)
                motion.smoothedAmount = block.targetAmount;
            s.rateLimitsStale = true;
        }

        // Where in the cycle the listener is: the beat position less the latency.
        const double b = s.beat - block.latencyBeats;
        const double phaseBeats = s.cyclePosition(b);
        const bool wrapped = phaseBeats < s.previousPhaseBeats;
        plans.wrapped[k] = wrapped;
        s.previousPhaseBeats = phaseBeats;
        plans.phaseBeats[k] = phaseBeats;
        const std::int64_t cycleIndex = s.cycleFloor(block.cycleDivisor.divide(b));

        // A new cycle or changed settings build the map anew; a map built inside a cycle glides
        // in.
        if (cycleIndex != motion.mapCycleIndex || s.settingsChanged)
        {
            motion.lastHash = blockHash;
            motion.hashValid = true;
            s.settingsChanged = false;
            buildMap(cycleIndex, block.slowRatio, block.fastRatio);
            s.targetCursor.mapChanged();
            s.rateLimitsStale = true;
        }
        if (motion.gliding)
        {
            smoothMotion(block.glideCoefficient);
            if (motion.glideDistance < 1e-12)
            {
                smoothMotion(1.0);
                motion.gliding = false;
            }
            s.targetCursor.mapChanged();
            s.rateLimitsStale = true;
        }

        // The cycle's mean rate, once per cycle: the displayed motion tempo is divided by it.
        if (cycleIndex != motion.normaliserCycleIndex)
        {
            motion.normaliserCycleIndex = cycleIndex;
            double sum = 0.0;
            for (int m = 0; m < 256; ++m)
                sum += rateForMotion(
                    normalisedMotionAt((m + 0.5) / 256.0, block.slowRatio, block.fastRatio),
                    block.tempo);
            const double mean = std::clamp(sum / 256.0, 0.25, 4.0);
            motion.normaliser = std::clamp(
                mean * (1.0 + 0.5 * s.target / std::max(1.0, block.cycleSamples)), 0.25, 4.0);
        }

        // (The displayed motion and rate are worked out for the block's last sample only, in the
        // live record: nothing else reads them.)
        s.phase = block.cycleDivisor.divide(phaseBeats);
        const double samplesLeft =
            std::max(0.0, (block.cycleBeats - phaseBeats) * block.samplesPerBeat);
        plans.samplesLeft[k] = samplesLeft;

        // The offset that the next sample should have.
        double next = s.phase + block.phasePerSample;
        if (next >= 1.0)
            next -= 1.0;
        s.target = -targetOffsetAt(next, s.targetCursor) * block.cycleSamples;
        const double offsetUsed = block.motionHeld ? 0.0 : s.target;
        plans.offsetUsed[k] = offsetUsed;

        // The limits that do not depend on the head: the excursion scaled into its window, the
        // bounds from which the head can still catch up by the cycle's end, and how fast the
        // offset may change.
        if (wrapped || (block.chainRestarts && first + k == 0))
            s.peak = 0.0;
        const ExcursionResult excursion =
            limitExcursion(s.peak, offsetUsed, block.rushWindow, block.dragWindow);
        plans.limited[k] = excursion.value;
        plans.excursionScale[k] = excursion.scale;
        plans.atPeak[k] = excursion.atPeak;
        plans.scaled[k] = excursion.scaled;
        const OffsetBounds bounds = catchUpBounds(block.limits, samplesLeft);
        plans.lowerBound[k] = bounds.lower;
        plans.upperBound[k] = bounds.upper;
        refreshRateLimits(block, s);
        plans.rateUp[k] = s.rates.up;
        plans.rateDown[k] = s.rates.down;
        s.target = clampToBounds(s.target, bounds);

        // The beat clock stands still while holding.
        if (!block.holding)
            s.beat += block.beatsPerSample;
    }
    state = s;
}

void WarpEngine::headPass(const BlockSetup& block, HeadPassState& state, int count) noexcept
{
    if (headPassUnheld(block, state, count))
        return;
    HeadPassState s = state;
    const auto stretchDelaySamples = static_cast<double>(block.stretchDelay);
    for (int k = 0; k < count; ++k, ++s.writeIndex, s.writeIndexAsDouble += 1.0)
    {
        // The offset chain restarts inside the bounds, then follows the rate-change limits and
        // the bounds.
        const double limited = plans.limited[k];
        const double offsetUsed = plans.offsetUsed[k];
        const OffsetBounds bounds{plans.lowerBound[k], plans.upperBound[k]};
        if (!s.chainStarted)
        {
            s.chainStarted = true;
            s.running = clampToBounds(limited, bounds);
            s.lastBounded = s.running;
            s.lastTarget = offsetUsed;
        }
        const CatchUpResult caught = applyCatchUp(
            limited, s.lastBounded, RateLimits{plans.rateDown[k], plans.rateUp[k]}, bounds);
        s.bounded = caught.bounded;
        s.lastBounded = s.bounded;

        // Whether any limit held the offset back, and by how much, for the cycle's shares.
        s.limiterEngaged = !(s.bounded == caught.rateLimited && caught.rateLimited == limited);
        ++s.countedThisCycle;
        tallyHeldBack(s.rushHeld, s.dragHeld, excursionOf(plans, k), offsetUsed, s.bounded);

        // The played rate: one sample of input per sample, less the change of the offset.
        const double u = 1.0 - (s.bounded - s.running);
        s.rate = std::clamp(u, 0.0, block.highestRate);
        s.rateClamped = s.rate != u;
        s.targetRate = 1.0 - (offsetUsed - s.lastTarget);
        s.lastTarget = offsetUsed;
        s.running += 1.0 - s.rate;
        if (!std::isfinite(s.running) || !std::isfinite(s.rate))
        {
            s.running = 0.0;
            s.lastTarget = 0.0;
            s.rate = 1.0;
        }
        s.running = std::clamp(s.running, -block.rushWindowBase, dragLimit);

        // The cycle statistics: the largest offset and the held-back shares of each cycle.
        if (plans.wrapped[k])
        {
            s.largestOffsetLastCycle = s.largestOffset;
            ++s.cyclesCounted;
            s.largestOffset = 0.0;
            const auto counted = static_cast<double>(std::max<std::int64_t>(1, s.countedThisCycle));
            live.rushLimitedShare = s.rushHeld / counted;
            live.dragLimitedShare = s.dragHeld / counted;
            s.rushHeld = 0.0;
            s.dragHeld = 0.0;
            s.countedThisCycle = 0;
        }
        s.largestOffset = std::max(s.largestOffset, std::abs(s.running));

        // The read and dry positions, behind the write index by the smoothed rush room (and the
        // grain renderer's delay). Once the rush room has settled, its step would leave it there.
        if (s.rush != block.rushSamples)
        {
            s.rush += (block.rushSamples - s.rush) * block.glideCoefficient;
            if (std::abs(block.rushSamples - s.rush) <= 0.001)
                s.rush = block.rushSamples;
        }
        const double wd = s.writeIndexAsDouble;
        s.readPosition = wd - s.rush - s.running - stretchDelaySamples;
        // w - ringLength + 64 and w - 2, exact in double arithmetic as in integers.
        const double oldestRead = wd - block.readableSpan;
        const double newestRead = wd - 2.0;
        s.readClamped = !(s.readPosition >= oldestRead && s.readPosition <= newestRead);
        if (s.readClamped)
            s.readPosition = s.readPosition > newestRead ? newestRead : oldestRead;
        if (s.rush != s.roundedRushOf)
        {
            s.roundedRushOf = s.rush;
            s.roundedRush = std::llround(s.rush);
        }
        plans.readPosition[k] = s.readPosition;
        plans.rate[k] = s.rate;
        plans.dryIndex[k] = s.writeIndex - s.roundedRush - block.stretchDelay;
    }
    state = s;
}

void WarpEngine::audioPass(const BlockSetup& block, AudioPassState& state, float* const* channels,
                           int first, int count) noexcept
{
    AudioPassState s = state;
    const int n = block.channels;

    // The input's peak at every sample, for the cycle meter, before the output takes its place:
    // the channels in turn, as a peak taken sample by sample meets them.
    float inputPeaks[planChunk] = {};
    for (int c = 0; c < n; ++c)
    {
        const float* const input = channels[c] + first;
        for (int k = 0; k < count; ++k)
        {
            // Written so that a NaN leaves the peak as it was.
            const float x = std::abs(input[k]);
            inputPeaks[k] = x > inputPeaks[k] ? x : inputPeaks[k];
        }
    }

    if (block.stretchActive)
    {
        // The grain renderer writes each input frame into the ring before it reads, as the
        // newest sample may be among its taps, and hands the wet frames back; they are mixed
        // with the dry ones afterwards. The dry samples lie further behind the newest than any
        // chunk is long, far from the slots the chunk overwrites.
        float wet[maxChannels][planChunk];
        const float* inputs[maxChannels] = {};
        float* wetChannels[maxChannels] = {};
        for (int c = 0; c < n; ++c)
        {
            inputs[c] = channels[c] + first;
            wetChannels[c] = wet[c];
        }
        stretcher.render(ringChannels.data(), ringMask, s.writeIndex, inputs, plans.readPosition,
                         plans.rate, plans.samplesLeft, wetChannels, count, n);
        mixWet(block, s.writeIndex, wetChannels, channels, first, count);
    }
    else if (!renderCubicSteady(block, s.writeIndex, channels, first, count))
    {
        // Each input frame is written into the ring before it is read back, as the newest
        // sample may be among the taps.
        for (int k = 0; k < count; ++k)
        {
            const std::int64_t index = s.writeIndex + k;
            const std::int64_t slot = index & ringMask;
            for (int c = 0; c < n; ++c)
                ringChannels[static_cast<std::size_t>(c)][slot] = channels[c][first + k];
            const FrameMix mix{block.dryGain, block.wetGain, plans.dryIndex[k],
                               block.readyFrom <= index};
            renderCubicFrame(ringChannels, ringMask, plans.readPosition[k], mix, channels,
                             first + k, n);
        }
    }

    // The cycle meter and the played beat phase stand still while holding.
    if (!block.holding)
    {
        // Each sample's place on the meter: the beat position in the cycle, without the latency
        // compensation of the phase, in bins.
        double places[planChunk];
        const auto placeAt = [&](auto lane, int k)
        {
            using T = typename decltype(lane)::Type;
            const T beats = lanes::load<T>(plans.phaseBeats + k) + block.latencyPhaseBeats;
            const T meterBeats =
                beats >= lanes::splat<T>(block.cycleBeats) ? beats - block.cycleBeats : beats;
            lanes::store(places + k,
                         block.cycleDivisor.divideLanes(meterBeats) * cycleMeterBinCount);
        };
        lanes::forEachGroup(0, count, placeAt);

        // The peak of the bin in hand runs on in a register and is stored when the bin changes
        // (a new bin starts from 0).
        int bin = s.lastMeterBin;
        float binPeak = bin >= 0 ? liveMeter.peaks[bin] : 0.0f;
        for (int j = 0; j < count; ++j)
        {
            const float inputPeak = inputPeaks[j];
            if (!std::isfinite(inputPeak))
                continue;
            const int at = std::clamp(static_cast<int>(places[j]), 0, cycleMeterBinCount - 1);
            if (at != bin)
            {
                if (bin >= 0)
                    liveMeter.peaks[bin] = binPeak;
                bin = at;
                binPeak = 0.0f;
            }
            binPeak = std::max(binPeak, inputPeak);
            liveMeter.valid = true;
        }
        if (bin >= 0)
            liveMeter.peaks[bin] = binPeak;
        s.lastMeterBin = bin;

        for (int j = 0; j < count; ++j)
        {
            s.playedPhase += plans.rate[j] * block.beatsPerSample;
            if (s.playedPhase >= 2.0 || s.playedPhase < 0.0)
                s.playedPhase -= 2.0 * std::floor(s.playedPhase / 2.0);
        }
    }
    s.writeIndex += count;
    state = s;
}

void WarpEngine::writeLiveRecord(const BlockSetup& block, const RenderState& state,
                                 int lastSample) noexcept
{
    const HeadPassState& h = state.head;
    const double phase = state.motion.phase;
    const double shownMotion = normalisedMotionAt(phase, block.slowRatio, block.fastRatio);
    const double displayRate =
        block.motionHeld ? 1.0 : rateForMotion(shownMotion, block.tempo) / motion.normaliser;
    live.playedRate = h.rate;
    live.targetRate = h.targetRate;
    live.rateError = h.rate - h.targetRate;
    live.offsetSamples = headCarry.running;
    live.offsetMs = headCarry.running * 1000.0 / sampleRate;
    live.boundedOffset = h.bounded;
    live.targetOffset = plans.offsetUsed[lastSample];
    live.catchUpUpper = plans.upperBound[lastSample];
    live.cyclePhase = phase;
    live.samplesLeft = plans.samplesLeft[lastSample];
    live.cycleSamples = block.cycleSamples;
    live.referenceBpm = block.tempo;
    live.cycleWrapped = plans.wrapped[lastSample];
    live.cycleCounter = headCarry.cyclesCounted;
    live.maxOffsetThisCycle = headCarry.largestOffset;
    live.maxOffsetLastCycle = headCarry.largestOffsetLastCycle;
    live.offsetRange = std::max(block.rushWindow, block.dragWindow);
    live.limiterEngaged = h.limiterEngaged;
    live.rateClamped = h.rateClamped;
    live.hostTempoUsed = block.hostTempoUsed;
    live.hostPlaying = transport.valid && transport.playing;
    live.holding = motionCarry.holding;
    live.readPosition = h.readPosition;
    live.readClamped = h.readClamped;
    live.rushRoomSamples = headCarry.rush;
    live.reserved = 0.0;
    live.playedBeatPhase = audioCarry.playedPhase;
    live.motion = shownMotion;
    live.motionBpm = block.tempo * displayRate;
    live.tempoBpm = block.tempo;
    live.hostBpm = transport.valid && transport.bpm > 1.0 ? transport.bpm : 0.0;
    live.slowLimitBpm = block.slowLimit;
    live.fastLimitBpm = block.fastLimit;
    live.normaliser = motion.normaliser;
    live.pitchFollow = stretcher.getPitchFollow();
    live.stretchActive = block.stretchActive;
    live.limitsValid = tempoLimitsValid(block.slowRatio, block.fastRatio);
    live.stepCount = blockStepCount;
    live.numerator = timeSignaturePart(transport.numerator);
    live.denominator = timeSignaturePart(transport.denominator);

    // The map's figures as the block leaves it, so that a block that built a new map (the first
    // after a reset, even of one sample) already reports that map's needs.
    if (motion.mapStatisticsStale)
        refreshMapStatistics();
    const double cycleSamples = block.cycleSamples;
    live.slowestRate = 1.0 + motion.lowestMapValue * motion.smoothedAmount;
    live.fastestRate = 1.0 + motion.highestMapValue * motion.smoothedAmount;
    live.stepVariation = motion.meanStepChange * motion.smoothedAmount;
    live.peakAheadSamples = motion.peakAhead * motion.smoothedAmount * cycleSamples;
    live.peakBehindSamples = motion.peakBehind * motion.smoothedAmount * cycleSamples;
    live.neededRushSamples = motion.targetPeakAhead * block.targetAmount * cycleSamples;
    live.shortestRunMs = stepBeats() * block.samplesPerBeat * 1000.0 / sampleRate;
    live.slewFraction = slewFraction;
    live.shortestStepMs =
        std::min(1.0 / std::max(2, block.grid),
                 static_cast<double>(mapSegments.shortestRun) / std::max(1, mapStepCount)) *
        cycleSamples * 1000.0 / std::max(1.0, sampleRate);
}
