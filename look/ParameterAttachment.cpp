/*
 * Keeps a parameter and a slider, combo box, button or plain callback on the same value. Parameter
 * changes reach the control through showCurrentValue, at once when they arrive on the message
 * thread and otherwise at the next timer poll; user changes go from the control's listener
 * callbacks through sendIfChanged to the host. The showing flag breaks the loop between the two
 * directions, and shownValue, a normalised value, tells the poll what is already on display.
 * Constructors given a control fill it before listening to it, and start comes last.
 */
#include "look/ParameterAttachment.h"

#include <utility>

namespace quill
{
namespace
{
constexpr int pollIntervalMs = 33;

// The parameter's range as the slider's, with the parameter's own conversions and snapping.
juce::NormalisableRange<double> sliderRange(const juce::RangedAudioParameter& parameter)
{
    auto range = parameter.getNormalisableRange();

    // Each conversion works on its own copy of the range and takes the bounds its caller passes
    // in; writing them is why the lambdas are mutable.
    auto from0to1 = [range](double start, double end, double proportion) mutable
    {
        range.start = static_cast<float>(start);
        range.end = static_cast<float>(end);
        return static_cast<double>(range.convertFrom0to1(static_cast<float>(proportion)));
    };
    auto to0to1 = [range](double start, double end, double value) mutable
    {
        range.start = static_cast<float>(start);
        range.end = static_cast<float>(end);
        return static_cast<double>(range.convertTo0to1(static_cast<float>(value)));
    };
    auto snap = [range](double start, double end, double value) mutable
    {
        range.start = static_cast<float>(start);
        range.end = static_cast<float>(end);
        return static_cast<double>(range.snapToLegalValue(static_cast<float>(value)));
    };

    juce::NormalisableRange<double> result{range.start, range.end, std::move(from0to1),
                                           std::move(to0to1), std::move(snap)};
    // The constructor that takes functions has no arguments for these, so they are copied across
    // separately.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

ParameterAttachment::ParameterAttachment(juce::RangedAudioParameter& p,
                                         std::function<void(float)> onValue)
    : parameter(p), show(std::move(onValue))
{
    // The value is recorded but not shown: onValue first runs when the parameter changes.
    shownValue = parameter.getValue();
    start();
}

ParameterAttachment::ParameterAttachment(juce::RangedAudioParameter& p, juce::Slider& s)
    : parameter(p), slider(&s)
{
    show = [this](float value) { slider->setValue(value, juce::sendNotificationSync); };

    auto& param = parameter;
    // The text functions stay in the slider after this attachment is gone, so they hold the
    // parameter and not this; the parameter must outlive their use.
    slider->valueFromTextFunction = [&param](const juce::String& text)
    { return static_cast<double>(param.convertFrom0to1(param.getValueForText(text))); };
    slider->textFromValueFunction = [&param](double value)
    { return param.getText(param.convertTo0to1(static_cast<float>(value)), 0); };
    slider->setDoubleClickReturnValue(true, parameter.convertFrom0to1(parameter.getDefaultValue()));
    slider->setNormalisableRange(sliderRange(parameter));

    // The range must be in place first, or the slider would clamp the value to its earlier limits.
    sendInitialUpdate();
    // setValue notifies only on a change, so this direct call covers a slider already at the
    // value.
    slider->valueChanged();
    slider->addListener(this);
    start();
}

ParameterAttachment::ParameterAttachment(juce::RangedAudioParameter& p, juce::ComboBox& box)
    : parameter(p), comboBox(&box)
{
    show = [this](float value)
    {
        const float proportion = parameter.convertTo0to1(value);
        // Five items and a proportion of 0.5 give index 2; comboBoxChanged reverses this with 2 /
        // 4.
        const int index =
            juce::roundToInt(proportion * static_cast<float>(comboBox->getNumItems() - 1));
        if (index != comboBox->getSelectedItemIndex())
            comboBox->setSelectedItemIndex(index, juce::sendNotificationSync);
    };

    sendInitialUpdate();
    comboBox->addListener(this);
    start();
}

ParameterAttachment::ParameterAttachment(juce::RangedAudioParameter& p, juce::Button& b)
    : parameter(p), button(&b)
{
    show = [this](float value)
    { button->setToggleState(value >= 0.5f, juce::sendNotificationSync); };

    sendInitialUpdate();
    button->addListener(this);
    start();
}

ParameterAttachment::~ParameterAttachment()
{
    // Once the parameter's listener lock has let go of this, no other thread can be inside it.
    parameter.removeListener(this);
    stopTimer();
    if (slider != nullptr)
        slider->removeListener(this);
    if (comboBox != nullptr)
        comboBox->removeListener(this);
    if (button != nullptr)
        button->removeListener(this);
}

void ParameterAttachment::start()
{
    // Done before addListener, because parameterValueChanged consults messageThread from its first
    // call on.
    messageThread.noteIfMessageThread();
    parameter.addListener(this);
    startTimer(pollIntervalMs);
}

//==================================================================================================
// From the parameter to the control

void ParameterAttachment::sendInitialUpdate()
{
    showCurrentValue();
}

void ParameterAttachment::showCurrentValue()
{
    // Stored before showing, and the stored value is the one shown, so a change from another
    // thread in between still differs at the next poll.
    shownValue = parameter.getValue();
    if (show == nullptr)
        return;
    // Setting a control notifies its listeners synchronously, this one included; the flag makes
    // them ignore it until show returns.
    const juce::ScopedValueSetter<bool> quiet(showing, true);
    show(parameter.convertFrom0to1(shownValue));
}

void ParameterAttachment::showMovedValue()
{
    messageThread.noteCurrentThread();
    if (parameter.getValue() != shownValue)
        showCurrentValue();
}

void ParameterAttachment::timerCallback()
{
    showMovedValue();
}

void ParameterAttachment::parameterValueChanged(int, float)
{
    // Off the message thread (host automation on the audio thread, a host's restore on its own
    // thread) the poll shows the value: nothing here may lock, allocate or touch the control.
    if (messageThread.isCurrentThread())
        showCurrentValue();
}

//==================================================================================================
// From the user to the parameter

template <typename Send> void ParameterAttachment::sendIfChanged(float plainValue, Send&& send)
{
    // Compared in normalised form, since that is what getValue returns; an unchanged value sends
    // nothing and opens no gesture.
    const float normalised = parameter.convertTo0to1(plainValue);
    if (parameter.getValue() != normalised)
        send(normalised);
}

void ParameterAttachment::beginGesture()
{
    parameter.beginChangeGesture();
}

void ParameterAttachment::setValueAsPartOfGesture(float plainValue)
{
    sendIfChanged(plainValue,
                  [this](float normalised) { parameter.setValueNotifyingHost(normalised); });
}

void ParameterAttachment::setValueAsCompleteGesture(float plainValue)
{
    sendIfChanged(plainValue,
                  [this](float normalised)
                  {
                      // The host needs a begin and an end around the change, and a click has no
                      // drag to supply them.
                      beginGesture();
                      parameter.setValueNotifyingHost(normalised);
                      endGesture();
                  });
}

void ParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void ParameterAttachment::sliderValueChanged(juce::Slider*)
{
    if (!showing)
        setValueAsPartOfGesture(static_cast<float>(slider->getValue()));
}

void ParameterAttachment::sliderDragStarted(juce::Slider*)
{
    beginGesture();
}

void ParameterAttachment::sliderDragEnded(juce::Slider*)
{
    endGesture();
}

void ParameterAttachment::comboBoxChanged(juce::ComboBox*)
{
    if (showing)
        return;
    const int items = comboBox->getNumItems();
    const float selected = static_cast<float>(comboBox->getSelectedItemIndex());
    // A single item would divide by zero, so it maps to 0.
    const float proportion = items > 1 ? selected / static_cast<float>(items - 1) : 0.0f;
    setValueAsCompleteGesture(parameter.convertFrom0to1(proportion));
}

void ParameterAttachment::buttonClicked(juce::Button*)
{
    if (!showing)
        setValueAsCompleteGesture(button->getToggleState() ? 1.0f : 0.0f);
}
} // namespace quill
