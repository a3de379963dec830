#pragma once

#include "look/ParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// The slim vertical MORPH control beside the canvas's plot: the lit band reaches from the centre
// line up (RUSH) and down (DRAG) by the effect amount. A drag, a wheel burst or a double-click
// (100 %) each reaches the host as one change gesture. Message thread.
class MorphBar : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    // `amount` is the processor's "amount" parameter; it must outlive the bar.
    explicit MorphBar(juce::RangedAudioParameter& amount);
    // Closes a gesture still open (wheel or drag), so the host never sees a begin without its end.
    ~MorphBar() override;

    // The amount shown: the parameter's real value limited to 0..1.
    float currentAmount() const;

    // A gesture opened by the wheel is in progress (until 350 ms after its last notch).
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }
    // Ends a gesture opened by the wheel at once (undo and redo do, before they step); the host
    // hears its end and the turn becomes an undo step. Nothing without one.
    void endWheelGesture();

    // Drawn lit: the pointer is over the bar or a button is held on it, or a wheel gesture is
    // open. The canvas's painting shows the MORPH band active by the same rule.
    bool isHighlighted() const;

    // The amount set by a press at `y` on a bar of height `height`: the distance from the centre
    // line, 0 at the centre and 1 at either end.
    static float amountAtY(float y, float height) noexcept;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint(juce::Graphics&) override;

private:
    void timerCallback() override; // runs only while a wheel gesture is open

    juce::RangedAudioParameter& parameter;
    bool wheelGestureOpen = false;
    bool dragging = false;        // a press gesture is open
    juce::uint32 lastWheelMs = 0; // Clock ms of the last wheel event that was used
    ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MorphBar)
};
} // namespace quill
