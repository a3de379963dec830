// The attachment that binds the editor's controls to the parameters: a value set on another
// thread reaches the control only when the message thread reads it, a value set on the message
// thread at once, and the user's edits reach the host inside change gestures. On the processor's
// real parameters: a slider, a combo box, a button and a function.

#include "look/ParameterAttachment.h"

#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
// Counts the change gestures the host hears of.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter(juce::AudioProcessorParameter& p) : parameter(p)
    {
        parameter.addListener(this);
    }
    ~GestureCounter() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
};

// One control of each kind on a parameter: what it shows (in the parameter's own units) and an
// edit of the user's that asks for `plain`.
struct Bound
{
    std::function<float()> shown;
    std::function<void(float plain)> edit;
    std::unique_ptr<quill::ParameterAttachment> attachment;
};

struct Controls
{
    juce::Slider slider;
    juce::ComboBox box;
    juce::ToggleButton button;
    float heard = -1.0f; // what the function was last given

    Bound bind(const char* kind, juce::RangedAudioParameter& parameter)
    {
        const juce::String k(kind);
        if (k == "slider")
            return {[this] { return static_cast<float>(slider.getValue()); },
                    [this](float plain)
                    {
                        const juce::Slider::ScopedDragNotification drag(slider);
                        slider.setValue(plain, juce::sendNotificationSync);
                    },
                    std::make_unique<quill::ParameterAttachment>(parameter, slider)};
        if (k == "combo box")
        {
            box.addItemList(dynamic_cast<juce::AudioParameterChoice&>(parameter).choices, 1);
            return {
                [this] { return static_cast<float>(box.getSelectedItemIndex()); },
                [this](float plain)
                { box.setSelectedItemIndex(static_cast<int>(plain), juce::sendNotificationSync); },
                std::make_unique<quill::ParameterAttachment>(parameter, box)};
        }
        if (k == "button")
            return {[this] { return button.getToggleState() ? 1.0f : 0.0f; },
                    [this](float plain)
                    {
                        if (button.getToggleState() != (plain >= 0.5f))
                            button.triggerClick();
                        quill::testing::pumpMessages(5);
                    },
                    std::make_unique<quill::ParameterAttachment>(parameter, button)};
        auto attachment = std::make_unique<quill::ParameterAttachment>(
            parameter, [this](float plain) { heard = plain; });
        auto* raw = attachment.get();
        attachment->sendInitialUpdate();
        return {[this] { return heard; },
                [raw](float plain) { raw->setValueAsCompleteGesture(plain); },
                std::move(attachment)};
    }
};

struct Case
{
    const char* kind;
    const char* id;
    float start, elsewhere, here, edited; // plain values: the start, set on another thread, set
                                          // on the message thread, the user's edit
};
const Case cases[] = {
    {"slider", paramIds::slew, 0.0f, 40.0f, 120.0f, 75.0f},
    {"combo box", paramIds::renderer, 0.0f, 1.0f, 0.0f, 1.0f},
    {"button", paramIds::hostSync, 1.0f, 0.0f, 1.0f, 0.0f},
    {"function", paramIds::amount, 1.0f, 0.25f, 0.5f, 0.75f},
};

void setPlainValue(juce::RangedAudioParameter& parameter, float plain)
{
    parameter.setValueNotifyingHost(parameter.convertTo0to1(plain));
}
} // namespace

TEST(ParameterAttachment, ShowsAValueFromAnotherThreadWhenTheMessageThreadReadsItAndItsOwnAtOnce)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        QuillstreamProcessor processor;
        auto& parameter = *processor.apvts.getParameter(c.id);
        setPlainValue(parameter, c.start);
        Controls controls;
        auto bound = controls.bind(c.kind, parameter);
        EXPECT_EQ(bound.shown(), c.start);

        // The host's thread (or the audio thread) sets a value: the control is not touched there.
        // (No messages are pumped here: the attachment's own 33 ms poll could be due by now on a
        // loaded machine, and it would rightly show the value.)
        std::thread([&] { setPlainValue(parameter, c.elsewhere); }).join();
        EXPECT_EQ(bound.shown(), c.start);

        // The poll reads it on the message thread; a second poll with nothing new shows nothing.
        bound.attachment->showMovedValue();
        EXPECT_EQ(bound.shown(), c.elsewhere);
        controls.heard = -1.0f;
        bound.attachment->showMovedValue();
        if (juce::String(c.kind) == "function")
        {
            EXPECT_EQ(controls.heard, -1.0f);
        }

        // A value set on the message thread shows at once.
        setPlainValue(parameter, c.here);
        EXPECT_EQ(bound.shown(), c.here);
    }
}

TEST(ParameterAttachment, SendsTheUsersEditInsideOneGestureAndNothingForTheValueInForce)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        QuillstreamProcessor processor;
        auto& parameter = *processor.apvts.getParameter(c.id);
        setPlainValue(parameter, c.start);
        Controls controls;
        auto bound = controls.bind(c.kind, parameter);
        const GestureCounter gestures(parameter);

        bound.edit(c.edited);
        EXPECT_EQ(parameter.convertFrom0to1(parameter.getValue()), c.edited);
        EXPECT_EQ(bound.shown(), c.edited);
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_EQ(gestures.ends, 1);

        // Asking for the value in force changes nothing and, but for a slider's drag, makes no
        // gesture.
        const int expectedGestures = juce::String(c.kind) == "slider" ? 2 : 1;
        bound.edit(c.edited);
        EXPECT_EQ(gestures.begins, expectedGestures);
        EXPECT_EQ(gestures.ends, expectedGestures);
    }
}

TEST(ParameterAttachment, GivesTheSliderTheParametersRangeTextsAndDefault)
{
    QuillstreamProcessor processor;
    auto& parameter = *processor.apvts.getParameter(paramIds::rushRoom);
    juce::Slider slider;
    const quill::ParameterAttachment attachment(parameter, slider);

    const auto& range = parameter.getNormalisableRange();
    EXPECT_EQ(slider.getMinimum(), range.start);
    EXPECT_EQ(slider.getMaximum(), range.end);
    EXPECT_EQ(slider.getInterval(), range.interval);
    EXPECT_EQ(slider.getDoubleClickReturnValue(),
              parameter.convertFrom0to1(parameter.getDefaultValue()));
    EXPECT_EQ(slider.getTextFromValue(120.0),
              parameter.getText(parameter.convertTo0to1(120.0f), 0));
    EXPECT_EQ(slider.getValueFromText("300"), 300.0);
    EXPECT_EQ(slider.getValue(), parameter.convertFrom0to1(parameter.getValue()));
}
