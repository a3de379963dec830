#pragma once

// What the canvas tests share: synthetic pointer events and wheel steps, a pointer that drives a
// component's handlers, a stepped clock, a listener that counts a parameter's gestures, a parent
// that records the wheel, and ways to set parameters and drawings.

#include "canvas/CanvasClock.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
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

// Time that moves only when the test moves it.
struct SteppedClock
{
    double nowMs = 1000.0;
    quill::CanvasClock::ScopedOverride scope{[this] { return nowMs; }};
};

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

// Sets a parameter from a plain value in its own units, as a host would.
inline void setPlain(QuillstreamProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// A drawing already fitted to the grid: cell i is cellAt(i).
template <typename CellAt> void draw(QuillstreamProcessor& processor, CellAt cellAt)
{
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, cellAt(i));
    processor.paintGridPending.store(false);
}

// A drawing of one height per step, already fitted to the grid (8 steps on the default grid).
inline void drawSteps(QuillstreamProcessor& processor, const std::vector<float>& values)
{
    const int length = drawingCellCount / static_cast<int>(values.size());
    draw(processor, [&](int i) { return values[static_cast<size_t>(i / length)]; });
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

// The component as painted, at `scale`.
inline juce::Image snapshot(juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}
} // namespace canvaskit
