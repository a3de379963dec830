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
// Threads: prepare and reset run while no block renders. setBlockSettings, syncTransport and
// process run on the audio thread. getLatencySamples, requestResync and the readers below run on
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

    // [not while rendering] Sizes the ring (30 s) and the STRETCH renderer for the settings set
    // last (setBlockSettings), then resets. A sample rate that is not a positive finite number
    // reads as 44100 Hz; channels are held to 1..maxChannels. maxBlockSize is not needed: every
    // block size renders the same way.
    void prepare(double sampleRate, int channels, int maxBlockSize = 0);

    // [not while rendering] Clears all running state; keeps the settings, the transport copy, the
    // current map's step count and segments, and the simulation cache. Does not publish. The
    // ring reads zero everywhere afterwards; only the part written since the last clear is
    // cleared, so a reset after a short run costs little.
    void reset() noexcept;

    // [not while rendering] Whether the wide lanes (engine/Lanes.h) run where the processor has
    // them: on by default. Both widths give the same bits; tests compare them.
    void useWideLanes(bool use) noexcept;

    // [any thread] The rush room plus, while the STRETCH renderer plays, its grain and search
    // lengths; at least 8 samples. Reads the values the audio thread mirrored at its last block
    // start (or prepare), so it never races with a settings copy.
    std::int64_t getLatencySamples() const noexcept;

    // [any thread] The next block snaps the beat clock to the host position.
    void requestResync() noexcept;
    // [any thread] A resync was requested and no block has taken it yet.
    bool resyncPending() const noexcept { return resyncRequested.load(); }

    // [audio thread, once per block, before syncTransport and process; or before prepare] The
    // block's settings, copied whole. They stay in use until the next call; the latency follows
    // them at the next block start.
    void setBlockSettings(const MotionParams& block) noexcept { settings = block; }
    // The settings in use (those set last).
    const MotionParams& blockSettings() const noexcept { return settings; }

    // [audio thread, once per block, before process] Aligns the beat clock with the host. Reads
    // the block's hostSync setting.
    void syncTransport(const TransportInfo& transportInfo) noexcept;

    // [audio thread] Renders in place over min(numChannels, prepared channels) channels, then
    // publishes the three records. Does nothing before prepare or without a channel or sample.
    void process(float* const* channels, int numChannels, int numSamples) noexcept;

    // The motion map as the settings in use shape it: the hash of what shapes it (not the
    // amount), the map's rate deviation and the target offset (in cycles, from the cycle start)
    // at a phase of the cycle, and the played tempo ratio for a normalised motion.
    std::uint64_t motionHash() const noexcept;
    double motionAt(double phase) const noexcept;
    double targetOffsetAt(double phase) const noexcept
    {
        IntegralCursor cursor;
        return targetOffsetAt(phase, cursor);
    }
    double rateForMotion(double normalised, double tempo) const noexcept;

    // One sample of the ring at an absolute index, 0 for a negative index.
    float readSample(int channel, std::int64_t index) const noexcept;

    // State for tests, benchmarks and the canvas.
    double getSampleRate() const noexcept { return sampleRate; }
    int getChannelCount() const noexcept { return channelCount; }
    std::int64_t getRingLength() const noexcept { return ringLength; }
    std::size_t getRingBytes() const noexcept { return ring.size() * sizeof(float); }
    int getMapStepCount() const noexcept { return mapStepCount; }
    bool isGliding() const noexcept { return motion.gliding; }

    // [message thread] The last getCycleSimulation run, for the canvas: whether one exists, the
    // step count of the table it simulated, its per-step records (768) and its envelope (2048
    // points of played rate over the cycle), and how many simulations the cache has run.
    bool hasCycleSimulation() const noexcept { return simulationValid; }
    int getSimulatedStepCount() const noexcept { return simulatedSteps; }
    const StepSimulation* getSimulatedSteps() const noexcept { return simulationSteps.get(); }
    const double* getSimulatedEnvelope() const noexcept { return simulationEnvelope.get(); }
    std::int64_t getSimulationRuns() const noexcept { return simulationRuns; }

    // [any thread] The latency, in samples, that getLatencySamples will report once a block with
    // these settings has been processed at the prepared sample rate: known before any block, so
    // an offline run and the processor's report ask it (getLatencySamples still reads the block
    // before). Reads the sample rate and the renderer's length from the mirrors, which only a
    // prepare moves; a query that overlaps a prepare may see the rate before it.
    std::int64_t getLatencySamplesFor(const MotionParams& block) const noexcept;

private:
    friend AnalysisSnapshot readAnalysisSnapshot(const WarpEngine&) noexcept;
    friend bool readAnalysisSnapshot(const WarpEngine&, AnalysisSnapshot&) noexcept;
    friend int readCycleMeter(const WarpEngine&, float*) noexcept;
    friend int copyWarpSteps(const WarpEngine&, double*, double*, int) noexcept;
    friend bool readWarpTable(const WarpEngine&, WarpTableSnapshot&) noexcept;
    friend CycleSimulation getCycleSimulation(WarpEngine&) noexcept;

    static constexpr std::int64_t noCycle = INT64_MIN;

    // Beat arithmetic of the settings and transport copies in use.
    double beatsPerBar() const noexcept;
    double cycleBeats() const noexcept;
    double stepBeats() const noexcept;

    // Motion map. Each takes its inputs from the settings in use and the map.
    int gridStepCount() const noexcept;
    int stepCount() const noexcept;
    void buildDrawnMotion(std::int64_t cycleIndex, int steps, double slowRatio, double fastRatio,
                          const MotionDrawing& drawing, double jump) noexcept;
    void buildProceduralMotion(std::int64_t cycleIndex, int steps, double slowRatio,
                               double fastRatio, double depth, double shape, double bias) noexcept;
    void clearMotion(std::int64_t cycleIndex, int steps) noexcept;
    void smoothMotion(double coefficient) noexcept;
    double scaledMotionAt(double phase) const noexcept;
    double normalisedMotionAt(double phase, double slowRatio, double fastRatio) const noexcept;

    // [audio thread] End of every block: analysis, cycle meter, warp table, in that order.
    void publishSnapshots() noexcept;

    void updateLatencyMirrors() noexcept;
    // Zeroes the ring slots written since the last clear and starts writing at index 0 again.
    void clearWrittenRing() noexcept;
    void recomputeMapDerived() noexcept;
    void glideStep(double coefficient) noexcept;
    void refreshMapStatistics() noexcept;
    void buildMap(std::int64_t cycleIndex, double slowRatio, double fastRatio) noexcept;
    void updateShapeCache() noexcept;

    // targetOffsetAt through a cursor kept from lookup to lookup: the render loop asks every
    // sample, with a phase that moves on by a sliver of a step.
    double targetOffsetAt(double phase, IntegralCursor& cursor) const noexcept
    {
        return cursor.at(motion.map, motion.mapSums, mapStepCount, motion.smoothedAmount,
                         slewFraction, phase, &mapSegments);
    }

    // Samples per pass: enough for the passes to pay, few enough to stay in the first-level
    // cache.
    static constexpr int planChunk = 128;

    // What the render loop's passes hand on, one entry per sample of a chunk: the motion pass's
    // decisions for the head pass, the head pass's for the audio pass. Arrays rather than
    // records, so that a pass reads and writes runs of neighbouring values. Kept here, not built
    // anew for every block.
    struct SamplePlans
    {
        double phaseBeats[planChunk];  // latency-compensated position in the cycle
        double samplesLeft[planChunk]; // to the cycle's end
        double offsetUsed[planChunk];  // the target offset, or 0 while the motion is held
        double limited[planChunk];     // the offset after the excursion limit
        double excursionScale[planChunk];
        bool atPeak[planChunk];
        bool scaled[planChunk];
        double lowerBound[planChunk]; // the catch-up bounds
        double upperBound[planChunk];
        double rateUp[planChunk]; // the rate-change limits
        double rateDown[planChunk];
        bool wrapped[planChunk]; // the sample starts a new cycle
        bool unscaled = false;   // no excursion of the chunk is scaled (limited is offsetUsed)

        double readPosition[planChunk];
        double rate[planChunk];
        std::int64_t dryIndex[planChunk];
    };
    SamplePlans plans;

    // The render loop (RenderLoop.cpp; the steady ways of its passes in SteadyPasses.cpp, their
    // shared types in RenderPasses.h): process sets the block up, loads the running values, runs
    // the three passes over chunks of planChunk samples, stores the values back and writes the
    // live record.
    struct BlockSetup;
    struct MotionPassState;
    struct HeadPassState;
    struct AudioPassState;
    struct RenderState;
    BlockSetup setUpBlock(int channels) noexcept;
    RenderState loadRenderState(const BlockSetup& block) const noexcept;
    void storeRenderState(const RenderState& state) noexcept;
    // What the motion asks of each sample: the cycle phase, the map (built and glided here), the
    // target offset and the limits that do not depend on the head.
    void motionPass(const BlockSetup& block, MotionPassState& state, int first, int count) noexcept;
    // The motion pass of a chunk in which the motion holds still: the amount has settled, the
    // map neither builds nor glides, every sample lies in one cycle after the last and the
    // target offsets in one step of the map, outside its transitions. Worked out on that
    // assumption, which is checked on the way; kept only if it held, and then every value is the
    // general pass's, bit for bit. False, with the state untouched, if not.
    bool motionPassSteady(const BlockSetup& block, MotionPassState& state, int first,
                          int count) noexcept;
    // Its body, in lanes of type Lane (engine/Lanes.h); the wide one runs in AVX2 registers. Its
    // steps are those of a SteadyMotionPass (SteadyPasses.cpp).
    template <typename Lane> class SteadyMotionPass;
    template <typename Lane>
    [[gnu::always_inline]] inline bool motionPassSteadyIn(const BlockSetup& block,
                                                          MotionPassState& state, int first,
                                                          int count) noexcept;
    bool motionPassSteadyWide(const BlockSetup& block, MotionPassState& state, int first,
                              int count) noexcept;
    // Works the rate-change limits out again if the amount or the map moved since.
    void refreshRateLimits(const BlockSetup& block, MotionPassState& state) const noexcept;
    // Moves the head: the offset chain, the played rate, the read and dry positions.
    void headPass(const BlockSetup& block, HeadPassState& state, int count) noexcept;
    // The head pass of a chunk in which nothing holds the offset back: the chain has started,
    // the rush room has settled, no cycle starts, and every offset lies within its rate-change
    // limits and catch-up bounds, so the bounded offset is the excursion-limited one and the
    // played rate and the offset need no clamp. Worked out on that assumption, which is checked
    // on the way; kept only if it held, and then every value is the general pass's, bit for bit
    // (a limit that does not act returns its input). False, with the state untouched, if not.
    bool headPassUnheld(const BlockSetup& block, HeadPassState& state, int count) noexcept;
    // Writes the input into the ring, reads the wet frame back and mixes; meters the input.
    void audioPass(const BlockSetup& block, AudioPassState& state, float* const* channels,
                   int first, int count) noexcept;
    // The VARISPEED frames of a chunk in which the ring holds the rush room and every read and
    // dry sample lies at index 0 or later and older than the slots the chunk's input takes: the
    // input goes into the ring first, then each channel is read in lanes. False, with nothing
    // written, otherwise.
    bool renderCubicSteady(const BlockSetup& block, std::int64_t firstIndex, float* const* channels,
                           int first, int count) noexcept;
    // The wet frames of the grain renderer mixed with the dry ones into the output.
    void mixWet(const BlockSetup& block, std::int64_t firstIndex, float* const* wet,
                float* const* channels, int first, int count) noexcept;
    void writeLiveRecord(const BlockSetup& block, const RenderState& state,
                         int lastSample) noexcept;

    // The running values sit in records whose member initialisers are their values at
    // construction and after a reset: reset puts each record back whole, so a new running value
    // is one member of one record. What a reset keeps stands apart below the records: the current
    // map's layout, the settings and transport copies, the ring, the block's set-up figures and
    // the caches.

    // What each pass of the render loop carries from one block to the next. A pass's state
    // (RenderPasses.h) is its record and what the pass works out afresh for every block: the
    // record goes into it whole before the block's first sample and comes back whole after the
    // last.
    struct MotionCarry
    {
        double beat = 0.0;               // the beat clock, in beats
        double previousPhaseBeats = 0.0; // the last sample's position in the cycle
        double peak = 0.0;               // the deepest point of the excursion so far
        double target = 0.0;             // the last target offset, clamped to the catch-up bounds
        bool wasPlaying = false;         // the host played at the last sync
        bool holding = false;            // host sync on and the host stopped: the clock stands
    };
    struct HeadCarry
    {
        std::int64_t writeIndex = 0; // also the samples rendered since the reset
        bool chainStarted = false;   // the offset chain runs (a snap of the clock restarts it)
        bool rushStarted = false;    // the smoothed rush room has taken its first setting
        double running = 0.0;        // the offset the head plays
        double lastBounded = 0.0;
        double lastTarget = 0.0;
        double rush = 0.0; // the smoothed rush room, in samples
        // The cycle statistics: the largest offset and the held-back tallies of the cycle in
        // hand, the largest offset of the last one, and the cycles completed.
        double largestOffset = 0.0;
        double rushHeld = 0.0;
        double dragHeld = 0.0;
        std::int64_t countedThisCycle = 0;
        double largestOffsetLastCycle = 0.0;
        std::int64_t cyclesCounted = 0;
    };
    struct AudioCarry
    {
        double playedPhase = 0.0; // the played beat phase, 0..2 beats
        int lastMeterBin = -1;    // the cycle meter's bin of the last metered sample
    };
    MotionCarry motionCarry;
    HeadCarry headCarry;
    AudioCarry audioCarry;

    // The motion: the map that plays, the map being built toward, their figures, and the amount
    // that scales them.
    struct MotionState
    {
        // The map that plays: the rate deviation per step at full amount, and its running sums.
        double map[drawingCellCount] = {};
        double mapSums[drawingCellCount + 1] = {};

        // The map being built toward.
        double targetMap[drawingCellCount] = {};
        int targetStepCount = 8;
        bool gliding = false;
        double glideDistance = 0.0; // the largest move still to glide
        std::uint64_t lastHash = 0; // the motion hash the map was built for
        bool hashValid = false;
        std::int64_t mapCycleIndex = noCycle;

        // Map statistics.
        double peakAhead = 0.0;       // largest running sum / steps
        double peakBehind = 0.0;      // -smallest running sum / steps
        double targetPeakAhead = 0.0; // the same for the target map
        double lowestMapValue = 0.0;
        double highestMapValue = 0.0;
        double meanStepChange = 0.0;
        // peakAhead, peakBehind, highestMapValue and meanStepChange wait for
        // refreshMapStatistics after a glide step: only the live record at the block end reads
        // them.
        bool mapStatisticsStale = false;
        // The layout's segments are those of the map's values (not after a reset, which clears
        // the map alone).
        bool segmentsMatchMap = false;
        bool tableStale = true; // the map changed since tableScratch was built

        // MORPH as it glides toward its setting; it takes the first setting at once.
        double smoothedAmount = 1.0;
        bool amountStarted = false;

        // The cycle's mean rate, by which the displayed motion tempo is divided, and the cycle it
        // was worked out for.
        double normaliser = 1.0;
        std::int64_t normaliserCycleIndex = noCycle;
    };
    MotionState motion;

    // The current map's layout: its step count and its runs of equal steps. A reset clears the
    // map's values and keeps these; the first block after it builds the map afresh.
    int mapStepCount = 8;
    StepSegments mapSegments;

    // The block's motion hash and step count, recomputed only when the settings that shape the
    // map differ bit for bit from those they were computed from: the hash walks 6 kB serially.
    MotionParams shapedSettings;
    bool shapeCacheValid = false;
    std::uint64_t blockHash = 0;
    int blockStepCount = 0;

    // The width of the transitions between steps, as a fraction of the cycle, and its limit: worked
    // out by every block's set-up, and again whenever the map's runs change.
    double slewFraction = 0.0;
    double slewLimit = 0.0;

    MotionParams settings; // the block's settings, from setBlockSettings
    TransportInfo transport;

    double sampleRate = 44100.0;
    int channelCount = 2;

    // One ring per channel in one allocation; ringChannels points at each.
    std::int64_t ringLength = 0;
    std::int64_t ringMask = 0;
    double dragLimit = 0.0;
    std::vector<float> ring;
    std::array<float*, maxChannels> ringChannels{};

    GrainStretcher stretcher;
    bool wideLanesAllowed = true;
    bool wideLanes = false; // the processor runs the wide lanes, and they are allowed

    // Live records, published at the end of every block.
    AnalysisSnapshot live;
    CatchUpLimits blockLimits;
    double tableCycleSamples = 0.0;
    double tableSampleRate = 0.0;
    double tableWindowFraction = 1.0;
    CycleMeterSnapshot liveMeter;
    WarpTableSnapshot tableScratch; // built here, then copied into its slot
    int lastTableSteps = 0;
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

    // Set by requestResync (the RE-SYNC button) on any thread; the audio thread exchanges it with
    // false at its next block.
    std::atomic<bool> resyncRequested{false};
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
