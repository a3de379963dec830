#pragma once

#include "canvas/CanvasRecords.h"

#include <juce_core/juce_core.h>

namespace quill
{
// The cycle-start flash of a drawing canvas: armed at a cycle start that moved the audio while the
// drawing evens out, then held and faded over a time that follows the cycle's length. The canvas
// decides when to arm it; this keeps the cycle count, the timing and the level.
class CycleFlash
{
public:
    struct Timing
    {
        double cycleLengthMs = 1.0e9;
        int holdMs = 800;
        int fadeMs = 600;
    };
    // 60 % of the cycle, at most 1.4 s, held for 8/14 of it; a cycle of unknown length is long, and
    // a sample rate that is not above 0 reads as 48 kHz.
    static Timing timingFor(double cycleSamples, double sampleRate) noexcept;
    // The level (0..1) `elapsedMs` after the start: a cycle under 250 ms gets a dim pulse over
    // three of them.
    static float levelAt(juce::uint32 elapsedMs, double cycleLengthMs, int holdMs,
                         int fadeMs) noexcept;

    // Reads the cycle counter: true when a new cycle started since the last count seen, not on
    // the first count seen (which may be the middle of playback).
    bool noteCycle(juce::int64 cycleCounter) noexcept;
    void arm(const Timing& timing, juce::uint32 nowMs) noexcept;
    float level(juce::uint32 nowMs) const noexcept;

    bool isArmed() const noexcept { return armed; }
    const Timing& timing() const noexcept { return current; }
    juce::int64 lastCycleIndex() const noexcept { return lastCycle; }

private:
    juce::int64 lastCycle = -1;
    juce::uint32 startMs = 0;
    bool armed = false;
    Timing current;
};
} // namespace quill
