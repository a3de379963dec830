/*
 * Turns the length of a cycle into a flash that holds at full level and then fades. A caller asks
 * noteCycle whether the counter moved, passes timingFor's result to arm, and polls level. The
 * armed flag is never cleared; the level just reaches 0.
 */
#include "canvas/CycleFlash.h"

#include <algorithm>

namespace quill
{
CycleFlash::Timing CycleFlash::timingFor(double cycleSamples, double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : fallbackSampleRate;
    Timing timing;
    timing.cycleLengthMs = cycleSamples > 0.0 ? cycleSamples * 1000.0 / rate : 1.0e9;
    const double total = std::min(0.6 * timing.cycleLengthMs, 1400.0);
    // A 2000 ms cycle gives a total of 1200 ms: 686 ms of hold, then the remaining 514 ms of fade.
    timing.holdMs = juce::roundToInt(total * 800.0 / 1400.0);
    timing.fadeMs = std::max(1, juce::roundToInt(total) - timing.holdMs);
    return timing;
}

float CycleFlash::levelAt(juce::uint32 elapsedMs, double cycleLengthMs, int holdMs,
                          int fadeMs) noexcept
{
    if (cycleLengthMs < 250.0)
        return elapsedMs < static_cast<juce::uint32>(juce::roundToInt(3.0 * cycleLengthMs + 100.0))
                   ? 0.45f
                   : 0.0f;

    // The lower limits keep a negative hold from wrapping to a huge unsigned value and the fade
    // from dividing by zero.
    const auto hold = static_cast<juce::uint32>(std::max(holdMs, 0));
    const auto fade = static_cast<juce::uint32>(std::max(fadeMs, 1));
    if (elapsedMs <= hold)
        return 1.0f;
    if (elapsedMs < hold + fade)
        return 1.0f - static_cast<float>(elapsedMs - hold) / static_cast<float>(fade);
    return 0.0f;
}

bool CycleFlash::noteCycle(juce::int64 cycleCounter) noexcept
{
    if (cycleCounter == lastCycle)
        return false;
    const auto before = lastCycle;
    lastCycle = cycleCounter;
    // Any different count passes, even a smaller one; only the initial -1 makes this false.
    return before >= 0;
}

void CycleFlash::arm(const Timing& timing, juce::uint32 nowMs) noexcept
{
    current = timing;
    startMs = nowMs;
    armed = true;
}

float CycleFlash::level(juce::uint32 nowMs) const noexcept
{
    if (!armed)
        return 0.0f;
    return levelAt(nowMs - startMs, current.cycleLengthMs, current.holdMs, current.fadeMs);
}
} // namespace quill
