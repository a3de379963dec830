#pragma once

// What the canvas tests share: synthetic pointer events and wheel steps, a pointer that drives a
// component's handlers, a listener that counts a parameter's gestures, a parent that records the
// wheel, and ways to set parameters and drawings. Tests step time with quill::SteppedClock.

#include "canvas/PaintCanvas.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

namespace canvaskit
{
// A pointer event on `component` at `position` (its own coordinates), as JUCE delivers one.
inline juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                   int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), position, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks,
        false);
}

// One step of a wheel: X11's notch unless told otherwise.
inline juce::MouseWheelDetails wheel(float deltaY, float deltaX = 0.0f, bool smooth = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = smooth;
    details.isInertial = false;
    return details;
}

inline constexpr float x11Notch = 50.0f / 256.0f;

// The modifier keys of pointer events and key presses.
inline const juce::ModifierKeys none;
inline const juce::ModifierKeys ctrl = juce::ModifierKeys::ctrlModifier;
inline const juce::ModifierKeys shift = juce::ModifierKeys::shiftModifier;
inline const juce::ModifierKeys alt = juce::ModifierKeys::altModifier;

// Counts what a parameter tells its listeners.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter(juce::AudioProcessorParameter& p) : parameter(p)
    {
        parameter.addListener(this);
    }
    ~GestureCounter() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float) override { ++changes; }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
    int changes = 0;
};

// Runs JUCE's posted messages, so that a triggerClick arrives.
inline void click(juce::Button& button)
{
    button.triggerClick();
    quill::testing::pumpMessages(5);
}

// A component that keeps the wheel events its children pass on.
struct RecordingParent : juce::Component
{
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& w) override
    {
        received.push_back(w);
    }
    std::vector<juce::MouseWheelDetails> received;
};

using ::setPlain;

// A drawing already fitted to the grid, written as the canvas's edits write it (clamped, the
// drawing marked as not empty): cell i is cellAt(i).
template <typename CellAt> void drawCells(QuillstreamProcessor& processor, CellAt cellAt)
{
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, cellAt(i));
    processor.paintGridPending.store(false);
}

// A drawing of one height per step, already fitted to the grid (8 steps on the default grid).
inline void drawSteps(QuillstreamProcessor& processor, const std::vector<float>& values)
{
    const int length = drawingCellCount / static_cast<int>(values.size());
    drawCells(processor, [&](int i) { return values[static_cast<size_t>(i / length)]; });
}

// A pointer on a component, driving its handlers as JUCE calls them: the events of a press, its
// drags and its release carry the button (left unless told otherwise) and any further modifiers.
struct Pointer
{
    juce::Component& target;
    juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier;

    juce::MouseEvent at(juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1) const
    {
        return mouseEvent(target, p, mods.withFlags(button.getRawFlags()), clicks);
    }
    void down(juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        target.mouseDown(at(p, mods, clicks));
    }
    void drag(juce::Point<float> p, juce::ModifierKeys mods = {}) { target.mouseDrag(at(p, mods)); }
    void up(juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        target.mouseUp(at(p, mods, clicks));
    }
    // Press, drag through the points, release at the last one (at the press without points).
    void stroke(juce::Point<float> from, std::initializer_list<juce::Point<float>> through = {},
                juce::ModifierKeys mods = {})
    {
        down(from, mods);
        auto last = from;
        for (const auto p : through)
            drag(last = p, mods);
        up(last, mods);
    }
    // A double click as JUCE delivers it: the second press counts two clicks, and the double
    // click arrives after the second release.
    void doubleClick(juce::Point<float> p)
    {
        down(p);
        up(p);
        down(p, {}, 2);
        up(p, {}, 2);
        target.mouseDoubleClick(at(p, {}, 2));
    }
    void move(juce::Point<float> p) { target.mouseMove(mouseEvent(target, p, {})); }
};

// A processor prepared at 48 kHz in stereo that plays blocks of silence without a play head, so
// at the free tempo (120 BPM): its engine then publishes the analysis and the warp table of the
// drawing, as in a host.
struct AudioRun
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit AudioRun(QuillstreamProcessor& p) : processor(p)
    {
        processor.prepareToPlay(sampleRate, blockSize);
        buffer.clear();
    }

    void play(int blocks = 1)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            if (input)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float sample = input(samplesPlayed + i);
                    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                        buffer.setSample(ch, i, sample);
                }
            samplesPlayed += blockSize;
            processor.processBlock(buffer, midi);
        }
    }

    // Whole blocks until at least `ms` of audio has played.
    void playFor(double ms)
    {
        play(static_cast<int>(std::ceil(ms * sampleRate / 1000.0 / blockSize)));
    }

    QuillstreamProcessor& processor;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
    // The input at each sample since the start; silence while empty.
    std::function<float(std::int64_t)> input;
    std::int64_t samplesPlayed = 0;
};

// A drum-like input: a decaying 110 Hz knock on every beat at 120 BPM, louder on the bar's first.
inline float beatKnocks(std::int64_t sample)
{
    constexpr std::int64_t beat = 24000; // samples at 48 kHz
    const auto sinceBeat = static_cast<double>(sample % beat);
    const double accent = (sample / beat) % 4 == 0 ? 0.9 : 0.45;
    return static_cast<float>(
        accent * std::exp(-sinceBeat / 2400.0) *
        std::sin(2.0 * juce::MathConstants<double>::pi * 110.0 * sinceBeat / 48000.0));
}

// RUSH 0.6, DRAG 0.4, RUSH 0.2, DRAG 0.8 in quarters of the cycle: eight drawn steps on the
// default 1/8 grid. At 60 and 240 BPM RUSH is 25 % over, and over a bar at 120 BPM the drawn motion
// needs 225 ms of rush room.
inline float quarters(std::size_t cell)
{
    return cell < 192 ? 0.6f : (cell < 384 ? -0.4f : (cell < 576 ? 0.2f : -0.8f));
}

// Whether two runs of simulated steps are the same, field for field.
inline bool sameRecords(const StepSimulation* a, const StepSimulation* b, int count)
{
    return std::equal(a, a + count, b,
                      [](const StepSimulation& x, const StepSimulation& y)
                      {
                          return x.targetRate == y.targetRate && x.playedRate == y.playedRate &&
                                 x.catchUpLimited == y.catchUpLimited &&
                                 x.rushWindowLimited == y.rushWindowLimited &&
                                 x.aheadRecoveryLimited == y.aheadRecoveryLimited &&
                                 x.dragWindowLimited == y.dragWindowLimited;
                      });
}

// Shows `fraction` of the cycle from `start` through the canvas's own zoom and scroll: the whole
// cycle first, then a zoom at the cycle's start and a scroll. Each re-hovers where the pointer
// last was. The view stays within the cycle.
inline void showView(PaintCanvas& canvas, double start, double fraction)
{
    canvas.zoomAround(0.0, std::numeric_limits<double>::quiet_NaN()); // the whole cycle
    canvas.zoomAround(0.0, 1.0 / fraction);
    canvas.scrollView(start);
}

// The component as painted, at `scale`.
inline juce::Image snapshot(juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}
} // namespace canvaskit
