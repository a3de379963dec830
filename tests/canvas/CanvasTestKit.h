#pragma once

// What the canvas tests share: synthetic pointer events and wheel steps, a stepped clock, a
// listener that counts a parameter's gestures, and a parent that records the wheel.

#include "canvas/CanvasClock.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

// The component as painted, at `scale`.
inline juce::Image snapshot(juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}
} // namespace canvaskit
