#include "processor/QuillstreamProcessor.h"

#include <cmath>

const juce::StringArray cycleChoices{"1/32",  "1/16",   "1/8",    "1/4 Bar", "1/2 Bar",
                                     "1 Bar", "2 Bars", "4 Bars", "8 Bars"};

const juce::StringArray gridChoices{
    "2 Bars",   "1 Bar",     "1/2 Bar",   "1/4 Bar",   "1/8 Bar",    "1/16 Bar",  "1/32 Bar",
    "1/64 Bar", "1/2 Bar T", "1/4 Bar T", "1/8 Bar T", "1/16 Bar T", "1/32 Bar T"};

const juce::StringArray rendererChoices{"VARISPEED (pitch follows)", "STRETCH (pitch locked)"};

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using FloatRange = juce::NormalisableRange<float>;

// The rush room is paid for as latency, so the first three quarters of the travel cover the
// usual 0..750 ms on a square law and the last quarter reaches 3000 ms exponentially. All in
// single precision; 120 ms sits at 0.3.
FloatRange rushRoomRange()
{
    constexpr float knee = 0.75f;
    constexpr float kneeMs = 750.0f;
    constexpr float maxMs = 3000.0f;

    return FloatRange{0.0f, maxMs,
                      [](float, float, float x)
                      {
                          if (x <= knee)
                          {
                              const float t = x / knee;
                              return kneeMs * t * t;
                          }
                          return kneeMs * std::pow(4.0f, (x - knee) * 4.0f);
                      },
                      [](float, float, float ms)
                      {
                          if (ms <= kneeMs)
                              return knee * std::sqrt(std::max(ms, 0.0f) / kneeMs);
                          return knee + 0.25f * std::log(ms / kneeMs) / std::log(4.0f);
                      },
                      [](float, float, float ms)
                      { return juce::jlimit(0.0f, maxMs, std::round(ms)); }};
}

// Skew that puts 120 BPM at the middle of the 1..1000 BPM travel of the tempo limits.
float limitSkew()
{
    return static_cast<float>(std::log(0.5) / std::log((120.0 - 1.0) / (1000.0 - 1.0)));
}

juce::String percentText(float value)
{
    return juce::String(static_cast<double>(value * 100.0f), 1);
}

// What the percent parameters print is what they read back: "50 %", "50.0 % / boost" and a bare
// "50" all mean half. Without this a typed "50 %" would be read as 50 and clamped to 100 %.
float percentFromText(const juce::String& text)
{
    return text.getFloatValue() / 100.0f;
}

juce::String bpmText(float value, int)
{
    return juce::String(static_cast<double>(value), 2) + " BPM";
}

juce::AudioParameterFloatAttributes percentAttributes(std::function<juce::String(float)> text)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction([text = std::move(text)](float value, int)
                                     { return text(value); })
        .withValueFromStringFunction(percentFromText);
}

void addFloat(Layout& layout, const char* id, const char* name, FloatRange range,
              float defaultValue, juce::AudioParameterFloatAttributes attributes)
{
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, 1}, name, std::move(range), defaultValue, std::move(attributes)));
}

void addChoice(Layout& layout, const char* id, const char* name, const juce::StringArray& choices,
               int defaultIndex)
{
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{id, 1}, name, choices,
                                                            defaultIndex));
}

void addSwitch(Layout& layout, const char* id, const char* name, bool defaultValue,
               bool isAutomatable = true)
{
    layout.add(std::make_unique<juce::AudioParameterBool>(
        juce::ParameterID{id, 1}, name, defaultValue,
        juce::AudioParameterBoolAttributes().withAutomatable(isAutomatable)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout QuillstreamProcessor::createLayout()
{
    using Attributes = juce::AudioParameterFloatAttributes;
    const FloatRange unit{0.0f, 1.0f, 0.0f, 1.0f};
    const FloatRange limitRange{1.0f, 1000.0f, 0.01f, limitSkew()};

    Layout layout;

    addFloat(layout, paramIds::amount, "Morph", unit, 1.0f,
             percentAttributes([](float v) { return percentText(v) + " %"; }));

    addChoice(layout, paramIds::cycle, "Cycle", cycleChoices, 5);

    addFloat(layout, paramIds::maxRecovery, "Max catch-up", {1.25f, 16.0f, 0.0f, 0.4f}, 4.0f,
             Attributes().withStringFromValueFunction(
                 [](float v, int) { return juce::String(static_cast<double>(v), 2) + " x"; }));

    addFloat(layout, paramIds::mix, "Mix", unit, 1.0f,
             percentAttributes([](float v) { return percentText(v) + " %"; }));

    addSwitch(layout, paramIds::bypass, "Bypass", false);

    addFloat(layout, paramIds::slew, "Slew", {0.0f, 250.0f, 1.0f, 1.0f}, 0.0f,
             Attributes().withStringFromValueFunction(
                 [](float v, int) -> juce::String
                 {
                     if (v < 0.5f)
                         return "0 ms (instant steps)";
                     return juce::String(static_cast<double>(v), 0) + " ms";
                 }));

    addFloat(layout, paramIds::rushRoom, "Rush room", rushRoomRange(), 120.0f,
             Attributes().withStringFromValueFunction(
                 [](float v, int) -> juce::String
                 {
                     if (v < 0.5f)
                         return "0 ms (drag only)";
                     return juce::String(static_cast<double>(v), 0) +
                            (v > 750.0f ? " ms (extreme latency)" : " ms latency");
                 }));

    addChoice(layout, paramIds::grid, "Grid", gridChoices, 4);

    addFloat(layout, paramIds::jump, "Jump", unit, 0.5f,
             percentAttributes(
                 [](float v)
                 {
                     if (std::abs(v - 0.5f) < 0.0005f)
                         return percentText(v) + " % (original)";
                     return percentText(v) + (v > 0.5f ? " % / boost" : " % / cut");
                 }));

    addFloat(layout, paramIds::slowLimit, "Slow limit", limitRange, 1.0f,
             Attributes().withStringFromValueFunction(bpmText));

    addFloat(layout, paramIds::fastLimit, "Fast limit", limitRange, 1000.0f,
             Attributes().withStringFromValueFunction(bpmText));

    addChoice(layout, paramIds::renderer, "Renderer", rendererChoices, 0);

    addFloat(layout, paramIds::pitchFollow, "Pitch Follow", unit, 1.0f,
             percentAttributes(
                 [](float v) -> juce::String
                 {
                     if (v > 0.999f)
                         return "100 % (full pitch dive)";
                     if (v < 0.001f)
                         return "0 % (pitch locked)";
                     return percentText(v) + " % (partial dive)";
                 }));

    addSwitch(layout, paramIds::hostSync, "Host Sync", true);

    addFloat(layout, paramIds::freeBpm, "Free BPM", {20.0f, 300.0f, 0.01f, 1.0f}, 120.0f,
             Attributes().withStringFromValueFunction(bpmText));

    // Read only by the editor's automatic rush-room fit: a setting of the editor, not of the
    // sound, so hosts may show it but not automate it.
    addSwitch(layout, paramIds::rushAuto, "Rush room auto", true, false);

    return layout;
}
