#pragma once

#include "processor/NotedThread.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quill
{
// Binds a parameter to a slider, a combo box, a button or a function of the editor, both ways:
// the control shows the parameter's value, and the user's edits reach the host through the
// parameter's gestures. It does what JUCE's attachments do, except on the threads it runs on.
//
// JUCE's attachments hear the parameter on the thread that sets it and, off the message thread,
// post a message from there: host automation on the audio thread would then allocate and lock.
// This one reads the parameter's atomic value on the message thread instead, every 33 ms; a value
// set on the message thread itself (an edit, an undo, a preset load there) is shown at once, as
// before. On any other thread its listener compares a thread id and returns: no lock, no
// allocation, nothing written.
//
// The controls behave as with JUCE's attachments: a slider takes the parameter's range, its text
// in both directions and its default on double-click, and a drag is one gesture; a choice or a
// button change is one complete gesture; the combo box holds the choices in order, the button is
// on from 0.5.
//
// Message thread only, but for the listener. The parameter and the control must outlive the
// attachment.
class ParameterAttachment : private juce::AudioProcessorParameter::Listener,
                            private juce::Timer,
                            private juce::Slider::Listener,
                            private juce::ComboBox::Listener,
                            private juce::Button::Listener
{
public:
    // `onValue` hears each new value, in the parameter's own units, once sendInitialUpdate has
    // been called or the value has moved.
    ParameterAttachment(juce::RangedAudioParameter& parameter, std::function<void(float)> onValue);
    ParameterAttachment(juce::RangedAudioParameter& parameter, juce::Slider& slider);
    ParameterAttachment(juce::RangedAudioParameter& parameter, juce::ComboBox& box);
    ParameterAttachment(juce::RangedAudioParameter& parameter, juce::Button& button);
    ~ParameterAttachment() override;

    ParameterAttachment(const ParameterAttachment&) = delete;
    ParameterAttachment& operator=(const ParameterAttachment&) = delete;

    // Shows the value the parameter has now.
    void sendInitialUpdate();

    // The host's change gesture around the user's edits; values in the parameter's own units,
    // sent only when they differ from the parameter's.
    void beginGesture();
    void setValueAsPartOfGesture(float plainValue);
    void setValueAsCompleteGesture(float plainValue);
    void endGesture();

    // The poll's step, which the timer takes every 33 ms: shows a value that moved since it was
    // last shown. Also notes the calling thread as the message thread.
    void showMovedValue();

private:
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}
    void timerCallback() override;

    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;

    // Shows the parameter's current value through `show`, without hearing the control's answer.
    void showCurrentValue();
    void start();
    template <typename Send> void sendIfChanged(float plainValue, Send&& send);

    juce::RangedAudioParameter& parameter;
    std::function<void(float)> show; // the value in the parameter's own units
    juce::Slider* slider = nullptr;
    juce::ComboBox* comboBox = nullptr;
    juce::Button* button = nullptr;
    float shownValue = 0.0f; // normalised, as last shown
    bool showing = false;    // the control is being set from the parameter
    NotedThread messageThread;

    JUCE_LEAK_DETECTOR(ParameterAttachment)
};
} // namespace quill
