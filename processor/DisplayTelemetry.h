#pragma once

#include <array>
#include <atomic>

// What the hero displays show of the playback: rewritten by the audio thread after every block,
// read by the displays' timers on the message thread. Every field and ring entry is its own
// relaxed atomic: a reader may see fields of two blocks side by side, which the displays accept,
// and neither side ever waits.
struct DisplayTelemetry
{
    static constexpr int historyLength = 1024;

    std::atomic<float> offsetMs{0.0f};     // read head's offset, positive behind the beat
    std::atomic<float> displacement{0.0f}; // offset over the display range, in [-1, 1]
    std::atomic<float> playedRate{1.0f};
    std::atomic<float> targetRate{1.0f};
    std::atomic<float> rateError{0.0f};
    std::atomic<float> cyclePhase{0.0f};      // 0..1
    std::atomic<float> offsetRangeMs{1.0f};   // scale of the displacement display
    std::atomic<float> rateRange{0.02f};      // scale of the rate display
    std::atomic<float> referenceBpm{120.0f};  // tempo the engine plays against
    std::atomic<float> playedBeatPhase{0.0f}; // 0..2 beats, one full pendulum swing
    std::atomic<bool> hostPlaying{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> limiterEngaged{false};
    std::atomic<bool> rateClamped{false};
    std::atomic<bool> stretchActive{false};
    std::atomic<int> cycleCounter{0}; // low 32 bits of the engine's cycle count

    // Rings with one entry per block; historyIndex is the next slot to write in all three.
    std::array<std::atomic<float>, historyLength> phaseHistory{};
    std::array<std::atomic<float>, historyLength> displacementHistory{};
    std::array<std::atomic<float>, historyLength> rateHistory{};
    std::atomic<int> historyIndex{0};
};

static_assert(std::atomic<float>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
