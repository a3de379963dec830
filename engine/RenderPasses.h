#pragma once

// What the render loop's passes share: those in RenderLoop.cpp, which take any chunk, and the
// steady ways in SteadyPasses.cpp, which take the chunks where nothing changes course faster
// and give the very same values. The block's set-up, each pass's running values and the small
// rules both apply. Internal to the engine: only those two files include it.

#include "engine/WarpEngine.h"

#include "engine/ExactDivisor.h"
#include "engine/Numeric.h"
#include "engine/OffsetLimits.h"
#include "engine/RingRead.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace renderloop
{
inline double clampToBounds(double value, const OffsetBounds& bounds) noexcept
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

    // The start of the cycle that the last position fell in, in beats; infinite while none is
    // known (a position then takes fmod).
    double cycleStart() const noexcept { return start; }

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

// The excursion limit's result for sample k of a chunk, as the motion pass worked it out.
template <typename Plans> ExcursionResult excursionOf(const Plans& plans, int k) noexcept
{
    return {plans.limited[k], plans.atPeak[k], plans.scaled[k], plans.excursionScale[k]};
}
} // namespace renderloop

// What stays fixed for one block: worked out from the settings, the transport and the grain
// renderer before its first sample.
struct WarpEngine::BlockSetup
{
    int channels = 0; // the caller's channels that render

    // Clocks.
    bool hostTempoUsed = false;
    double tempo = 120.0;
    double cycleBeats = 4.0;
    ExactDivisor cycleDivisor{4.0};
    double beatsPerSample = 0.0;
    double samplesPerBeat = 0.0;
    double cycleSamples = 0.0;
    double phasePerSample = 0.0;
    double latencyBeats = 0.0;      // the reported latency, by which the heard phase trails
    double latencyPhaseBeats = 0.0; // the same within one cycle

    // The motion and its limits.
    double targetAmount = 0.0;
    double amountCoefficient = 0.0; // one-pole steps of the amount and the rush room
    double glideCoefficient = 0.0;
    double slowLimit = 90.0;
    double fastLimit = 150.0;
    double slowRatio = 0.75;
    double fastRatio = 1.25;
    int grid = 0;
    CatchUpLimits limits;
    double highestRate = 4.0;
    double rushSamples = 8.0;    // the rush room in samples, at least 8
    double rushWindowBase = 0.0; // the rush room beyond those 8 samples
    double rushWindow = 0.0;
    double dragWindow = 0.0;
    bool holding = false;    // the beat clock stands still (host sync on, the host stopped)
    bool motionHeld = false; // bypassed or holding: the motion asks for no offset
    bool chainRestarts = false;

    // The heads and the mix.
    bool stretchActive = false;
    std::int64_t stretchDelay = 0; // the grain renderer's grain and search while it plays
    double readableSpan = 0.0;     // how far behind the newest sample the head may read
    std::int64_t readyFrom = 0;    // the first write index whose output is not silence
    double wetGain = 1.0;
    double dryGain = 0.0;
};

// The motion pass's state: what it carries from block to block (the beat clock, the excursion's
// deepest point, the target offset) and what it works out afresh for every block.
struct WarpEngine::MotionPassState : WarpEngine::MotionCarry
{
    renderloop::CyclePosition cyclePosition{4.0};
    renderloop::IndexFloor cycleFloor{};
    IntegralCursor targetCursor{};
    double phase = 0.0;           // of the last sample, in cycles
    bool settingsChanged = false; // the settings that shape the map changed: rebuild it
    bool rateLimitsStale = true;  // the amount or the map moved since rates was worked out
    double rateLimitsDrag = -1.0; // the deepest DRAG that rates was worked out for
    RateLimits rates{};
};

// The head pass's: what it carries (the offset chain, the smoothed rush room, the cycle
// statistics) and what it works out for the block.
struct WarpEngine::HeadPassState : WarpEngine::HeadCarry
{
    // The write index as a double, counted alongside: exact, as the index stays far below 2^53.
    double writeIndexAsDouble = 0.0;
    // The dry delay in whole samples, rounded only when the smoothed rush room moves.
    double roundedRushOf = std::numeric_limits<double>::quiet_NaN();
    std::int64_t roundedRush = 0;

    // What the live record shows of the last sample.
    double rate = 1.0;
    double targetRate = 1.0;
    double bounded = 0.0;
    double readPosition = 0.0;
    bool limiterEngaged = false;
    bool rateClamped = false;
    bool readClamped = false;
};

// The audio pass's: what it carries (the played beat phase, the meter's bin) and the write index
// it has reached.
struct WarpEngine::AudioPassState : WarpEngine::AudioCarry
{
    std::int64_t writeIndex = 0;
};

// The passes' states for one block, their records loaded from the engine before the block's first
// sample and stored back after its last. Each pass copies its state into a local for the chunk: the
// calls inside the passes (map builds, the grain renderer) cannot reach a local, so the compiler
// keeps it in registers instead of storing and reloading it around every call and every sample.
struct WarpEngine::RenderState
{
    MotionPassState motion;
    HeadPassState head;
    AudioPassState audio;
};
