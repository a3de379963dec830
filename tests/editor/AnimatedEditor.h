#pragma once

// The open editor running on the test clock as a host runs it, for the tests and benchmarks of
// what it shows and costs while it animates: the audio played block by block as a host's
// transport plays it, each display's timer ticked when it would fire (with the few milliseconds
// of lateness a message loop gives timers), and what the displays asked to repaint painted as
// JUCE's Linux window does at each vertical blank (the areas cleared in the peer's image, then
// one paint of the whole editor clipped to them). More editors of the same processor may run
// alongside, their timers ticked at the same moments but never painted: each shows, painted
// whole at the end, what a fresh editor in the same state shows.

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
#include "tests/support/gui/RepaintRecorder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace quill::testing
{
// An editor in a window as a desktop holds it: what it asks to repaint is gathered, and a paint
// does what JUCE's Linux peer does. With `keepScreen`, what the display shows is kept too: each
// painted area copied onto a picture of the whole window.
struct EditorWindow
{
    EditorWindow(QuillstreamProcessor& processor, juce::Point<int> size, bool keepScreen)
        : editor(std::make_unique<QuillstreamEditor>(processor))
    {
        editor->setSize(size.x, size.y);
        editor->setVisible(true);         // as on the desktop: hidden components ask for no paint
        asked = &recordRepaints(*editor); // where the window's peer would gather them
        if (keepScreen)
            screen = juce::Image(juce::Image::RGB, size.x, size.y, true, juce::SoftwareImageType());
    }

    // The peer's repaint: each area cleared in its image, then the editor painted once with
    // those areas as its clip (and shown).
    void paintPending()
    {
        auto& pending = asked->areas;
        pending.clipTo(editor->getLocalBounds());
        if (pending.isEmpty())
            return;
        const auto total = pending.getBounds();
        if (!image.isValid() || image.getWidth() < total.getWidth() ||
            image.getHeight() < total.getHeight())
            image = juce::Image(juce::Image::ARGB, total.getWidth(), total.getHeight(), false,
                                juce::SoftwareImageType());
        for (const auto& area : pending)
            image.clear(area - total.getPosition());
        auto clip = pending;
        clip.offsetAll(-total.getX(), -total.getY());
        {
            juce::LowLevelGraphicsSoftwareRenderer context(image, -total.getPosition(), clip);
            juce::Graphics g(context);
            editor->paintEntireComponent(g, true);
        }
        if (screen.isValid())
            for (const auto& area : pending)
                show(area, total.getPosition());
        ++paints;
        paintedRectangles += pending.getNumRectangles();
        for (const auto& area : pending)
            paintedPixels += static_cast<double>(area.getWidth()) * area.getHeight();
        pending.clear();
    }

    // The whole window asked for and painted, as a window that has just opened.
    void paintWhole()
    {
        asked->areas.add(editor->getLocalBounds());
        paintPending();
    }

    std::unique_ptr<QuillstreamEditor> editor;
    RepaintRecorder* asked = nullptr; // owned by the editor
    juce::Image image;                // the peer's, as large as the last repaint's bounds
    juce::Image screen;               // what the display shows, when kept
    int paints = 0;
    int paintedRectangles = 0;
    double paintedPixels = 0.0;

private:
    // Copies an area painted in the peer's image (whose top left lies at `origin`) onto the
    // screen, as the peer's blit to its window does: the premultiplied colours, without alpha.
    void show(juce::Rectangle<int> area, juce::Point<int> origin)
    {
        const juce::Image::BitmapData from(image, area.getX() - origin.x, area.getY() - origin.y,
                                           area.getWidth(), area.getHeight());
        const juce::Image::BitmapData to(screen, area.getX(), area.getY(), area.getWidth(),
                                         area.getHeight(), juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                reinterpret_cast<juce::PixelRGB*>(to.getPixelPointer(x, y))
                    ->set(*reinterpret_cast<const juce::PixelARGB*>(from.getPixelPointer(x, y)));
    }
};

// The editor's session: one processor and its host's transport on the test clock, and the
// editors open on it; the first is the one painted.
class AnimatedEditor
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    static constexpr double vblankMs = 1000.0 / 60.0;

    struct Setup
    {
        bool expanded = false;
        int width = 1100;
        bool playing = true;     // the transport runs, with clicks on the beat
        int preset = 2;          // loaded when playing (a fresh plug-in otherwise)
        int editors = 1;         // the first painted, the rest only ticked
        bool keepScreen = false; // each window keeps what the display shows of it
    };

    explicit AnimatedEditor(const Setup& setup) : playing(setup.playing)
    {
        if (playing)
            processor.loadFactoryPreset(setup.preset);
        processor.setEditorSetting(editorExpandedKey, setup.expanded);
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(sampleRate, blockSize);
        input.setSize(2, blockSize);
        // Half a second of silence on a playing transport, as the host gives the engine before
        // the window opens.
        for (int i = 0; i < static_cast<int>(0.5 * sampleRate / blockSize); ++i)
            playBlock(false);
        playHead.isPlaying = playing;

        const auto size = editorSizeAtScale(setup.width / 1100.0, setup.expanded);
        for (int i = 0; i < setup.editors; ++i)
        {
            windows.push_back(std::make_unique<EditorWindow>(processor, size, setup.keepScreen));
            addTimers(*windows.back()->editor);
        }
        // The first paint of the whole window.
        painted().paintWhole();
    }

    ~AnimatedEditor()
    {
        windows.clear();
        processor.releaseResources();
        processor.setPlayHead(nullptr);
    }

    EditorWindow& painted() { return *windows.front(); }
    EditorWindow& window(std::size_t i) { return *windows[i]; }

    // One millisecond on: the clock stepped, and a block of audio played when one is due.
    void advance()
    {
        clock.advance(1.0);
        if (playing && clock.now() >= nextBlockMs)
        {
            playBlock(true);
            nextBlockMs += 1000.0 * blockSize / sampleRate;
        }
    }

    // `milliseconds` of the editor's life in steps of a millisecond.
    void run(double milliseconds)
    {
        const double end = clock.now() + milliseconds;
        while (clock.now() < end)
        {
            advance();
            editorAnimationWork(clock.now());
        }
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
            painted().paintPending();
            nextVblankMs += vblankMs;
        }
    }

    bool anyTimerDue(double now) const
    {
        return std::any_of(timers.begin(), timers.end(),
                           [now](const SimulatedTimer& t) { return now >= t.dueMs; });
    }

    // Every timer once more and the paint of what they asked, with no audio between: the
    // displays show the state they read.
    void settle()
    {
        for (auto& timer : timers)
            timer.tick();
        painted().paintPending();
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

    QuillstreamProcessor processor;
    FakePlayHead playHead;
    SteppedClock clock;

private:
    // A timer of the editor's, ticked on the stepped clock: due every `intervalMs`.
    struct SimulatedTimer
    {
        double intervalMs;
        std::function<void()> tick;
        double dueMs = 0.0;
    };

    // The editor's timers; an editor ticked alongside another is ticked right after it.
    void addTimers(QuillstreamEditor& editor)
    {
        auto& hero = editorParts::hero(editor);
        auto& deck = editorParts::deck(editor);
        const std::vector<SimulatedTimer> added{
            {16.0,
             [&hero] { PendulumDisplayTestAccess::tick(HeroPanelTestAccess::pendulum(hero)); }},
            {33.0, [&hero] { FieldArcTestAccess::tick(hero.fieldArc); }},
            {33.0,
             [&hero] { HeroAtmosphereTestAccess::tick(HeroPanelTestAccess::atmosphere(hero)); }},
            {33.0, [&deck] { PaintCanvasTestAccess::tick(deck.canvas); }},
            {50.0, [&editor] { QuillstreamEditorTestAccess::tick(editor); }},
        };
        if (timers.empty())
        {
            timers = added;
            return;
        }
        for (std::size_t i = 0; i < added.size(); ++i)
        {
            auto& timer = timers[i];
            timer.tick = [first = timer.tick, second = added[i].tick]
            {
                first();
                second();
            };
        }
    }

    const bool playing;
    juce::AudioBuffer<float> input;
    juce::int64 samplePosition = 0;
    std::vector<std::unique_ptr<EditorWindow>> windows;
    std::vector<SimulatedTimer> timers;
    juce::Random random{38};
    double nextBlockMs = 0.0;
    double nextVblankMs = 0.0;
};
} // namespace quill::testing
