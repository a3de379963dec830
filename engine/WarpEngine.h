#pragma once

#include "engine/CatchUpLimits.h"
#include "engine/CycleSimulation.h"
#include "engine/EngineSnapshots.h"
#include "engine/GrainStretcher.h"
#include "engine/MotionModel.h"
#include "engine/MotionParams.h"
#include "engine/OffsetLimits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The time-warp engine: writes every input sample into a ring, reads it back with a head whose
// offset from the beat follows the motion map of the current cycle, and mixes that with the dry
// signal. The map is balanced per cycle, so the head lands back on the beat at each cycle's end;
// how far it may run ahead (the rush room, paid for as latency) or fall behind is bounded.
//
// Threads: prepare and reset run while no block renders. syncTransport, process and the motion-map
// operations run on the audio thread. getLatencySamples, requestResync and the readers below run on
// any thread. The cycle-simulation queries run on the message thread only.
//
// Offsets are in samples: positive is behind the beat-locked read position (DRAG), negative ahead
// of it (RUSH). The beat-locked position of write index w is w minus the rush room.
class WarpEngine
{
public:
    // The per-sample frame holds this many channels; prepare holds the channel count to it.
    static constexpr int maxChannels = GrainStretcher::maxChannels;

    // Publishes the three records once, so that readers find defaults before any audio runs.
    // Allocates the simulation scratch arrays; no ring yet (process does nothing until prepare).
    WarpEngine();
    ~WarpEngine();
    WarpEngine(const WarpEngine&) = delete;
    WarpEngine& operator=(const WarpEngine&) = delete;

    // [not while rendering] Installs `params` as the settings, sizes the ring (30 s) and the
    // STRETCH renderer, then resets. A sample rate that is not a positive finite number reads as
    // 44100 Hz; channels are held to 1..maxChannels. maxBlockSize is not needed: every block size
    // renders the same way.
    void prepare(double sampleRate, int channels, int maxBlockSize = 0);

    // [not while rendering] Clears all running state; keeps the settings, the transport copy, the
    // current map's step count and segments, and the simulation cache. Does not publish.
    void reset() noexcept;

    // [any thread] The rush room plus, while the STRETCH renderer plays, its grain and search
    // lengths; at least 8 samples. Reads the values the audio thread mirrored at its last block
    // start (or prepare), so it never races with a settings copy.
    std::int64_t getLatencySamples() const noexcept;

    // [any thread] The next block snaps the beat clock to the host position.
    void requestResync() noexcept;

    // [audio thread, once per block, before process] Aligns the beat clock with the host. Reads
    // `params.hostSync`, the block's setting.
    void syncTransport(const TransportInfo& transportInfo) noexcept;

    // [audio thread] Renders in place over min(numChannels, prepared channels) channels, then
    // publishes the three records. Copies `params` into the engine's own settings first. Does
    // nothing before prepare or without a channel or sample.
    void process(float* const* channels, int numChannels, int numSamples) noexcept;

    // Beat arithmetic of the settings and transport copies in use.
    double beatsPerBar() const noexcept;
    double cycleBeats() const noexcept;
    double stepBeats() const noexcept;

    // Motion map. Each takes its inputs from the engine's settings copy and map.
    std::uint64_t motionHash() const noexcept;
    int gridStepCount() const noexcept;
    int stepCount() const noexcept;
    void buildDrawnMotion(std::int64_t cycleIndex, int steps, double slowRatio, double fastRatio,
                          const MotionDrawing& drawing, double jump) noexcept;
    void buildProceduralMotion(std::int64_t cycleIndex, int steps, double slowRatio,
                               double fastRatio, double depth, double shape, double bias) noexcept;
    void clearMotion(std::int64_t cycleIndex, int steps) noexcept;
    void smoothMotion(double coefficient) noexcept;
    double motionAt(double phase) const noexcept;
    double scaledMotionAt(double phase) const noexcept;
    double targetOffsetAt(double phase) const noexcept
    {
        IntegralCursor cursor;
        return targetOffsetAt(phase, cursor);
    }
    double normalisedMotionAt(double phase, double slowRatio, double fastRatio) const noexcept;
    double rateForMotion(double normalised, double tempo) const noexcept;

    // Ring reads: 4-point cubic (VARISPEED) and one sample, 0 for a negative index.
    float readCubic(int channel, double position) const noexcept;
    float readSample(int channel, std::int64_t index) const noexcept;

    // [audio thread] End of every block: analysis, cycle meter, warp table, in that order.
    void publishSnapshots() noexcept;

    const WarpTableSlot& warpTableSlot() const noexcept { return tableSlot; }

    // State for tests, benchmarks and the canvas.
    double getSampleRate() const noexcept { return sampleRate; }
    int getChannelCount() const noexcept { return channelCount; }
    std::int64_t getRingLength() const noexcept { return ringLength; }
    std::size_t getRingBytes() const noexcept { return ring.size() * sizeof(float); }
    int getMapStepCount() const noexcept { return mapStepCount; }
    bool isGliding() const noexcept { return gliding; }

    // [message thread] The last getCycleSimulation run, for the canvas: whether one exists, the
    // step count of the table it simulated, its per-step records (768) and its envelope (2048
    // points of played rate over the cycle), and how many simulations the cache has run.
    bool hasCycleSimulation() const noexcept { return simulationValid; }
    int getSimulatedStepCount() const noexcept { return simulatedSteps; }
    const StepSimulation* getSimulatedSteps() const noexcept { return simulationSteps.get(); }
    const double* getSimulatedEnvelope() const noexcept { return simulationEnvelope.get(); }
    std::int64_t getSimulationRuns() const noexcept { return simulationRuns; }

    // The block's settings: the caller copies a whole block in before process.
    MotionParams params;

    // Set by requestResync (the RE-SYNC button) on any thread; the audio thread exchanges it with
    // false at its next block.
    std::atomic<bool> resyncRequested{false};

    // [not while preparing] The latency, in samples, that getLatencySamples will report once a
    // block with these settings has been processed at the prepared sample rate. An offline run
    // asks it before its block (getLatencySamples still reads the block before).
    std::int64_t getLatencySamplesFor(const MotionParams& block) const noexcept;

private:
    friend AnalysisSnapshot readAnalysisSnapshot(const WarpEngine&) noexcept;
    friend bool readAnalysisSnapshot(const WarpEngine&, AnalysisSnapshot&) noexcept;
    friend int readCycleMeter(const WarpEngine&, float*) noexcept;
    friend CycleSimulation getCycleSimulation(WarpEngine&) noexcept;

    static constexpr std::int64_t noCycle = INT64_MIN;

    void updateLatencyMirrors() noexcept;
    void recomputeMapDerived() noexcept;
    void glideStep(double coefficient) noexcept;
    void refreshMapStatistics() noexcept;
    void buildMap(std::int64_t cycleIndex, double slowRatio, double fastRatio) noexcept;
    void updateShapeCache() noexcept;

    // targetOffsetAt through a cursor kept from lookup to lookup: the render loop asks every
    // sample, with a phase that moves on by a sliver of a step.
    double targetOffsetAt(double phase, IntegralCursor& cursor) const noexcept
    {
        return cursor.at(map, mapSums, mapStepCount, smoothedAmount, slewFraction, phase,
                         &mapSegments);
    }

    // What the render loop's passes hand on for one sample: the motion pass's decisions for the
    // head pass, the head pass's for the audio pass.
    struct SamplePlan
    {
        double phaseBeats = 0.0; // latency-compensated position in the cycle
        double samplesLeft = 0.0;
        double offsetUsed = 0.0; // the target offset, or 0 while the motion is held
        ExcursionResult excursion;
        OffsetBounds bounds;
        RateLimits rates;
        bool wrapped = false; // the sample starts a new cycle

        double readPosition = 0.0;
        double rate = 1.0;
        std::int64_t dryIndex = 0;
    };

    // Samples per pass: enough for the passes to pay, few enough to stay in the first-level
    // cache. The plans are kept here, not built anew for every block.
    static constexpr int planChunk = 64;
    std::array<SamplePlan, planChunk> plans;

    // Display
    double normaliser = 1.0;

    // Current target offset (of the last sample), clamped to the catch-up bounds.
    double targetOffset = 0.0;

    // Current map: the rate deviation per step at full amount.
    double map[drawingCellCount] = {};
    double mapSums[drawingCellCount + 1] = {};
    int mapStepCount = 8;
    StepSegments mapSegments;

    // The map being built toward.
    double targetMap[drawingCellCount] = {};
    int targetStepCount = 8;
    bool gliding = false;
    std::uint64_t lastHash = 0;
    bool hashValid = false;
    double glideDistance = 0.0;

    // Map statistics.
    double peakAhead = 0.0;       // largest running sum / steps
    double peakBehind = 0.0;      // -smallest running sum / steps
    double targetPeakAhead = 0.0; // the same for the target map
    double lowestMapValue = 0.0;
    double highestMapValue = 0.0;
    double meanStepChange = 0.0;
    // peakAhead, peakBehind, highestMapValue and meanStepChange wait for refreshMapStatistics
    // after a glide step: only the live record at the block end reads them.
    bool mapStatisticsStale = false;
    // The segments are those of the map's values (false after a reset clears the map alone).
    bool segmentsMatchMap = false;

    // The block's motion hash and step count, recomputed only when the settings that shape the
    // map differ bit for bit from those they were computed from: the hash walks 6 kB serially.
    MotionParams shapedSettings;
    bool shapeCacheValid = false;
    std::uint64_t blockHash = 0;
    int blockStepCount = 0;

    std::int64_t mapCycleIndex = noCycle;
    std::int64_t normaliserCycleIndex = noCycle;

    double smoothedAmount = 1.0;
    bool amountStarted = false;

    double slewFraction = 0.0;
    double slewLimit = 0.0;

    MotionParams settings;
    TransportInfo transport;

    double sampleRate = 44100.0;
    int channelCount = 2;

    // One ring per channel in one allocation; ringChannels points at each.
    std::int64_t ringLength = 0;
    std::int64_t ringMask = 0;
    double dragLimit = 0.0;
    std::vector<float> ring;
    std::array<float*, maxChannels> ringChannels{};

    double smoothedRush = 0.0;
    bool rushStarted = false;

    GrainStretcher stretcher;

    // Read head.
    std::int64_t writeIndex = 0;
    double runningOffset = 0.0;
    double lastTargetOffset = 0.0;
    double lastBoundedOffset = 0.0;
    double excursionPeak = 0.0;

    // Beat clock, in beats.
    double beatPosition = 0.0;
    double lastPhaseBeats = 0.0;
    bool started = false;
    bool wasPlaying = false;
    bool holding = false;

    // Statistics.
    std::int64_t sampleCounter = 0;
    double maxOffsetThisCycle = 0.0;
    double maxOffsetLastCycle = 0.0;
    double rushTally = 0.0;
    double dragTally = 0.0;
    std::int64_t cycleSampleCount = 0;
    std::int64_t cyclesCounted = 0;
    double playedBeatPhase = 0.0;

    // Live records, published at the end of every block.
    AnalysisSnapshot live;
    CatchUpLimits blockLimits;
    double tableCycleSamples = 0.0;
    double tableSampleRate = 0.0;
    double tableWindowFraction = 1.0;
    CycleMeterSnapshot liveMeter;
    int lastMeterBin = -1;
    WarpTableSnapshot tableScratch; // built here, then copied into its slot
    int lastTableSteps = 0;
    bool tableStale = true;   // the map changed since tableScratch was built
    double tableAmount = 0.0; // the smoothed amount tableScratch was built with

    // What getLatencySamples reads from other threads.
    std::atomic<float> rushRoomMsMirror{120.0f};
    std::atomic<float> pitchFollowMirror{1.0f};
    std::atomic<double> sampleRateMirror{44100.0};
    std::atomic<int> stretchLengthMirror{0};

    // Cycle-simulation cache (message thread only).
    WarpTableSnapshot cachedTable;
    CycleSimulation cachedSimulation;
    bool simulationValid = false;
    int simulatedSteps = 0;
    std::int64_t simulationRuns = 0;
    std::unique_ptr<StepSimulation[]> simulationSteps;
    std::unique_ptr<double[]> simulationEnvelope;

    AnalysisSlot analysisSlot;
    CycleMeterSlot meterSlot;
    WarpTableSlot tableSlot;
};

// [any thread] Readers of the engine's published records. Each copies without locks and retries
// while the audio thread writes; after its tries it gives its failure result.

// The published analysis, or the defaults.
AnalysisSnapshot readAnalysisSnapshot(const WarpEngine& engine) noexcept;
// Fills `out` and returns true, or fills it with the defaults and returns false.
bool readAnalysisSnapshot(const WarpEngine& engine, AnalysisSnapshot& out) noexcept;
// 512 with the peaks copied when a consistent copy is valid, else 0 with `peaksOut` untouched.
int readCycleMeter(const WarpEngine& engine, float* peaksOut) noexcept;
// min(count, steps) rates and offsets into the outputs that are not null; 0 when unreadable.
int copyWarpSteps(const WarpEngine& engine, double* rateOut, double* offsetOut, int count) noexcept;
// True with `out` filled, false with it untouched.
bool readWarpTable(const WarpEngine& engine, WarpTableSnapshot& out) noexcept;

// [message thread] The shares of the published table's cycle in which the offset is held back,
// simulated once per distinct table; the engine keeps the per-step records and the envelope of the
// run. Returns the cached result when the table cannot be read.
CycleSimulation getCycleSimulation(WarpEngine& engine) noexcept;

// [message thread] Simulates the published table as it would play with another rush room, into
// the caller's outputs (either may be null). Returns the table's step count, or 0 without writing
// when the table cannot be read, is empty, or has more steps than perStepCapacity.
int simulateCycleForRushRoom(const WarpEngine& engine, double rushRoomMs, StepSimulation* perStep,
                             int perStepCapacity, double* envelope, int envelopeBins) noexcept;
// [any thread] The same for a table already read: pure, so a caller that keeps its own copy of
// the table (the canvas's preview cache) simulates exactly what the query above would.
int simulateTableForRushRoom(const WarpTableSnapshot& table, double rushRoomMs,
                             StepSimulation* perStep, int perStepCapacity, double* envelope,
                             int envelopeBins) noexcept;

// [any thread] Whether two tables give the same simulation: the same step count, slew, cycle
// length and limits, and the same rates to the last bit. The engine's cache compares by it.
bool sameSimulationInput(const WarpTableSnapshot& a, const WarpTableSnapshot& b) noexcept;
