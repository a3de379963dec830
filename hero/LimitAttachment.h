#pragma once

#include "look/ParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quill
{
// Which side of the reference tempo a limit belongs to.
enum class LimitSide : int
{
    slow = 0, // "leftbpm", below the reference
    fast = 1, // "rightbpm", above the reference
};

// Binds a hero limit knob to its tempo-limit parameter and keeps the knob on its own side of the
// reference tempo: the slow knob spans from the parameter's minimum to just below the reference,
// linear in BPM; the fast knob from just above the reference to the parameter's maximum, linear
// in beat period (1/BPM), so that equal turns are equal changes of the beat's length. A value
// set from the knob stays at least one parameter step on its side; a value that reaches the
// parameter from elsewhere (automation, presets, the arc's grips, the processor carrying the
// limits to a new tempo) is shown as it is, on the parameter's whole range when it lies on the
// wrong side. The range follows the reference tempo within 100 ms.
//
// Message thread only. The parameter and the slider must outlive the attachment.
class LimitAttachment : private juce::Slider::Listener, private juce::Timer
{
public:
    // `referenceTempo` returns the tempo the knob keeps its side of, in BPM.
    LimitAttachment(juce::RangedAudioParameter& parameter, juce::Slider& slider, LimitSide side,
                    std::function<float()> referenceTempo);
    // Ends the change gesture of a drag that the editor's closing cut short, so that the host and
    // the undo history do not wait for an end that never comes. The slider keeps its text
    // functions.
    ~LimitAttachment() override;

    // What range the knob shows a value on.
    enum class RangeKind
    {
        parameter,  // the parameter's own range: the value lies on the wrong side
        slowLinear, // [start, max(v, r - step)], linear in BPM
        fastPeriod, // [min(v, r + step), end], linear in 1/BPM
    };

    struct KnobRange
    {
        RangeKind kind = RangeKind::parameter;
        double start = 0.0;
        double end = 0.0;
    };

    // The range for value `valueBpm` at reference `referenceBpm` with the parameter's range.
    // Bounds past the parameter's range are held to it, and bounds that would lie less than one
    // step apart (a reference within a step of the parameter's end) give the parameter's range.
    static KnobRange knobRange(LimitSide side, float valueBpm, float referenceBpm,
                               const juce::NormalisableRange<float>& parameterRange) noexcept;

    // The value a knob move sets: at least one step on its own side of the reference.
    static float keptOnSide(LimitSide side, float valueBpm, float referenceBpm,
                            float stepBpm) noexcept;

    // The fast knob's travel between `start` and `end` BPM, linear in beat period: proportion 0..1
    // to BPM and back, and the nearest multiple of `stepBpm` (halves away from zero) held to the
    // range.
    static double periodFrom0to1(double start, double end, double proportion) noexcept;
    static double periodTo0to1(double start, double end, double bpm) noexcept;
    static double snapToInterval(double start, double end, double stepBpm, double bpm) noexcept;

private:
    friend struct LimitAttachmentTestAccess;

    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void timerCallback() override;

    // Gives the knob the range for `valueBpm` at the current reference (only when it changed) and
    // shows the value, without hearing its own slider notifications.
    void rerange(float valueBpm);
    float currentValue() const;
    juce::NormalisableRange<double> sliderRangeFor(const KnobRange& range) const;

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    const LimitSide side;
    std::function<float()> referenceTempo;
    float lastReference = -1.0f; // BPM seen by the last rerange
    RangeKind shownKind = RangeKind::parameter;
    bool updating = false; // rerange is moving the slider
    bool dragging = false; // between the slider's drag start and end
    ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LimitAttachment)
};
} // namespace quill
