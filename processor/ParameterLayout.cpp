/*
 * Builds the JUCE parameter objects the host sees from the rows of parameterTable, along with the
 * texts their values print. createLayout hands each row to makeParameter, which picks the JUCE
 * class by kind; for a number, rangeOf supplies the mapping between plain and 0..1 values and
 * numberAttributes attaches the text conversions. Parameters come out in table order, so rows must
 * not be sorted or skipped here.
 */
#include "processor/ParameterTable.h"
#include "processor/QuillstreamProcessor.h"

#include <cmath>

const juce::StringArray cycleChoices(cycleChoiceTexts,
                                     static_cast<int>(std::size(cycleChoiceTexts)));
const juce::StringArray gridChoices(gridChoiceTexts, static_cast<int>(std::size(gridChoiceTexts)));
const juce::StringArray rendererChoices(rendererChoiceTexts,
                                        static_cast<int>(std::size(rendererChoiceTexts)));

namespace parametertext
{
namespace
{
juce::String percentNumber(float value)
{
    return juce::String(static_cast<double>(value * 100.0f), 1);
}
} // namespace

juce::String percent(float value)
{
    return percentNumber(value) + " %";
}

juce::String factor(float value)
{
    return juce::String(static_cast<double>(value), 2) + " x";
}

juce::String slew(float ms)
{
    if (ms < 0.5f)
        return "0 ms (instant steps)";
    return juce::String(static_cast<double>(ms), 0) + " ms";
}

juce::String rushRoom(float ms)
{
    if (ms < 0.5f)
        return "0 ms (drag only)";
    return juce::String(static_cast<double>(ms), 0) +
           (ms > rushRoomKneeMs ? " ms (extreme latency)" : " ms latency");
}

juce::String jump(float value)
{
    // The tolerance is half of the last printed digit, so whatever rounds to 50.0 counts as the
    // middle: 0.5004 is "original", while 0.5006 prints as "50.1 % / boost".
    if (std::abs(value - 0.5f) < 0.0005f)
        return percentNumber(value) + " % (original)";
    return percentNumber(value) + (value > 0.5f ? " % / boost" : " % / cut");
}

juce::String bpm(float value)
{
    return juce::String(static_cast<double>(value), 2) + " BPM";
}

juce::String pitchFollow(float value)
{
    if (value > 0.999f)
        return "100 % (full pitch dive)";
    if (value < 0.001f)
        return "0 % (pitch locked)";
    return percentNumber(value) + " % (partial dive)";
}
} // namespace parametertext

namespace
{
using FloatRange = juce::NormalisableRange<float>;

// The rush room is paid for as latency, so the first three quarters of the travel cover the
// usual 0..750 ms on a square law and the last quarter reaches 3000 ms exponentially. All in
// single precision; 120 ms sits at 0.3.
FloatRange rushRoomRange()
{
    constexpr float knee = 0.75f;
    constexpr float kneeMs = rushRoomKneeMs;
    constexpr float maxMs = parameterRow(paramIds::rushRoom).highest;

    // The three functions convert from 0..1, convert back, and snap to whole milliseconds within
    // the range. They capture nothing, which works only while the constexpr locals are used by
    // value; binding one to a reference, as std::max would, does not compile.
    return FloatRange{0.0f, maxMs,
                      [](float, float, float x)
                      {
                          if (x <= knee)
                          {
                              // At x = 0.3, t is 0.4 and the result 750 * 0.16 = 120 ms.
                              const float t = x / knee;
                              return kneeMs * t * t;
                          }
                          // Each further eighth of the travel doubles the time: 0.875 gives 1500
                          // ms and 1 gives 3000 ms. The base 4 is the row's highest value over the
                          // knee, so changing either means changing it here and in the inverse.
                          return kneeMs * std::pow(4.0f, (x - knee) * 4.0f);
                      },
                      [](float, float, float ms)
                      {
                          // Must stay the exact inverse of the function above; both branches give
                          // 0.75 at the knee. The max keeps a negative time out of the square
                          // root.
                          if (ms <= kneeMs)
                              return knee * std::sqrt(std::max(ms, 0.0f) / kneeMs);
                          return knee + 0.25f * std::log(ms / kneeMs) / std::log(4.0f);
                      },
                      [](float, float, float ms)
                      { return juce::jlimit(0.0f, maxMs, std::round(ms)); }};
}

// The skew that puts the row's centre at the middle of its travel, worked out in double.
float centredSkew(const ParameterRow& row)
{
    // JUCE raises the proportion of the range to the skew, so this solves p^skew = 0.5 for the
    // centre's proportion p. For 1..1000 centred on 120, p is 119/999 and the skew about 0.326.
    // The centre must lie strictly between the limits, or the logarithms break down.
    const double lowest = row.lowest;
    return static_cast<float>(std::log(0.5) /
                              std::log((static_cast<double>(row.centre) - lowest) /
                                       (static_cast<double>(row.highest) - lowest)));
}

FloatRange rangeOf(const ParameterRow& row)
{
    switch (row.travel)
    {
    case ParameterTravel::rushRoom:
        return rushRoomRange();
    case ParameterTravel::centred:
        return {row.lowest, row.highest, row.interval, centredSkew(row)};
    case ParameterTravel::skewed:
        break;
    }
    return {row.lowest, row.highest, row.interval, row.skew};
}

// What the percent parameters print is what they read back: "50 %", "50.0 % / boost" and a bare
// "50" all mean half. Without this a typed "50 %" would be read as 50 and clamped to 100 %.
float percentFromText(const juce::String& text)
{
    return text.getFloatValue() / 100.0f;
}

juce::AudioParameterFloatAttributes numberAttributes(const ParameterRow& row)
{
    auto attributes = juce::AudioParameterFloatAttributes().withAutomatable(row.automatable);
    if (row.text != nullptr)
        attributes = attributes.withStringFromValueFunction([text = row.text](float value, int)
                                                            { return text(value); });
    // Other numbers keep JUCE's own parsing, which takes the leading number as the plain value:
    // "120 ms latency" reads as 120.
    if (row.typedAsPercent)
        attributes = attributes.withValueFromStringFunction(percentFromText);
    return attributes;
}

juce::StringArray textsOf(std::span<const char* const> texts)
{
    return juce::StringArray(texts.data(), static_cast<int>(texts.size()));
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter(const ParameterRow& row)
{
    const juce::ParameterID id{row.id, 1};
    switch (row.kind)
    {
    case ParameterKind::choice:
        return std::make_unique<juce::AudioParameterChoice>(
            id, row.name, textsOf(row.choices), static_cast<int>(row.defaultValue),
            juce::AudioParameterChoiceAttributes().withAutomatable(row.automatable));
    case ParameterKind::toggle:
        return std::make_unique<juce::AudioParameterBool>(
            id, row.name, row.defaultValue > 0.5f,
            juce::AudioParameterBoolAttributes().withAutomatable(row.automatable));
    case ParameterKind::number:
        break;
    }
    return std::make_unique<juce::AudioParameterFloat>(id, row.name, rangeOf(row), row.defaultValue,
                                                       numberAttributes(row));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout QuillstreamProcessor::createLayout()
{
    // Runs while the constructor is still initialising apvts, so it must not depend on the
    // processor's members. The layout takes ownership of each parameter.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const ParameterRow& row : parameterTable)
        layout.add(makeParameter(row));
    return layout;
}
