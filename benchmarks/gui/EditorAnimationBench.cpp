// What the open editor costs the message thread while it animates, without the machine's load in
// the figure: seconds of the editor's life run on a stepped clock, each display's timer ticked
// when it would fire (with the few milliseconds of lateness a message loop gives timers), the
// audio played block by block as a host's transport plays it, and what the displays asked to
// repaint painted as JUCE's Linux window does at each vertical blank (the areas cleared, then one
// paint of the whole editor clipped to them). Only the timers and the paints are timed, on the
// thread's CPU clock: the time per iteration is the editor's share of one simulated second, so
// 10 ms reads as 1 % of a core. Nothing playing (a fresh plug-in, as a host leaves it after half a
// second of silence) and playing (factory preset 2 at 120 BPM, clicks on the beat), collapsed and
// expanded, 1100 and 2200 wide. Counters: the paints a second, the device pixels they covered and
// the rectangles a paint is clipped to.
//
// Cold: before each millisecond in which a timer fires, untimed, 64 MiB are written, more than the
// caches hold. In a host the display server and the rest of the machine run between two ticks,
// and the editor's pictures come back from memory; run warm, a tick finds them in the cache.
//
// For an instruction profile, run one case under callgrind with
// --toggle-collect='*editorAnimationWork*': only the timed part is counted.

#include "tests/editor/AnimatedEditor.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace
{
constexpr std::size_t evictionBytes = std::size_t{64} << 20;

// The thread's own CPU time in seconds: what the machine's other work does not add to.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

struct TimedEditor
{
    TimedEditor(bool expanded, int width, bool withPlay, bool cold)
        : animated({.expanded = expanded, .width = width, .playing = withPlay}),
          eviction(cold ? evictionBytes : 0)
    {
        animated.run(1000.0); // a second to settle, untimed
    }

    // `milliseconds` of the editor's life in steps of a millisecond; the message thread's part of
    // it added to `uiSeconds`.
    void run(double milliseconds, double& uiSeconds)
    {
        const double end = animated.clock.now() + milliseconds;
        while (animated.clock.now() < end)
        {
            animated.advance();
            if (!eviction.empty() && animated.anyTimerDue(animated.clock.now()))
                evictCaches();
            const double start = threadCpuSeconds();
            animated.editorAnimationWork(animated.clock.now());
            uiSeconds += threadCpuSeconds() - start;
        }
    }

    // A write to every cache line of a buffer larger than the caches.
    void evictCaches()
    {
        for (std::size_t i = 0; i < eviction.size(); i += 64)
            ++eviction[i];
        benchmark::ClobberMemory();
    }

    quill::testing::AnimatedEditor animated;
    std::vector<char> eviction;
};

void editorAnimatedSecond(benchmark::State& state)
{
    TimedEditor timed(state.range(0) != 0, static_cast<int>(state.range(1)), state.range(2) != 0,
                      state.range(3) != 0);
    auto& window = timed.animated.painted();
    window.paints = 0;
    window.paintedRectangles = 0;
    window.paintedPixels = 0.0;
    for (auto _ : state)
    {
        double uiSeconds = 0.0;
        timed.run(1000.0, uiSeconds);
        state.SetIterationTime(uiSeconds);
    }
    const auto seconds = static_cast<double>(state.iterations());
    state.counters["paints/s"] = window.paints / seconds;
    state.counters["Mpx/s"] = window.paintedPixels / seconds / 1.0e6;
    state.counters["rects/paint"] =
        window.paints > 0 ? static_cast<double>(window.paintedRectangles) / window.paints : 0.0;
}
BENCHMARK(editorAnimatedSecond)
    ->ArgNames({"expanded", "width", "playing", "cold"})
    ->ArgsProduct({{0, 1}, {1100, 2200}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
} // namespace
