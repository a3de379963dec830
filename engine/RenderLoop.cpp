// Transport sync and the per-sample render loop of WarpEngine.

#include "engine/WarpEngine.h"

#include "engine/DoublePair.h"
#include "engine/EngineSettings.h"
#include "engine/ExactDivisor.h"
#include "engine/OffsetLimits.h"
#include "engine/RingRead.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
double clampToBounds(double value, const OffsetBounds& bounds) noexcept
{
    // Lower first: the bounds never cross, but if they did the lower one would win, as in the
    // catch-up itself.
    return std::max(bounds.lower, std::min(value, bounds.upper));
}

// How one sample of the output is mixed: the dry sample at dryIndex and the wet one, each a float
// widened to double, weighted by the gains. Before the ring holds the rush room (not ready) both
// are silence, and the output is 0.
struct FrameMix
{
    double dryGain;
    double wetGain;
    std::int64_t dryIndex;
    bool ready;

    float of(const float* ring, std::int64_t mask, double wet) const noexcept
    {
        const double dry = ready ? ringSample(ring, mask, dryIndex) : 0.0;
        return static_cast<float>(dryGain * dry + wetGain * (ready ? wet : 0.0));
    }
};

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
    const std::int64_t i = floorInRange(position); // the finite position is far inside the range
    if (i < 1)                                     // a tap before the first sample: silence there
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

// The position in the cycle of a beat position b: fmod(b, length), plus the length when that is
// negative, and 0 when the sum rounds up to the length. The same value bit for bit, without a
// library call per sample: fmod is exact, b - k x length for the whole k below b / length. Once
// k x length (the cycle's start) is known as an exact double, b - start is exact too while b is
// below twice the start (Sterbenz), which holds whenever the difference is below one length; so
// while it is, it is fmod's value (and needs no correction). A new cycle, a negative b (the first
// samples after a start, with the latency behind zero) or a start that no double holds exactly
// take fmod.
class CyclePosition
{
public:
    explicit CyclePosition(double cycleLength) noexcept : length(cycleLength) {}

    double operator()(double b) noexcept
    {
        if (b >= start)
        {
            const double r = b - start;
            if (r < length)
                return r;
        }
        double r = std::fmod(b, length);
        learnStart(b, r);
        if (r < 0.0)
            r += length;
        if (r >= length) // a tiny negative remainder rounded up
            r = 0.0;
        return r;
    }

private:
    void learnStart(double b, double r) noexcept
    {
        start = std::numeric_limits<double>::infinity(); // no start known: fmod every time
        if (!(b >= 0.0))
            return;
        // b - r is k x length in exact arithmetic; it is the start only if it came out exact.
        const double candidate = b - r;
        const double k = std::round(candidate / length);
        if (std::fma(k, length, -candidate) == 0.0)
            start = candidate;
    }

    double length;
    double start = std::numeric_limits<double>::infinity();
};

// floorToIndex for a value that stays within one whole number for many calls (the cycle index
// of the beat position): inside the last result's unit interval the result is the same, so the
// conversions are skipped. Only intervals that doubles hold exactly are remembered.
class IndexFloor
{
public:
    std::int64_t operator()(double x) noexcept
    {
        if (x >= low && x < high)
            return index;
        index = floorToIndex(x);
        constexpr std::int64_t exactLimit = std::int64_t{1} << 52;
        const bool exact = index > -exactLimit && index < exactLimit;
        low = exact ? static_cast<double>(index) : 0.0;
        high = exact ? low + 1.0 : -1.0;
        return index;
    }

private:
    std::int64_t index = 0;
    double low = 0.0;
    double high = -1.0; // nothing remembered
};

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
    const bool synced = params.hostSync && info.valid;

    if (synced && (info.playing || resync))
    {
        const double d = info.ppq - beatPosition;
        live.syncCorrection = d;
        if (resync || !wasPlaying || std::abs(d) > 0.25)
        {
            // A snap: the offset chain restarts inside its bounds at the next sample.
            beatPosition = info.ppq;
            started = false;
        }
        else
        {
            beatPosition += 0.5 * d; // drift: half the error per block
        }
    }
    else
    {
        if (synced)
            beatPosition = info.ppq;
        live.syncCorrection = 0.0;
    }

    holding = synced && !info.playing;
    transport = info;
    wasPlaying = synced && info.playing;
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

    settings = params;
    updateLatencyMirrors();

    // Block preamble: everything that stays fixed for the block.
    const bool hostTempoUsed = settings.hostSync && transport.valid && transport.bpm > 1.0;
    const double tempo =
        hostTempoUsed ? transport.bpm : settingOr(settings.freeBpm, 20.0, 300.0, 120.0);
    const double blockCycleBeats = cycleBeats();
    const double beatsPerSample = tempo / (60.0 * sampleRate);
    const double samplesPerBeat = 60.0 / tempo * sampleRate;
    const double cycleSamples = blockCycleBeats * samplesPerBeat;
    const double phasePerSample = beatsPerSample / blockCycleBeats;
    const double highestRate = std::max(1.02, settingOr(settings.maxSpeedRatio, 0.0, 1.0e6, 4.0));

    const double rushSamples = std::max(8.0, rushRoomSamplesFor(settings.rushRoomMs, sampleRate));
    if (!rushStarted)
    {
        smoothedRush = rushSamples;
        rushStarted = true;
    }
    const double rushWindowBase = std::max(0.0, rushSamples - 8.0);
    const double windowFraction = settingOr(settings.windowFraction, 0.05, 1.0, 1.0);
    const double rushWindow = rushWindowBase * windowFraction;
    const double dragWindow = dragLimit * windowFraction;

    const double targetAmount = settingOr(settings.amount, 0.0, 1.0, 0.0);
    if (!amountStarted)
    {
        smoothedAmount = targetAmount;
        amountStarted = true;
    }
    const double amountCoefficient = onePole(0.02, sampleRate);
    const double glideCoefficient = onePole(0.05, sampleRate);

    updateShapeCache();
    const auto latency = latencySamplesFor(settings.rushRoomMs, settings.pitchFollow, sampleRate,
                                           stretcher.getLatencySamples());
    const double latencyBeats = static_cast<double>(latency) / samplesPerBeat;
    const double latencyPhaseBeats = std::fmod(latencyBeats, blockCycleBeats);

    const double slowLimit = settingOr(settings.slowLimitBpm, 1.0, 1000.0, 90.0);
    const double fastLimit = settingOr(settings.fastLimitBpm, 1.0, 1000.0, 150.0);
    const double slowRatio = slowLimit / std::max(1.0, tempo);
    const double fastRatio = fastLimit / std::max(1.0, tempo);

    blockLimits = {rushWindow,
                   dragWindow,
                   0.998,
                   highestRate - 1.0,
                   settingOr(settings.recovery, 0.5, 0.99, 0.9),
                   highestRate};
    tableCycleSamples = cycleSamples;
    tableSampleRate = sampleRate;
    tableWindowFraction = windowFraction;

    const int grid = gridStepCount();
    const double slewSamples = settingOr(settings.slewMs, 0.0, 250.0, 0.0) * 0.001 * sampleRate;
    slewLimit = std::min(0.5 * slewSamples / std::max(1.0, cycleSamples), 0.5 / std::max(2, grid));
    slewFraction = std::min(slewLimit, 0.5 * mapSegments.shortestRun / std::max(1, mapStepCount));

    stretcher.setPitchFollow(settingOr(settings.pitchFollow, 0.0, 1.0, 1.0));
    const bool stretchActive = stretcher.isActive();
    // While the grain renderer plays, the read and dry positions trail by its grain and search
    // as well: its heads and its alignment look up to that far past the read position, and the
    // latency reports that delay, so the host lines the output up with the beat again.
    const std::int64_t stretchDelay = stretchActive ? stretcher.getLatencySamples() : 0;

    const bool bypass = settings.bypass;
    const double wetGain = bypass ? 0.0 : settingOr(settings.mix, 0.0, 1.0, 1.0);
    const double dryGain = 1.0 - wetGain;
    const bool motionHeld = bypass || holding;

    // What the live record shows of the block's last sample.
    double rate = 1.0;
    double targetRate = 1.0;
    double bounded = lastBoundedOffset;
    double phase = 0.0;
    double readPosition = 0.0;
    bool limiterEngaged = false;
    bool rateClamped = false;
    bool readClamped = false;

    float wetFrame[maxChannels] = {};
    CyclePosition cyclePosition(blockCycleBeats);
    const ExactDivisor cycleDivisor(blockCycleBeats);
    IntegralCursor targetCursor;
    IndexFloor cycleFloor;
    const std::int64_t readyFrom = static_cast<std::int64_t>(rushSamples) + 4;
    // The dry delay in whole samples, rounded only when the smoothed rush room moves.
    double roundedRushOf = std::numeric_limits<double>::quiet_NaN();
    std::int64_t roundedRush = 0;
    double rateLimitsDrag = -1.0;
    RateLimits rl;
    bool rateLimitsStale = true; // the amount or the map moved since rl was worked out
    // A change of the settings that shape the map rebuilds it once, at the block's first sample.
    bool settingsChanged = hashValid && blockHash != lastHash;
    const CatchUpLimits limits = blockLimits;

    // The engine's channels beyond the caller's hear silence: cleared for the whole block.
    for (int c = n; c < channelCount; ++c)
    {
        float* ringChannel = ringChannels[static_cast<std::size_t>(c)];
        for (std::int64_t w = writeIndex; w < writeIndex + numSamples; ++w)
            ringChannel[w & ringMask] = 0.0f;
    }

    // The read head, the clocks and the cycle statistics run in locals for the block and are
    // written back after it. The calls inside the loops (map builds, the grain renderer) cannot
    // reach locals, so the compiler keeps them in registers instead of storing and reloading
    // them around every call and every sample.
    std::int64_t w = writeIndex;
    // The write index as a double, counted alongside: exact, as the index stays far below 2^53.
    double wd = static_cast<double>(w);
    const auto stretchDelaySamples = static_cast<double>(stretchDelay);
    const auto readableSpan = static_cast<double>(ringLength - 64);
    double beat = beatPosition;
    double playedPhase = playedBeatPhase;
    double previousPhaseBeats = lastPhaseBeats;
    const bool chainRestarts = !started; // only ever at the block's first sample
    bool chainStarted = started;
    double running = runningOffset;
    double lastBounded = lastBoundedOffset;
    double lastTarget = lastTargetOffset;
    double peak = excursionPeak;
    double target = targetOffset;
    double rush = smoothedRush;
    double largestOffset = maxOffsetThisCycle;
    double rushHeld = rushTally;
    double dragHeld = dragTally;
    std::int64_t countedThisCycle = cycleSampleCount;

    // The samples go through three passes, a chunk at a time. The motion pass works out what
    // the motion asks of each sample (phase, map, target offset, excursion limit, catch-up
    // bounds); none of that depends on where the head is. The head pass moves the head: the
    // offset chain, the played rate and the read position. The audio pass writes the input into
    // the ring, reads it back and mixes. Every value is computed by the same operations in the
    // same order as in one pass. Split, the long chains of dependent arithmetic no longer sit one
    // behind the other in every sample, so the processor overlaps them across samples, and each
    // pass keeps its own few values in registers.
    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += planChunk)
    {
        const int chunkEnd = std::min(numSamples, chunkStart + planChunk);

        // The motion pass.
        for (int i = chunkStart; i < chunkEnd; ++i)
        {
            SamplePlan& plan = plans[static_cast<std::size_t>(i - chunkStart)];

            // The amount glides toward its target; once there it is set exactly, as the glide would
            // otherwise never arrive.
            if (smoothedAmount != targetAmount)
            {
                smoothedAmount += (targetAmount - smoothedAmount) * amountCoefficient;
                if (std::abs(targetAmount - smoothedAmount) <= 1e-9)
                    smoothedAmount = targetAmount;
                rateLimitsStale = true;
            }

            // Where in the cycle the listener is: the beat less the latency.
            const double b = beat - latencyBeats;
            const double phaseBeats = cyclePosition(b);
            plan.wrapped = phaseBeats < previousPhaseBeats;
            previousPhaseBeats = phaseBeats;
            plan.phaseBeats = phaseBeats;
            const std::int64_t cycleIndex = cycleFloor(cycleDivisor.divide(b));

            // The map is rebuilt on a new cycle or changed settings; then the shown motion glides
            // toward it.
            if (cycleIndex != mapCycleIndex || settingsChanged)
            {
                lastHash = blockHash;
                hashValid = true;
                settingsChanged = false;
                buildMap(cycleIndex, slowRatio, fastRatio);
                targetCursor.mapChanged();
                rateLimitsStale = true;
            }
            if (gliding)
            {
                smoothMotion(glideCoefficient);
                if (glideDistance < 1e-12)
                {
                    smoothMotion(1.0);
                    gliding = false;
                }
                targetCursor.mapChanged();
                rateLimitsStale = true;
            }

            // Once per cycle: the cycle's mean rate, which scales the displayed motion tempo.
            if (cycleIndex != normaliserCycleIndex)
            {
                normaliserCycleIndex = cycleIndex;
                double sum = 0.0;
                for (int m = 0; m < 256; ++m)
                    sum += rateForMotion(
                        normalisedMotionAt((m + 0.5) / 256.0, slowRatio, fastRatio), tempo);
                const double mean = std::clamp(sum / 256.0, 0.25, 4.0);
                normaliser = std::clamp(mean * (1.0 + 0.5 * target / std::max(1.0, cycleSamples)),
                                        0.25, 4.0);
            }

            // The phase and the samples left in the cycle. (The displayed motion and rate are
            // worked out for the block's last sample only, after the loop: nothing else reads
            // them.)
            phase = cycleDivisor.divide(phaseBeats);
            plan.samplesLeft = std::max(0.0, (blockCycleBeats - phaseBeats) * samplesPerBeat);

            // The target offset: where the motion wants the next sample to be.
            double next = phase + phasePerSample;
            if (next >= 1.0)
                next -= 1.0;
            target = -targetOffsetAt(next, targetCursor) * cycleSamples;
            plan.offsetUsed = motionHeld ? 0.0 : target;

            // The limits that do not depend on the head: the excursion against the rush and drag
            // windows (its peak restarting with each cycle), the catch-up bounds that bring the
            // head back by the cycle's end, and the rate-change limits.
            if (plan.wrapped || (chainRestarts && i == 0))
                peak = 0.0;
            plan.excursion = limitExcursion(peak, plan.offsetUsed, rushWindow, dragWindow);
            plan.bounds = catchUpBounds(limits, plan.samplesLeft);
            // The rate limits change only with the map's deepest DRAG and the amount.
            if (rateLimitsStale)
            {
                rateLimitsStale = false;
                const double deepestDrag = std::max(0.0, -lowestMapValue * smoothedAmount);
                if (deepestDrag != rateLimitsDrag)
                {
                    rateLimitsDrag = deepestDrag;
                    rl = rateChangeLimits(limits, deepestDrag);
                }
            }
            plan.rates = rl;
            target = clampToBounds(target, plan.bounds);

            // The beat clock stands still while holding.
            if (!holding)
                beat += beatsPerSample;
        }

        // The head pass.
        const std::int64_t chunkFirstIndex = w;
        for (int i = chunkStart; i < chunkEnd; ++i, ++w, wd += 1.0)
        {
            SamplePlan& plan = plans[static_cast<std::size_t>(i - chunkStart)];

            // The offset chain starts inside the bounds, then follows the target within the rate
            // limits and the bounds.
            const double limited = plan.excursion.value;
            if (!chainStarted)
            {
                chainStarted = true;
                running = clampToBounds(limited, plan.bounds);
                lastBounded = running;
                lastTarget = plan.offsetUsed;
            }
            const CatchUpResult caught =
                applyCatchUp(limited, lastBounded, plan.rates, plan.bounds);
            bounded = caught.bounded;
            lastBounded = bounded;

            // Whether a limit held the offset back this sample, tallied per side for the cycle.
            limiterEngaged = !(bounded == caught.rateLimited && caught.rateLimited == limited);
            ++countedThisCycle;
            tallyHeldBack(rushHeld, dragHeld, plan.excursion, plan.offsetUsed, bounded);

            // The played rate, from how far the bounded offset moved; a non-finite step resets the
            // chain to the beat.
            const double u = 1.0 - (bounded - running);
            rate = std::clamp(u, 0.0, highestRate);
            rateClamped = rate != u;
            targetRate = 1.0 - (plan.offsetUsed - lastTarget);
            lastTarget = plan.offsetUsed;
            running += 1.0 - rate;
            if (!std::isfinite(running) || !std::isfinite(rate))
            {
                running = 0.0;
                lastTarget = 0.0;
                rate = 1.0;
            }
            running = std::clamp(running, -rushWindowBase, dragLimit);

            // At a cycle's end: its largest offset and its shares held back by each side's limit.
            if (plan.wrapped)
            {
                maxOffsetLastCycle = largestOffset;
                ++cyclesCounted;
                largestOffset = 0.0;
                const auto counted =
                    static_cast<double>(std::max<std::int64_t>(1, countedThisCycle));
                live.rushLimitedShare = rushHeld / counted;
                live.dragLimitedShare = dragHeld / counted;
                rushHeld = 0.0;
                dragHeld = 0.0;
                countedThisCycle = 0;
            }
            largestOffset = std::max(largestOffset, std::abs(running));

            // The read position (behind the write position by the rush room, the offset and the
            // renderer's delay, held inside the ring) and the dry index. The rush room glides to a
            // new value; once there it is set exactly.
            if (rush != rushSamples)
            {
                rush += (rushSamples - rush) * glideCoefficient;
                if (std::abs(rushSamples - rush) <= 0.001)
                    rush = rushSamples;
            }
            readPosition = wd - rush - running - stretchDelaySamples;
            // w - ringLength + 64 and w - 2, exact in double arithmetic as in integers.
            const double oldestRead = wd - readableSpan;
            const double newestRead = wd - 2.0;
            readClamped = !(readPosition >= oldestRead && readPosition <= newestRead);
            if (readClamped)
                readPosition = readPosition > newestRead ? newestRead : oldestRead;
            if (rush != roundedRushOf)
            {
                roundedRushOf = rush;
                roundedRush = std::llround(rush);
            }
            plan.readPosition = readPosition;
            plan.rate = rate;
            plan.dryIndex = w - roundedRush - stretchDelay;
        }

        // The audio pass. Each sample is written into the ring before it is read back, as the
        // newest sample may be among the taps.
        std::int64_t audioIndex = chunkFirstIndex;
        for (int i = chunkStart; i < chunkEnd; ++i, ++audioIndex)
        {
            const SamplePlan& plan = plans[static_cast<std::size_t>(i - chunkStart)];

            // The input goes into the ring; its peak feeds the cycle meter.
            const std::int64_t slot = audioIndex & ringMask;
            float inputPeak = 0.0f;
            for (int c = 0; c < n; ++c)
            {
                const float x = channels[c][i];
                ringChannels[static_cast<std::size_t>(c)][slot] = x;
                // Written so that a NaN leaves the peak as it was.
                if (std::abs(x) > inputPeak)
                    inputPeak = std::abs(x);
            }

            // The wet frame from the active renderer, mixed with the dry signal.
            const FrameMix mix{dryGain, wetGain, plan.dryIndex, readyFrom <= audioIndex};
            if (stretchActive)
            {
                stretcher.process(ringChannels.data(), ringMask, audioIndex, plan.readPosition,
                                  plan.rate, plan.samplesLeft < stretcher.grainLength(), wetFrame,
                                  n);
                for (int c = 0; c < n; ++c)
                    channels[c][i] =
                        mix.of(ringChannels[static_cast<std::size_t>(c)], ringMask, wetFrame[c]);
            }
            else
            {
                renderCubicFrame(ringChannels, ringMask, plan.readPosition, mix, channels, i, n);
            }
            // The cycle meter and the played beat phase stand still while holding.
            if (!holding)
            {
                if (std::isfinite(inputPeak))
                {
                    // The beat position in the cycle, without the latency compensation of the
                    // phase.
                    double meterBeats = plan.phaseBeats + latencyPhaseBeats;
                    if (meterBeats >= blockCycleBeats)
                        meterBeats -= blockCycleBeats;
                    const int bin = std::clamp(
                        static_cast<int>(cycleDivisor.divide(meterBeats) * cycleMeterBinCount), 0,
                        cycleMeterBinCount - 1);
                    if (bin != lastMeterBin)
                    {
                        liveMeter.peaks[bin] = 0.0f;
                        lastMeterBin = bin;
                    }
                    liveMeter.peaks[bin] = std::max(liveMeter.peaks[bin], inputPeak);
                    liveMeter.valid = true;
                }
                playedPhase += plan.rate * beatsPerSample;
                if (playedPhase >= 2.0 || playedPhase < 0.0)
                    playedPhase -= 2.0 * std::floor(playedPhase / 2.0);
            }
        }
    }
    const SamplePlan& lastPlan = plans[static_cast<std::size_t>((numSamples - 1) % planChunk)];
    const double offsetUsed = lastPlan.offsetUsed;
    const double catchUpUpper = lastPlan.bounds.upper;
    const double samplesLeft = lastPlan.samplesLeft;
    const bool wrapped = lastPlan.wrapped;

    writeIndex = w;
    sampleCounter += numSamples;
    beatPosition = beat;
    playedBeatPhase = playedPhase;
    lastPhaseBeats = previousPhaseBeats;
    started = chainStarted;
    runningOffset = running;
    lastBoundedOffset = lastBounded;
    lastTargetOffset = lastTarget;
    excursionPeak = peak;
    targetOffset = target;
    smoothedRush = rush;
    maxOffsetThisCycle = largestOffset;
    rushTally = rushHeld;
    dragTally = dragHeld;
    cycleSampleCount = countedThisCycle;

    // The live record of the block's last sample, for the snapshots.
    const double motion = normalisedMotionAt(phase, slowRatio, fastRatio);
    const double displayRate = motionHeld ? 1.0 : rateForMotion(motion, tempo) / normaliser;
    live.playedRate = rate;
    live.targetRate = targetRate;
    live.rateError = rate - targetRate;
    live.offsetSamples = runningOffset;
    live.offsetMs = runningOffset * 1000.0 / sampleRate;
    live.boundedOffset = bounded;
    live.targetOffset = offsetUsed;
    live.catchUpUpper = catchUpUpper;
    live.cyclePhase = phase;
    live.samplesLeft = samplesLeft;
    live.cycleSamples = cycleSamples;
    live.referenceBpm = tempo;
    live.cycleWrapped = wrapped;
    live.cycleCounter = cyclesCounted;
    live.maxOffsetThisCycle = maxOffsetThisCycle;
    live.maxOffsetLastCycle = maxOffsetLastCycle;
    live.offsetRange = std::max(rushWindow, dragWindow);
    live.limiterEngaged = limiterEngaged;
    live.rateClamped = rateClamped;
    live.hostTempoUsed = hostTempoUsed;
    live.hostPlaying = transport.valid && transport.playing;
    live.holding = holding;
    live.readPosition = readPosition;
    live.readClamped = readClamped;
    live.rushRoomSamples = smoothedRush;
    live.reserved = 0.0;
    live.playedBeatPhase = playedBeatPhase;
    live.motion = motion;
    live.motionBpm = tempo * displayRate;
    live.tempoBpm = tempo;
    live.hostBpm = transport.valid && transport.bpm > 1.0 ? transport.bpm : 0.0;
    live.slowLimitBpm = slowLimit;
    live.fastLimitBpm = fastLimit;
    live.normaliser = normaliser;
    live.pitchFollow = stretcher.getPitchFollow();
    live.stretchActive = stretchActive;
    live.limitsValid = limitsAreValid(slowRatio, fastRatio);
    live.stepCount = blockStepCount;
    live.numerator = timeSignaturePart(transport.numerator);
    live.denominator = timeSignaturePart(transport.denominator);

    // The map's figures as the block leaves it, so that a block that built a new map (the first
    // after a reset, even of one sample) already reports that map's needs.
    if (mapStatisticsStale)
        refreshMapStatistics();
    live.slowestRate = 1.0 + lowestMapValue * smoothedAmount;
    live.fastestRate = 1.0 + highestMapValue * smoothedAmount;
    live.stepVariation = meanStepChange * smoothedAmount;
    live.peakAheadSamples = peakAhead * smoothedAmount * cycleSamples;
    live.peakBehindSamples = peakBehind * smoothedAmount * cycleSamples;
    live.neededRushSamples = targetPeakAhead * targetAmount * cycleSamples;
    live.shortestRunMs = stepBeats() * samplesPerBeat * 1000.0 / sampleRate;
    live.slewFraction = slewFraction;
    live.shortestStepMs =
        std::min(1.0 / std::max(2, grid),
                 static_cast<double>(mapSegments.shortestRun) / std::max(1, mapStepCount)) *
        cycleSamples * 1000.0 / std::max(1.0, sampleRate);

    publishSnapshots();
}
