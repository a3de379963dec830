/*
 * Keeps a knob and its limit parameter in step while the knob's range moves with the reference
 * tempo. Parameter changes arrive through the attachment's callback in rerange, which picks a
 * range with knobRange, builds it with sliderRangeFor and sets the slider. Knob moves go the other
 * way, through sliderValueChanged and keptOnSide to the parameter. The updating flag keeps the
 * first path from setting off the second, and a timer calls rerange when only the reference has
 * moved.
 */
#include "hero/LimitAttachment.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr int rerangeIntervalMs = 100;
// Bounds computed from float tempos land a hair off the parameter's 0.01 BPM grid; a span short
// of one step by less than this share of a step still counts as one step.
constexpr double roundingSlack = 1.0e-3;
} // namespace

//==================================================================================================
// Rules

LimitAttachment::KnobRange
LimitAttachment::knobRange(LimitSide side, float valueBpm, float referenceBpm,
                           const juce::NormalisableRange<float>& parameterRange) noexcept
{
    const double start = parameterRange.start;
    const double end = parameterRange.end;
    const double step = parameterRange.interval;
    const double v = valueBpm;
    const double r = referenceBpm;
    const KnobRange whole{RangeKind::parameter, start, end};

    const bool slow = side == LimitSide::slow;
    // Strict on both sides: a value equal to the reference, or a NaN, gets the parameter's whole
    // range.
    const bool onOwnSide = slow ? valueBpm < referenceBpm : valueBpm > referenceBpm;
    if (!onOwnSide)
        return whole;

    // At a reference of 120 and a step of 0.01 the slow range ends at 119.99. A value of 119.995
    // from elsewhere moves that end out to 119.995, so the knob can still show it.
    KnobRange own{slow ? RangeKind::slowLinear : RangeKind::fastPeriod,
                  slow ? start : std::min(v, r + step), slow ? std::max(v, r - step) : end};
    own.start = std::clamp(own.start, start, end);
    own.end = std::clamp(own.end, start, end);
    // A reference within a step of the parameter's end leaves no travel: JUCE's range would
    // assert and the period mapping would divide by zero.
    if (!(own.end > own.start) || own.end - own.start < step * (1.0 - roundingSlack))
        return whole;
    return own;
}

float LimitAttachment::keptOnSide(LimitSide side, float valueBpm, float referenceBpm,
                                  float stepBpm) noexcept
{
    // The bound comes first because std::min and std::max return their first argument when the
    // second is NaN. At a reference of 120 and a step of 0.01, a slow value of 125 becomes 119.99.
    return side == LimitSide::slow ? std::min(referenceBpm - stepBpm, valueBpm)
                                   : std::max(referenceBpm + stepBpm, valueBpm);
}

double LimitAttachment::periodFrom0to1(double start, double end, double proportion) noexcept
{
    // Interpolates between the two periods: halfway from 120 to 240 BPM is 160 BPM, not 180.
    // Neither bound may be zero.
    return 1.0 / (1.0 / start + proportion * (1.0 / end - 1.0 / start));
}

double LimitAttachment::periodTo0to1(double start, double end, double bpm) noexcept
{
    // The inverse of periodFrom0to1: 160 BPM between 120 and 240 gives 0.5. Equal bounds would
    // divide by zero, which knobRange rules out for the knob.
    return (1.0 / bpm - 1.0 / start) / (1.0 / end - 1.0 / start);
}

double LimitAttachment::snapToInterval(double start, double end, double stepBpm,
                                       double bpm) noexcept
{
    // Multiples are counted from zero, not from `start`, and a step of zero turns snapping off.
    // Clamping comes last, since rounding can step past a bound that lies off the grid.
    const double snapped = stepBpm > 0.0 ? std::round(bpm / stepBpm) * stepBpm : bpm;
    return std::clamp(snapped, start, end);
}

//==================================================================================================
// The attachment

LimitAttachment::LimitAttachment(juce::RangedAudioParameter& limitParameter, juce::Slider& knob,
                                 LimitSide limitSide, std::function<float()> reference)
    : parameter(limitParameter), slider(knob), side(limitSide),
      referenceTempo(std::move(reference)),
      attachment(limitParameter, [this](float valueBpm) { rerange(valueBpm); })
{
    const auto& range = parameter.getNormalisableRange();
    // Text is read and written by the parameter itself, so the knob shows the same wording and
    // legal values whichever range it is on.
    slider.valueFromTextFunction = [this](const juce::String& text)
    {
        const auto& r = parameter.getNormalisableRange();
        const float normalised = std::clamp(parameter.getValueForText(text), 0.0f, 1.0f);
        return static_cast<double>(r.snapToLegalValue(r.convertFrom0to1(normalised)));
    };
    slider.textFromValueFunction = [this](double value)
    {
        const auto& r = parameter.getNormalisableRange();
        return parameter.getText(r.convertTo0to1(r.snapToLegalValue(static_cast<float>(value))), 0);
    };

    const float defaultNormalised = std::clamp(parameter.getDefaultValue(), 0.0f, 1.0f);
    slider.setDoubleClickReturnValue(true, static_cast<double>(range.snapToLegalValue(
                                               range.convertFrom0to1(defaultNormalised))));

    // Comes after the text functions are set, because rerange refreshes the knob's text through
    // them.
    attachment.sendInitialUpdate();
    slider.addListener(this);
    startTimer(rerangeIntervalMs);
}

LimitAttachment::~LimitAttachment()
{
    // Timer and listener go first, so neither calls back during the rest of the teardown.
    stopTimer();
    slider.removeListener(this);
    // The knob may outlive the attachment: its text functions must not call into it afterwards.
    slider.textFromValueFunction = nullptr;
    slider.valueFromTextFunction = nullptr;
    if (dragging)
        attachment.endGesture();
}

float LimitAttachment::currentValue() const
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue(
        range.convertFrom0to1(std::clamp(parameter.getValue(), 0.0f, 1.0f)));
}

juce::NormalisableRange<double> LimitAttachment::sliderRangeFor(const KnobRange& wanted) const
{
    const auto& range = parameter.getNormalisableRange();
    const double step = range.interval;
    switch (wanted.kind)
    {
    case RangeKind::slowLinear:
        return {wanted.start, wanted.end, step, 1.0};
    case RangeKind::fastPeriod:
    {
        // The functions capture the step by value and nothing of the attachment, so the slider may
        // keep this range after the attachment is gone.
        juce::NormalisableRange<double> period(
            wanted.start, wanted.end,
            [](double s, double e, double x) { return periodFrom0to1(s, e, x); },
            [](double s, double e, double v) { return periodTo0to1(s, e, v); },
            [step](double s, double e, double v) { return snapToInterval(s, e, step, v); });
        // This constructor leaves the interval at zero, and the slider reads its step size from
        // there.
        period.interval = step;
        return period;
    }
    case RangeKind::parameter:
        break;
    }
    return {static_cast<double>(range.start), static_cast<double>(range.end), step,
            static_cast<double>(range.skew), range.symmetricSkew};
}

void LimitAttachment::rerange(float valueBpm)
{
    const juce::ScopedValueSetter<bool> quiet(updating, true);
    const float reference = referenceTempo();
    lastReference = reference;

    const auto wanted = knobRange(side, valueBpm, reference, parameter.getNormalisableRange());
    // The kind is compared as well as the bounds, because equal bounds can still need a different
    // mapping.
    if (wanted.kind != shownKind || slider.getMinimum() != wanted.start ||
        slider.getMaximum() != wanted.end)
    {
        shownKind = wanted.kind;
        slider.setNormalisableRange(sliderRangeFor(wanted));
    }
    // The notification must be synchronous: listeners then run while `updating` is still true. A
    // later one would reach sliderValueChanged as a knob move and write to the parameter.
    slider.setValue(valueBpm, juce::sendNotificationSync);
    // setValue leaves the text alone when the value has not changed.
    slider.updateText();
}

void LimitAttachment::sliderValueChanged(juce::Slider*)
{
    if (updating)
        return;
    const float value = static_cast<float>(slider.getValue());
    const float kept =
        keptOnSide(side, value, referenceTempo(), parameter.getNormalisableRange().interval);
    // During a drag the gesture is already open, so the value joins it; any other change needs a
    // gesture of its own.
    if (dragging)
        attachment.setValueAsPartOfGesture(kept);
    else
        attachment.setValueAsCompleteGesture(kept);

    // Pulled back to its side: put the knob where the parameter is.
    if (kept != value)
        rerange(currentValue());
}

void LimitAttachment::sliderDragStarted(juce::Slider*)
{
    // The destructor also reads this flag, to know whether a gesture is still open.
    dragging = true;
    attachment.beginGesture();
}

void LimitAttachment::sliderDragEnded(juce::Slider*)
{
    dragging = false;
    attachment.endGesture();
}

void LimitAttachment::timerCallback()
{
    // rerange stores the reference it used, so each change is handled once. The parameter keeps
    // its value; only the knob's range and display follow.
    if (referenceTempo() == lastReference)
        return;
    rerange(currentValue());
}
} // namespace quill
