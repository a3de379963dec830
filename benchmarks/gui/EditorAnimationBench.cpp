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

#include "editor/QuillstreamEditor.h"

#include "hero/HeroPanel.h"
#include "look/Clock.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/editor/EditorParts.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/hero/FieldArcTestAccess.h"
#include "tests/hero/HeroAtmosphereTestAccess.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double vblankMs = 1000.0 / 60.0;
constexpr std::size_t evictionBytes = std::size_t{64} << 20;

// The thread's own CPU time in seconds: what the machine's other work does not add to.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

// Sits where the window's peer would: gathers every area the editor asks to have repainted.
class RepaintGatherer : public juce::CachedComponentImage
{
public:
    explicit RepaintGatherer(juce::Component& top) : component(top) {}

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return invalidate(component.getLocalBounds()); }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        pending.add(area.getIntersection(component.getLocalBounds()));
        return false;
    }
    void releaseResources() override {}

    juce::Component& component;
    juce::RectangleList<int> pending;
};

// A timer of the editor's, ticked on the stepped clock: due every `intervalMs`, each firing a
// little late as a busy message loop makes it.
struct SimulatedTimer
{
    double intervalMs;
    std::function<void()> tick;
    double dueMs = 0.0;
};

struct AnimatedEditor
{
    AnimatedEditor(bool expanded, int width, bool withPlay, bool cold)
        : playing(withPlay), eviction(cold ? evictionBytes : 0)
    {
        if (playing)
            processor.loadFactoryPreset(2);
        processor.setEditorSetting(editorExpandedKey, expanded);
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(sampleRate, blockSize);
        input.setSize(2, blockSize);
        // Half a second of silence on a playing transport, as the host gives the engine before
        // the window opens.
        for (int i = 0; i < static_cast<int>(0.5 * sampleRate / blockSize); ++i)
            playBlock(false);
        playHead.isPlaying = playing;

        editor = std::make_unique<QuillstreamEditor>(processor);
        const auto size = quill::editorSizeAtScale(width / 1100.0, expanded);
        editor->setSize(size.x, size.y);
        editor->setVisible(true); // as on the desktop: hidden components ask for no paint
        gatherer = new RepaintGatherer(*editor);
        editor->setCachedComponentImage(gatherer); // owned by the editor

        auto& hero = editorParts::hero(*editor);
        auto& deck = editorParts::deck(*editor);
        auto* editorPointer = editor.get();
        timers = {
            {16.0, [&hero]
             { PendulumDisplayTestAccess::tick(quill::HeroPanelTestAccess::pendulum(hero)); }},
            {33.0, [&hero] { quill::FieldArcTestAccess::tick(hero.fieldArc); }},
            {33.0,
             [&hero] {
                 quill::HeroAtmosphereTestAccess::tick(
                     quill::HeroPanelTestAccess::atmosphere(hero));
             }},
            {33.0, [&deck] { PaintCanvasTestAccess::tick(deck.canvas); }},
            {50.0, [editorPointer] { QuillstreamEditorTestAccess::tick(*editorPointer); }},
        };
        // The first paint of the whole window, then a second to settle, untimed.
        gatherer->pending.add(editor->getLocalBounds());
        paintPending();
        run(1000.0, nullptr);
    }

    ~AnimatedEditor()
    {
        editor.reset();
        processor.releaseResources();
        processor.setPlayHead(nullptr);
    }

    // One block of audio through the plug-in: clicks on each beat while playing.
    void playBlock(bool clicks)
    {
        input.clear();
        if (clicks)
        {
            const double samplesPerBeat = sampleRate * 60.0 / *playHead.bpm;
            for (int i = 0; i < blockSize; ++i)
            {
                const double at =
                    std::fmod(static_cast<double>(samplePosition + i), samplesPerBeat);
                if (at < 0.005 * sampleRate)
                    for (int channel = 0; channel < 2; ++channel)
                        input.setSample(channel, i,
                                        0.25f * std::sin(0.3f * static_cast<float>(at)));
            }
        }
        juce::MidiBuffer midi;
        processor.processBlock(input, midi);
        playHead.advance(blockSize, sampleRate);
        samplePosition += blockSize;
    }

    // The peer's repaint at a vertical blank: each area cleared, then the editor painted once
    // with those areas as its clip.
    void paintPending()
    {
        auto& pending = gatherer->pending;
        if (pending.isEmpty())
            return;
        const auto total = pending.getBounds();
        if (!screen.isValid() || screen.getWidth() < total.getWidth() ||
            screen.getHeight() < total.getHeight())
            screen = juce::Image(juce::Image::ARGB, total.getWidth(), total.getHeight(), false,
                                 juce::SoftwareImageType());
        for (const auto& area : pending)
            screen.clear(area - total.getPosition());
        auto clip = pending;
        clip.offsetAll(-total.getX(), -total.getY());
        {
            juce::LowLevelGraphicsSoftwareRenderer context(screen, -total.getPosition(), clip);
            juce::Graphics g(context);
            editor->paintEntireComponent(g, true);
        }
        ++paints;
        paintedRectangles += pending.getNumRectangles();
        for (const auto& area : pending)
            paintedPixels += static_cast<double>(area.getWidth()) * area.getHeight();
        pending.clear();
    }

    // `milliseconds` of the editor's life in steps of a millisecond; the message thread's part of
    // it added to `uiSeconds` when given.
    void run(double milliseconds, double* uiSeconds)
    {
        const double end = clock.now() + milliseconds;
        while (clock.now() < end)
        {
            clock.advance(1.0);
            const double now = clock.now();
            if (playing && now >= nextBlockMs)
            {
                playBlock(true);
                nextBlockMs += 1000.0 * blockSize / sampleRate;
            }
            if (!eviction.empty() && std::any_of(timers.begin(), timers.end(),
                                                 [now](const auto& t) { return now >= t.dueMs; }))
                evictCaches();
            const double start = uiSeconds != nullptr ? threadCpuSeconds() : 0.0;
            editorAnimationWork(now);
            if (uiSeconds != nullptr)
                *uiSeconds += threadCpuSeconds() - start;
        }
    }

    // A write to every cache line of a buffer larger than the caches.
    void evictCaches()
    {
        for (std::size_t i = 0; i < eviction.size(); i += 64)
            ++eviction[i];
        benchmark::ClobberMemory();
    }

    // Every timer that is due, then the paint when a vertical blank is due.
    __attribute__((noinline)) void editorAnimationWork(double now)
    {
        for (auto& timer : timers)
            if (now >= timer.dueMs)
            {
                timer.tick();
                // 0 to 3 ms late, as the loop's other messages make a timer.
                timer.dueMs = now + timer.intervalMs + static_cast<double>(random.nextInt(4));
            }
        if (now >= nextVblankMs)
        {
            paintPending();
            nextVblankMs += vblankMs;
        }
    }

    const bool playing;
    QuillstreamProcessor processor;
    FakePlayHead playHead;
    juce::AudioBuffer<float> input;
    juce::int64 samplePosition = 0;
    quill::SteppedClock clock;
    std::unique_ptr<QuillstreamEditor> editor;
    RepaintGatherer* gatherer = nullptr;
    std::vector<SimulatedTimer> timers;
    juce::Image screen;
    juce::Random random{38};
    double nextBlockMs = 0.0;
    double nextVblankMs = 0.0;
    int paints = 0;
    int paintedRectangles = 0;
    double paintedPixels = 0.0;
    std::vector<char> eviction;
};

void editorAnimatedSecond(benchmark::State& state)
{
    AnimatedEditor animated(state.range(0) != 0, static_cast<int>(state.range(1)),
                            state.range(2) != 0, state.range(3) != 0);
    animated.paints = 0;
    animated.paintedRectangles = 0;
    animated.paintedPixels = 0.0;
    for (auto _ : state)
    {
        double uiSeconds = 0.0;
        animated.run(1000.0, &uiSeconds);
        state.SetIterationTime(uiSeconds);
    }
    const auto seconds = static_cast<double>(state.iterations());
    state.counters["paints/s"] = animated.paints / seconds;
    state.counters["Mpx/s"] = animated.paintedPixels / seconds / 1.0e6;
    state.counters["rects/paint"] =
        animated.paints > 0 ? static_cast<double>(animated.paintedRectangles) / animated.paints
                            : 0.0;
}
BENCHMARK(editorAnimatedSecond)
    ->ArgNames({"expanded", "width", "playing", "cold"})
    ->ArgsProduct({{0, 1}, {1100, 2200}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
} // namespace
