#include "engine/WarpEngine.h"

#include "engine/EngineSettings.h"
#include "engine/Lanes.h"
#include "engine/OffsetLimits.h"
#include "engine/RingRead.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The ring holds 30 s; prepare refuses rates that would make it absurdly large.
constexpr double ringSeconds = 30.0;
constexpr double highestSampleRate = 768000.0;
constexpr double fallbackSampleRate = 44100.0;

// Puts a record back to its initial values (its member initialisers, zeros elsewhere) where it
// stands, as record = {} would without building a copy aside first: the motion's is 18 kB.
template <typename Record> void startAfresh(Record& record) noexcept
{
    std::destroy_at(&record);
    std::construct_at(&record);
}

bool sameLimits(const CatchUpLimits& a, const CatchUpLimits& b) noexcept
{
    return a.rushWindow == b.rushWindow && a.dragWindow == b.dragWindow &&
           a.maxSlowdown == b.maxSlowdown && a.maxSpeedup == b.maxSpeedup &&
           a.recovery == b.recovery && a.highestRate == b.highestRate;
}

// Equal to the last bit, so that a table is reused only when it would come out the same (0.0 and
// -0.0 differ here, and a NaN is never the same).
bool sameBits(double a, double b) noexcept
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) && a == a;
}

bool sameLimitBits(const CatchUpLimits& a, const CatchUpLimits& b) noexcept
{
    return sameBits(a.rushWindow, b.rushWindow) && sameBits(a.dragWindow, b.dragWindow) &&
           sameBits(a.maxSlowdown, b.maxSlowdown) && sameBits(a.maxSpeedup, b.maxSpeedup) &&
           sameBits(a.recovery, b.recovery) && sameBits(a.highestRate, b.highestRate);
}

} // namespace

bool sameSimulationInput(const WarpTableSnapshot& a, const WarpTableSnapshot& b) noexcept
{
    if (a.steps != b.steps || a.slewFraction != b.slewFraction ||
        a.cycleSamples != b.cycleSamples || !sameLimits(a.limits, b.limits))
        return false;
    const int n = std::clamp(a.steps, 0, drawingCellCount);
    return std::equal(a.rate, a.rate + n, b.rate);
}

WarpEngine::WarpEngine()
    : simulationSteps(std::make_unique<StepSimulation[]>(drawingCellCount)),
      simulationEnvelope(std::make_unique<double[]>(maxEnvelopeBins))
{
    std::fill_n(simulationEnvelope.get(), maxEnvelopeBins, 1.0);
    updateLatencyMirrors();
    // Defaults for readers that come before any audio: the empty table carries the initial
    // catch-up limits and a sample rate of 0.
    analysisSlot.publish(live);
    meterSlot.publish(liveMeter);
    tableSlot.publish(tableScratch);
}

WarpEngine::~WarpEngine() = default;

void WarpEngine::prepare(double newSampleRate, int channels, int /*maxBlockSize*/)
{
    // Cleared in the layout it was written in: a new rate or channel count may keep the same
    // allocation and lay the channels out over it anew.
    clearWrittenRing();

    sampleRate = newSampleRate > 0.0 && std::isfinite(newSampleRate)
                     ? std::min(newSampleRate, highestSampleRate)
                     : fallbackSampleRate;
    channelCount = std::clamp(channels, 1, maxChannels);

    ringLength = nextPowerOfTwo(std::llround(ringSeconds * sampleRate));
    ringMask = ringLength - 1;
    // Leaves room behind the head for the largest rush room (3 s) and a 64-sample guard.
    dragLimit = 0.95 * (static_cast<double>(ringLength) - 3.0 * sampleRate - 64.0);

    const auto total =
        static_cast<std::size_t>(channelCount) * static_cast<std::size_t>(ringLength);
    if (ring.size() != total)
    {
        std::vector<float>().swap(ring); // free the old rings before taking the new ones
        ring.resize(total);
    }
    ringChannels.fill(nullptr);
    for (int c = 0; c < channelCount; ++c)
        ringChannels[static_cast<std::size_t>(c)] =
            ring.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(ringLength);

    stretcher.prepare(sampleRate, channelCount);
    useWideLanes(wideLanesAllowed);
    updateLatencyMirrors();
    reset();
}

void WarpEngine::clearWrittenRing() noexcept
{
    // Every write since the last clear went to the slots of write indices 0 .. writeIndex - 1 in
    // every channel (the caller's channels and the silenced ones alike), so only those slots can
    // hold anything but zero: a preview that plays a second does not pay for 30.
    const auto written =
        static_cast<std::size_t>(std::clamp<std::int64_t>(headCarry.writeIndex, 0, ringLength));
    for (int c = 0; c < channelCount; ++c)
        if (float* channel = ringChannels[static_cast<std::size_t>(c)])
            std::fill_n(channel, written, 0.0f);
    headCarry.writeIndex = 0;
}

void WarpEngine::reset() noexcept
{
    clearWrittenRing();
    startAfresh(motionCarry);
    startAfresh(headCarry);
    startAfresh(audioCarry);
    startAfresh(motion);
    startAfresh(live);
    startAfresh(liveMeter);
    stretcher.reset();
    resyncRequested.store(false);
}

void WarpEngine::useWideLanes(bool use) noexcept
{
    wideLanesAllowed = use;
#ifdef QUILL_HAS_WIDE_LANES
    wideLanes = use && lanes::wideLanesAvailable();
#endif
    stretcher.useWideLanes(use);
}

void WarpEngine::updateLatencyMirrors() noexcept
{
    // Relaxed: each value stands on its own, and a query that sees a mix of an old and a new
    // block is corrected at its next tick.
    rushRoomMsMirror.store(settings.rushRoomMs, std::memory_order_relaxed);
    pitchFollowMirror.store(settings.pitchFollow, std::memory_order_relaxed);
    sampleRateMirror.store(sampleRate, std::memory_order_relaxed);
    stretchLengthMirror.store(stretcher.getLatencySamples(), std::memory_order_relaxed);
}

std::int64_t WarpEngine::getLatencySamples() const noexcept
{
    return latencySamplesFor(rushRoomMsMirror.load(std::memory_order_relaxed),
                             pitchFollowMirror.load(std::memory_order_relaxed),
                             sampleRateMirror.load(std::memory_order_relaxed),
                             stretchLengthMirror.load(std::memory_order_relaxed));
}

std::int64_t WarpEngine::getLatencySamplesFor(const MotionParams& block) const noexcept
{
    return latencySamplesFor(block.rushRoomMs, block.pitchFollow,
                             sampleRateMirror.load(std::memory_order_relaxed),
                             stretchLengthMirror.load(std::memory_order_relaxed));
}

void WarpEngine::requestResync() noexcept
{
    resyncRequested.store(true);
}

double WarpEngine::beatsPerBar() const noexcept
{
    // In double: 1 x 4 / 64 is 0.0625 beats, which integer maths would make 0.
    return timeSignaturePart(transport.numerator) * 4.0 / timeSignaturePart(transport.denominator);
}

double WarpEngine::cycleBeats() const noexcept
{
    return beatsPerBar() * cycleBars[std::clamp(settings.cycle, 0, cycleChoiceCount - 1)];
}

double WarpEngine::stepBeats() const noexcept
{
    return cycleBeats() * std::max(1, mapSegments.shortestRun) / std::max(1, mapStepCount);
}

float WarpEngine::readSample(int channel, std::int64_t index) const noexcept
{
    if (channel < 0 || channel >= channelCount || ringLength == 0)
        return 0.0f;
    return ringSample(ringChannels[static_cast<std::size_t>(channel)], ringMask, index);
}

void WarpEngine::publishSnapshots() noexcept
{
    analysisSlot.publish(live);
    meterSlot.publish(liveMeter);

    // The table is 12 kB: building and publishing it costs more than rendering a short block. So
    // it is redone only when the map or anything else it holds has changed; readers find the
    // same table either way.
    const int steps = std::clamp(mapStepCount, 0, drawingCellCount);
    if (!motion.tableStale && steps == tableScratch.steps &&
        sameBits(motion.smoothedAmount, tableAmount) &&
        sameBits(slewFraction, tableScratch.slewFraction) &&
        sameBits(tableCycleSamples, tableScratch.cycleSamples) &&
        sameLimitBits(blockLimits, tableScratch.limits) &&
        sameBits(tableSampleRate, tableScratch.sampleRate) &&
        sameBits(tableWindowFraction, tableScratch.windowFraction))
        return;
    motion.tableStale = false;
    tableAmount = motion.smoothedAmount;
    double running = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        running += motion.map[i];
        tableScratch.rate[i] = motion.map[i] * motion.smoothedAmount;
        tableScratch.offset[i] = -running * motion.smoothedAmount / steps;
    }
    // Entries beyond the step count read 0; only those the last table used need clearing.
    for (int i = steps; i < lastTableSteps; ++i)
    {
        tableScratch.rate[i] = 0.0;
        tableScratch.offset[i] = 0.0;
    }
    lastTableSteps = steps;
    tableScratch.steps = steps;
    tableScratch.slewFraction = slewFraction;
    tableScratch.cycleSamples = tableCycleSamples;
    tableScratch.limits = blockLimits;
    tableScratch.sampleRate = tableSampleRate;
    tableScratch.windowFraction = tableWindowFraction;
    tableSlot.publish(tableScratch);
}

AnalysisSnapshot readAnalysisSnapshot(const WarpEngine& engine) noexcept
{
    return readAnalysisSnapshot(engine.analysisSlot);
}

bool readAnalysisSnapshot(const WarpEngine& engine, AnalysisSnapshot& out) noexcept
{
    return readAnalysisSnapshot(engine.analysisSlot, out);
}

int readCycleMeter(const WarpEngine& engine, float* peaksOut) noexcept
{
    return readCycleMeter(engine.meterSlot, peaksOut);
}

int copyWarpSteps(const WarpEngine& engine, double* rateOut, double* offsetOut, int count) noexcept
{
    return copyWarpSteps(engine.tableSlot, rateOut, offsetOut, count);
}

bool readWarpTable(const WarpEngine& engine, WarpTableSnapshot& out) noexcept
{
    return readWarpTable(engine.tableSlot, out);
}

CycleSimulation getCycleSimulation(WarpEngine& engine) noexcept
{
    WarpTableSnapshot& table = engine.cachedTable;
    // Read into a copy first: a failed read must leave the cached table as it was.
    WarpTableSnapshot fresh;
    if (!readWarpTable(engine, fresh))
        return engine.cachedSimulation;
    if (engine.simulationValid && sameSimulationInput(fresh, table))
        return engine.cachedSimulation;

    table = fresh;
    ++engine.simulationRuns;
    engine.cachedSimulation = simulateCycle(
        table.rate, table.steps, table.slewFraction, table.cycleSamples, table.limits,
        engine.simulationSteps.get(), engine.simulationEnvelope.get(), maxEnvelopeBins);
    engine.simulatedSteps = std::clamp(table.steps, 0, drawingCellCount);
    engine.simulationValid = true;
    return engine.cachedSimulation;
}

int simulateCycleForRushRoom(const WarpEngine& engine, double rushRoomMs, StepSimulation* perStep,
                             int perStepCapacity, double* envelope, int envelopeBins) noexcept
{
    WarpTableSnapshot table;
    if (!readWarpTable(engine, table))
        return 0;
    return simulateTableForRushRoom(table, rushRoomMs, perStep, perStepCapacity, envelope,
                                    envelopeBins);
}

int simulateTableForRushRoom(const WarpTableSnapshot& table, double rushRoomMs,
                             StepSimulation* perStep, int perStepCapacity, double* envelope,
                             int envelopeBins) noexcept
{
    const int steps = std::clamp(table.steps, 0, drawingCellCount);
    if (steps == 0 || perStepCapacity < steps)
        return 0;
    CatchUpLimits limits = table.limits;
    limits.rushWindow = rushWindowSamples(rushRoomMs, table.sampleRate, table.windowFraction);
    simulateCycle(table.rate, steps, table.slewFraction, table.cycleSamples, limits, perStep,
                  envelope, envelopeBins);
    return steps;
}
