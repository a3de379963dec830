// The slider rows: what their value box and note line say for the processor's own value texts,
// the percent reader, the note's sources and their priority, and the row's layout.

#include "deck/ParamRow.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace palette = quill::palette;

// The text that the processor prints for a parameter at a plain value.
juce::String processorText(QuillstreamProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    return parameter->getText(parameter->convertTo0to1(value), 0);
}

struct RowFixture : testing::Test
{
    QuillstreamProcessor processor;
};
} // namespace

TEST_F(RowFixture, ValueBoxAndNoteFollowTheProcessorsValueTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* valueText; // what the processor prints, checked first
        const char* box;
        const char* note;
        bool hint;
    };
    const Case cases[] = {
        {paramIds::slew, 0.0f, "0 ms (instant steps)", "0 ms", "instant steps", true},
        {paramIds::slew, 40.0f, "40 ms", "40 ms", "", false},
        {paramIds::rushRoom, 0.0f, "0 ms (drag only)", "0 ms", "drag only", true},
        {paramIds::rushRoom, 120.0f, "120 ms latency", "120 ms", "reported plugin latency", false},
        {paramIds::rushRoom, 1000.0f, "1000 ms (extreme latency)", "1000 ms", "extreme latency",
         true},
        {paramIds::jump, 0.5f, "50.0 % (original)", "50.0 %", "original", true},
        {paramIds::jump, 0.625f, "62.5 % / boost", "62.5 %", "boost", true},
        {paramIds::jump, 0.25f, "25.0 % / cut", "25.0 %", "cut", true},
        {paramIds::pitchFollow, 0.0f, "0 % (pitch locked)", "0 %", "pitch locked", true},
        {paramIds::pitchFollow, 1.0f, "100 % (full pitch dive)", "100 %", "full pitch dive", true},
        {paramIds::pitchFollow, 0.5f, "50.0 % (partial dive)", "50.0 %", "partial dive", true},
        {paramIds::freeBpm, 120.0f, "120.00 BPM", "120.00 BPM", "", false},
        {paramIds::mix, 0.5f, "50.0 %", "50.0 %", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.value);
        const auto text = processorText(processor, c.id, c.value);
        ASSERT_EQ(text, c.valueText);
        EXPECT_EQ(quill::shortValueText(text), c.box);
        const auto derived = quill::deriveNote(text);
        EXPECT_EQ(derived.text, c.note);
        EXPECT_EQ(derived.isHint, c.hint);
        EXPECT_EQ(quill::chooseShownNote({}, {}, palette::alert, derived).colour,
                  c.hint ? palette::rowLabelActive : palette::rowLabel);
    }
}

TEST(ParamRowTexts, SlashWinsOverParenthesisAndTrailingParenthesesAllGo)
{
    struct Case
    {
        const char* valueText;
        const char* box;
        const char* note;
    };
    const Case cases[] = {
        {"50.0 % / boost (x)", "50.0 %", "boost (x)"}, // " / " decides, though " (" comes later
        {"5 ms (a (b)) / c", "5 ms", "c"},
        {"0 ms (drag only))", "0 ms", "drag only"},
        {"300 ms latency / note", "300 ms", "note"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.valueText);
        EXPECT_EQ(quill::shortValueText(c.valueText), c.box);
        EXPECT_EQ(quill::deriveNote(c.valueText).text, c.note);
    }
}

TEST(ParamRowTexts, PercentReaderTakesANumberFromTheStartOrKeepsTheValue)
{
    struct Case
    {
        const char* typed;
        double expected;
    };
    const double current = 0.7;
    const Case cases[] = {
        {"12.5", 0.125}, {"50 %", 0.5},    {"  50  ", 0.5}, {"100", 1.0},
        {"-", current},  {"abc", current}, {"", current},   {"abc5", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_DOUBLE_EQ(quill::percentFromTypedText(c.typed, current), c.expected);
    }
}

TEST_F(RowFixture, TypingIntoThePercentBoxesSetsTheParameter)
{
    quill::ParamRow mix(processor.apvts, paramIds::mix, "Mix");
    quill::ParamRow slew(processor.apvts, paramIds::slew, "Slew");

    mix.slider.setValue(mix.slider.getValueFromText("12.5"), juce::sendNotificationSync);
    EXPECT_NEAR(processor.apvts.getRawParameterValue(paramIds::mix)->load(), 0.125f, 1e-6f);
    mix.slider.setValue(mix.slider.getValueFromText("-"), juce::sendNotificationSync);
    EXPECT_NEAR(processor.apvts.getRawParameterValue(paramIds::mix)->load(), 0.125f, 1e-6f);

    // Other rows read typed text as the parameter does: milliseconds stay milliseconds.
    EXPECT_DOUBLE_EQ(slew.slider.getValueFromText("40"), 40.0);
}

TEST_F(RowFixture, RowShowsItsValueNoteAndDescriptionAndFollowsTheParameter)
{
    quill::ParamRow row(processor.apvts, paramIds::slew, "Slew");
    EXPECT_EQ(row.nameLabel.getText(), "Slew");
    EXPECT_EQ(row.slider.getTitle(), "Slew");
    EXPECT_EQ(row.slider.getTextFromValue(row.slider.getValue()), "0 ms");
    EXPECT_EQ(row.noteLabel.getText(), "instant steps");
    EXPECT_EQ(row.noteLabel.findColour(juce::Label::textColourId), palette::rowLabelActive);
    EXPECT_EQ(row.slider.getDescription(), "Slew: 0 ms (instant steps)");
    EXPECT_TRUE(quill::isDeckControl(row.slider));

    processor.setParameterValue(paramIds::slew, 40.0f);
    EXPECT_EQ(row.noteLabel.getText(), "");
    EXPECT_EQ(row.noteLabel.findColour(juce::Label::textColourId), palette::rowLabel);
    EXPECT_EQ(row.slider.getDescription(), "Slew: 40 ms");
}

TEST_F(RowFixture, LockOutranksTheOutsideNoteWhichOutranksTheDerivedOne)
{
    quill::ParamRow row(processor.apvts, paramIds::rushRoom, "Rush room");
    auto shown = [&]
    {
        return std::make_pair(row.noteLabel.getText(),
                              row.noteLabel.findColour(juce::Label::textColourId));
    };
    ASSERT_EQ(shown(), std::make_pair(juce::String("reported plugin latency"), palette::rowLabel));

    row.setNote("this drawing needs 240 ms", palette::alert);
    EXPECT_EQ(shown(), std::make_pair(juce::String("this drawing needs 240 ms"), palette::alert));
    EXPECT_EQ(row.slider.getDescription(), "Rush room: 120 ms latency. this drawing needs 240 ms");

    row.setLocked(true, "held");
    EXPECT_FALSE(row.slider.isEnabled());
    EXPECT_EQ(shown(), std::make_pair(juce::String("held"), palette::rowLabel));
    EXPECT_EQ(row.slider.getDescription(), "Rush room: 120 ms latency. held");

    row.setLocked(false, "held");
    EXPECT_TRUE(row.slider.isEnabled());
    EXPECT_EQ(shown(), std::make_pair(juce::String("this drawing needs 240 ms"), palette::alert));

    row.setNote({}, palette::alert);
    EXPECT_EQ(shown(), std::make_pair(juce::String("reported plugin latency"), palette::rowLabel));
    EXPECT_EQ(row.slider.getDescription(), "Rush room: 120 ms latency");
}

TEST_F(RowFixture, SettingTheSameNoteAgainChangesNothingButAnotherColourDoes)
{
    quill::ParamRow row(processor.apvts, paramIds::slew, "Slew");
    row.setNote("capped", palette::amber);

    // A second identical call must not rewrite the texts: the planted description survives.
    row.slider.setDescription("planted");
    row.setNote("capped", palette::amber);
    EXPECT_EQ(row.slider.getDescription(), "planted");

    row.setNote("capped", palette::alert);
    EXPECT_EQ(row.noteLabel.findColour(juce::Label::textColourId), palette::alert);
    EXPECT_EQ(row.slider.getDescription(), "Slew: 0 ms (instant steps). capped");
}

TEST_F(RowFixture, LaysOutTheSliderBandNameLineAccessoryAndNote)
{
    quill::ParamRow row(processor.apvts, paramIds::rushRoom, "Rush room");
    juce::ToggleButton accessory("AUTO");
    row.slider.getProperties().set(quill::properties::valueWidth, 64);
    row.setAccessory(accessory);
    EXPECT_EQ(accessory.getParentComponent(), &row);
    EXPECT_TRUE(accessory.isVisible());
    EXPECT_EQ(row.getPreferredHeight(), 45);

    const int nameEnd = static_cast<int>(
        std::ceil(row.nameLabel.getFont().getStringWidthFloat(row.nameLabel.getText())));

    struct Case
    {
        int width, height;
        juce::Rectangle<int> slider, name, accessory, note;
    };
    const Case cases[] = {
        {216, 45, {0, 0, 216, 34}, {0, 0, 152, 16}, {nameEnd + 16, 0, 64, 16}, {0, 34, 216, 11}},
        {216, 60, {0, 0, 216, 34}, {0, 0, 152, 16}, {nameEnd + 16, 0, 64, 16}, {0, 34, 216, 11}},
        {216, 20, {0, 0, 216, 20}, {0, 0, 152, 16}, {nameEnd + 16, 0, 64, 16}, {0, 20, 216, 0}},
        // Narrower than its value box: the name line has no room at all.
        {50, 45, {0, 0, 50, 34}, {0, 0, 0, 16}, {nameEnd + 16, 0, 0, 16}, {0, 34, 50, 11}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        row.setSize(c.width, c.height);
        EXPECT_EQ(row.slider.getBounds(), c.slider);
        EXPECT_EQ(row.nameLabel.getBounds(), c.name);
        EXPECT_EQ(accessory.getBounds(), c.accessory);
        EXPECT_EQ(row.noteLabel.getBounds(), c.note);
    }
    // Name and accessory lie over the slider; the name takes no clicks, the accessory its own.
    EXPECT_GT(row.getIndexOfChildComponent(&row.nameLabel),
              row.getIndexOfChildComponent(&row.slider));
    EXPECT_GT(row.getIndexOfChildComponent(&accessory), row.getIndexOfChildComponent(&row.slider));
}

TEST_F(RowFixture, OnlyTheTrackAndTheValueBoxTakeAPressTheRestIsTheRows)
{
    quill::QuillLookAndFeel lookAndFeel;
    quill::ParamRow row(processor.apvts, paramIds::rushRoom, "Rush room");
    row.setLookAndFeel(&lookAndFeel);
    juce::ToggleButton accessory("AUTO");
    row.slider.getProperties().set(quill::properties::valueWidth, 64);
    row.setAccessory(accessory);
    row.setSize(216, 45);
    row.setVisible(true);
    const int nameEnd = static_cast<int>(std::ceil(quill::labelTextWidth(row.nameLabel)));
    juce::Component* valueBox = row.slider.getChildComponent(0);
    ASSERT_NE(valueBox, nullptr);

    struct Case
    {
        const char* where;
        juce::Point<int> at;
        juce::Component* found;
    };
    const Case cases[] = {
        {"the name", {nameEnd / 2, 8}, &row},
        {"between the name and AUTO", {nameEnd + 8, 8}, &row},
        {"AUTO", {nameEnd + 40, 8}, &accessory},
        {"the value box", {190, 8}, valueBox},
        {"the track's middle", {108, 25}, &row.slider},
        {"the thumb at the track's left end", {1, 25}, &row.slider},
        {"the thumb at the track's right end", {214, 25}, &row.slider},
        {"the note", {108, 40}, &row},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row.getComponentAt(c.at), c.found) << c.where;
    row.setLookAndFeel(nullptr);
}

TEST_F(RowFixture, AnUnknownIdLeavesTheSliderUnboundWithABareNumber)
{
    quill::ParamRow row(processor.apvts, "nosuchparameter", "Nothing");
    EXPECT_EQ(row.slider.getTextFromValue(0.25), "0.25");
    EXPECT_EQ(row.noteLabel.getText(), "");
    EXPECT_EQ(row.slider.getDescription(), "Nothing: ");
}
