/*
 * Holds the processor's parameters to what a host sees and stores: place, id, name, kind, range,
 * default and texts. Two tests walk an expected table by index alongside
 * processor.getParameters(), one for the complete layout and one for the leading part that hosts
 * already know. The rest look closely at choice lists, the curved travels, text thresholds and the
 * way text and value convert into each other. The fixture builds a new processor for every test
 * and no test sets a parameter, so current values are still the defaults.
 */
#include "processor/QuillstreamProcessor.h"
#include "tests/support/ExpectedParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
// Tells the kind from the JUCE class by trying casts in turn. A parameter that is neither choice,
// toggle nor float fails the expectation but still comes back as a number, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
ParameterKind kindOf(const juce::AudioProcessorParameter& parameter)
{
    if (dynamic_cast<const juce::AudioParameterChoice*>(&parameter) != nullptr)
        return ParameterKind::choice;
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
        return ParameterKind::toggle;
    EXPECT_NE(dynamic_cast<const juce::AudioParameterFloat*>(&parameter), nullptr);
    return ParameterKind::number;
}

class ParameterLayout : public testing::Test
{
protected:
    // The id must be one the layout holds, since the result is a reference and cannot stand for
    // "none".
    juce::RangedAudioParameter& parameter(const char* id)
    {
        auto* found = processor.apvts.getParameter(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }

    juce::NormalisableRange<float> rangeOf(const char* id)
    {
        return parameter(id).getNormalisableRange();
    }

    // What the host shows for a value in the parameter's own units.
    juce::String textFor(const char* id, float value)
    {
        auto& p = parameter(id);
        // getText takes a position on the 0 to 1 travel, so the plain value is converted first.
        // convertTo0to1 also snaps it to a legal value, so the text can be that of a neighbouring
        // step.
        return p.getText(p.convertTo0to1(value), 0);
    }

    QuillstreamProcessor processor;
};
} // namespace

// The host sees the table: every row in its place, with its name, kind, range, default, texts and
// flags, and nothing besides.
TEST_F(ParameterLayout, OffersTheParametersOfTheTableInItsOrder)
{
    const auto& parameters = processor.getParameters();
    // Equal counts rule out surplus parameters and let the loop below index both lists by the same
    // number.
    ASSERT_EQ(static_cast<std::size_t>(parameters.size()), parameterCount);

    for (std::size_t index = 0; index < parameterCount; ++index)
    {
        const ParameterRow& row = parameterTable[index];
        SCOPED_TRACE(row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[static_cast<int>(index)]);
        ASSERT_NE(p, nullptr);

        EXPECT_EQ(p->getParameterID(), row.id);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), row.name);
        EXPECT_EQ(p->getLabel(), "");
        EXPECT_EQ(p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ(kindOf(*p), row.kind);
        EXPECT_EQ(p->isAutomatable(), row.automatable);

        const auto range = p->getNormalisableRange();
        EXPECT_EQ(range.start, row.lowest);
        EXPECT_EQ(range.end, row.highest);
        // The rushRoom travel is left out here; its whole-millisecond steps are checked through
        // snapToLegalValue in a test of their own.
        if (row.kind == ParameterKind::number && row.travel != ParameterTravel::rushRoom)
        {
            EXPECT_EQ(range.interval, row.interval);
        }
        EXPECT_EQ(processor.apvts.getRawParameterValue(row.id)->load(), row.defaultValue);
        // The raw value above must match exactly, but this one has passed through the 0 to 1
        // travel and back, so it gets a tolerance that grows with the range: about 0.01 for limits
        // of 1 to 1000.
        EXPECT_NEAR(range.convertFrom0to1(p->getDefaultValue()), row.defaultValue,
                    1e-5f * (row.highest - row.lowest));
        EXPECT_EQ(p->getCurrentValueAsText(), defaultTextOf(row));

        if (row.kind == ParameterKind::choice)
        {
            const auto& choices = dynamic_cast<juce::AudioParameterChoice&>(*p).choices;
            ASSERT_EQ(static_cast<std::size_t>(choices.size()), row.choices.size());
            for (std::size_t c = 0; c < row.choices.size(); ++c)
                EXPECT_EQ(choices[static_cast<int>(c)], row.choices[c]);
        }
        if (row.kind == ParameterKind::number)
        {
            // The text of a value in the middle of the travel, and how a typed "40" reads.
            EXPECT_EQ(p->getText(0.5f, 0), row.text(p->convertFrom0to1(0.5f)));
            const float typed = range.convertFrom0to1(p->getValueForText("40"));
            // A percent parameter takes "40" as 0.4. Any other number takes it as 40 in its own
            // units, pulled to the nearest end if the range does not reach that far.
            EXPECT_NEAR(typed,
                        row.typedAsPercent ? 0.4f : std::clamp(40.0f, row.lowest, row.highest),
                        1e-4f * (row.highest - row.lowest));
        }
    }
}

// What hosts have stored stays where they stored it, whatever the table says.
TEST_F(ParameterLayout, KeepsTheParametersHostsKnowInTheirPlaces)
{
    const auto& parameters = processor.getParameters();
    // At least as many, not exactly as many: new parameters may follow the known ones, but one
    // inserted among them shifts the later indices and fails the loop.
    ASSERT_GE(static_cast<std::size_t>(parameters.size()), knownParameterCount);
    for (std::size_t index = 0; index < knownParameterCount; ++index)
    {
        const KnownParameter& known = knownParameters[index];
        SCOPED_TRACE(known.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[static_cast<int>(index)]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), known.id);
        EXPECT_EQ(p->getName(100), known.name);
        EXPECT_EQ(kindOf(*p), known.kind);
        EXPECT_EQ(p->getNormalisableRange().start, known.lowest);
        EXPECT_EQ(p->getNormalisableRange().end, known.highest);
        EXPECT_EQ(p->isAutomatable(), known.isAutomatable);
    }
}

TEST_F(ParameterLayout, ChoiceParametersUseTheSharedLists)
{
    // The lists are spelled out because order matters as much as wording: a choice parameter's
    // value is an index. "1 Bar" is index 5 here but index 1 in the grids, which begin with the
    // longest length.
    const juce::StringArray cycles{"1/32",  "1/16",   "1/8",    "1/4 Bar", "1/2 Bar",
                                   "1 Bar", "2 Bars", "4 Bars", "8 Bars"};
    const juce::StringArray grids{"2 Bars",    "1 Bar",      "1/2 Bar",   "1/4 Bar",   "1/8 Bar",
                                  "1/16 Bar",  "1/32 Bar",   "1/64 Bar",  "1/2 Bar T", "1/4 Bar T",
                                  "1/8 Bar T", "1/16 Bar T", "1/32 Bar T"};
    const juce::StringArray renderers{"VARISPEED (pitch follows)", "STRETCH (pitch locked)"};

    // Both the shared lists and the parameters' own choices are compared with the literals, so a
    // change made to both together still fails.
    EXPECT_EQ(cycleChoices, cycles);
    EXPECT_EQ(gridChoices, grids);
    EXPECT_EQ(rendererChoices, renderers);

    auto choicesOf = [this](const char* id)
    { return dynamic_cast<juce::AudioParameterChoice&>(parameter(id)).choices; };
    EXPECT_EQ(choicesOf(paramIds::cycle), cycles);
    EXPECT_EQ(choicesOf(paramIds::grid), grids);
    EXPECT_EQ(choicesOf(paramIds::renderer), renderers);
}

// Up to the knee at 0.75 the value is 750 ms times (position / 0.75) squared; beyond it, 750 ms
// times 4 to the power of (position - 0.75) / 0.25. Backwards, 120 ms is 0.16 of 750, whose root
// 0.4 times 0.75 gives 0.3.
TEST_F(ParameterLayout, RushRoomTravelIsSquareLawToTheKneeThenExponential)
{
    const auto range = rangeOf(paramIds::rushRoom);

    EXPECT_EQ(range.convertFrom0to1(0.0f), 0.0f);
    EXPECT_EQ(range.convertFrom0to1(0.75f), 750.0f);
    EXPECT_EQ(range.convertFrom0to1(1.0f), 3000.0f);
    EXPECT_NEAR(range.convertFrom0to1(0.375f), 187.5f, 1e-3f);  // half-way to the knee: a quarter
    EXPECT_NEAR(range.convertFrom0to1(0.875f), 1500.0f, 0.01f); // half the last quarter: x2
    EXPECT_NEAR(range.convertTo0to1(120.0f), 0.3f, 1e-6f);

    // 749, 750 and 751 straddle the knee, where the inverse has to change formula at the same
    // point as the forward curve.
    for (const float ms : {0.0f, 1.0f, 120.0f, 500.0f, 749.0f, 750.0f, 751.0f, 2000.0f, 3000.0f})
    {
        SCOPED_TRACE(testing::Message() << ms << " ms");
        EXPECT_NEAR(range.convertFrom0to1(range.convertTo0to1(ms)), ms, ms * 1e-5f + 1e-4f);
    }
}

TEST_F(ParameterLayout, RushRoomSnapsToWholeMillisecondsInsideItsRange)
{
    const auto range = rangeOf(paramIds::rushRoom);
    struct Case
    {
        float ms, snapped;
    };
    // Covers rounding both ways and values beyond either end, which must land on the end itself:
    // -3 gives 0 and 5000 gives 3000.
    for (const Case c : {Case{749.6f, 750.0f}, Case{120.4f, 120.0f}, Case{-3.0f, 0.0f},
                         Case{3000.4f, 3000.0f}, Case{5000.0f, 3000.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.ms << " ms");
        EXPECT_EQ(range.snapToLegalValue(c.ms), c.snapped);
    }
}

TEST_F(ParameterLayout, TempoLimitsPut120BpmAtTheMiddleOfTheTravel)
{
    for (const char* id : {paramIds::slowLimit, paramIds::fastLimit})
    {
        SCOPED_TRACE(id);
        const auto range = rangeOf(id);
        // The skew follows from the midpoint: 120 lies (120 - 1) / (1000 - 1) = 0.1191 of the way
        // along the range, and ln 0.5 / ln 0.1191 is about 0.3258.
        EXPECT_NEAR(range.skew, 0.32578352f, 1e-7f);
        EXPECT_NEAR(range.convertTo0to1(120.0f), 0.5f, 1e-5f);
        EXPECT_EQ(range.convertFrom0to1(0.0f), 1.0f);
        EXPECT_EQ(range.convertFrom0to1(1.0f), 1000.0f);
        EXPECT_FLOAT_EQ(range.interval, 0.01f);
    }
}

TEST_F(ParameterLayout, ValueTextsMarkTheirThresholds)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Most rows sit close to a change of wording. The note must agree with the printed number:
    // 0.5004 prints as 50.0 % and so counts as original, while 0.501 prints as 50.1 % and counts
    // as boost.
    for (const Case c : {
             Case{paramIds::jump, 0.5004f, "50.0 % (original)"},
             Case{paramIds::jump, 0.501f, "50.1 % / boost"},
             Case{paramIds::jump, 0.499f, "49.9 % / cut"},
             Case{paramIds::pitchFollow, 0.9995f, "100 % (full pitch dive)"},
             Case{paramIds::pitchFollow, 0.0005f, "0 % (pitch locked)"},
             Case{paramIds::pitchFollow, 0.5f, "50.0 % (partial dive)"},
             Case{paramIds::rushRoom, 750.0f, "750 ms latency"},
             Case{paramIds::rushRoom, 751.0f, "751 ms (extreme latency)"},
             Case{paramIds::rushRoom, 0.4f, "0 ms (drag only)"},
             Case{paramIds::rushRoom, 3000.0f, "3000 ms (extreme latency)"},
             Case{paramIds::slew, 0.3f, "0 ms (instant steps)"},
             Case{paramIds::slew, 37.0f, "37 ms"},
             Case{paramIds::amount, 0.0f, "0.0 %"},
             Case{paramIds::mix, 0.255f, "25.5 %"},
             Case{paramIds::maxRecovery, 16.0f, "16.00 x"},
             Case{paramIds::slowLimit, 90.0f, "90.00 BPM"},
             Case{paramIds::freeBpm, 20.0f, "20.00 BPM"},
         })
    {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.value);
        EXPECT_EQ(textFor(c.id, c.value), c.text);
    }
}

// A host lets the user type a value; what a parameter prints must read back as the same value.
TEST_F(ParameterLayout, EveryParameterReadsBackWhatItPrints)
{
    for (auto* p : processor.getParameters())
    {
        for (const float position : {0.0f, 0.1f, 0.37f, 0.5f, 0.73f, 0.9f, 1.0f})
        {
            const auto text = p->getText(position, 0);
            SCOPED_TRACE(testing::Message() << p->getName(100) << " \"" << text << "\"");
            // Texts are compared rather than positions, because printing rounds: the value read
            // back may differ slightly from the position, but must print the same again. This also
            // requires the reader to cope with notes such as "(drag only)".
            EXPECT_EQ(p->getText(p->getValueForText(text), 0), text);
        }
    }
}

TEST_F(ParameterLayout, PercentParametersReadTypedPercentages)
{
    struct Case
    {
        const char* typed;
        float value;
    };
    for (const char* id : {paramIds::amount, paramIds::mix, paramIds::jump, paramIds::pitchFollow})
    {
        auto& p = parameter(id);
        // The number counts as a percentage with or without its sign, spaces and trailing notes
        // are ignored, and results stop at 0 and 1. Every text goes to all four parameters, so a
        // note belonging to another one must not matter either.
        for (const Case c :
             {Case{"50 %", 0.5f}, Case{"50", 0.5f}, Case{"25.5%", 0.255f},
              Case{"50.0 % / boost", 0.5f}, Case{" 75 % (partial dive)", 0.75f},
              Case{"0 % (pitch locked)", 0.0f}, Case{"120 %", 1.0f}, Case{"-5", 0.0f}})
        {
            SCOPED_TRACE(testing::Message() << id << " \"" << c.typed << "\"");
            EXPECT_NEAR(p.getValueForText(c.typed), c.value, 1e-6f);
        }
    }
}
