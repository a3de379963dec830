#pragma once

#include "engine/MotionModel.h"
#include "processor/ParameterIds.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace juce
{
class String;
}

// The plug-in's parameters, one row each, in the order the host lists them. Everything that must
// agree on a parameter reads it here: the layout the host sees (ParameterLayout.cpp), the
// processor's raw values and their defaults, the engine's block settings (BlockSettings.cpp), the
// preset-file reader and the editor's ranges. Hosts store the ids and the order in their projects
// and the normalised values that the ranges turn into plain ones: a row once released keeps its
// id, name, range and place, and a new parameter goes at the end.

enum class ParameterKind
{
    number, // a float parameter with a range and a value text
    choice, // one of a list of texts; its plain value is the index
    toggle, // a switch; its plain value is 0 or 1, its text JUCE's "On" or "Off"
};

// How a number's plain values spread over the host's 0..1 travel.
enum class ParameterTravel
{
    skewed,   // the row's skew (1: evenly)
    centred,  // the skew that puts the row's centre at the middle of the travel
    rushRoom, // a square law to the knee at three quarters of the travel, exponential beyond
};

struct ParameterRow
{
    const char* id;   // one of paramIds
    const char* name; // what the host shows
    ParameterKind kind;
    float lowest; // the plain range; a choice's first and last index, 0..1 for a switch
    float highest;
    float defaultValue;    // plain: a choice's index, 0 or 1 for a switch
    float interval = 0.0f; // a number's step; 0 is continuous
    ParameterTravel travel = ParameterTravel::skewed;
    float skew = 1.0f;
    float centre = 0.0f;
    juce::String (*text)(float value) = nullptr; // a number's value text for a plain value
    bool typedAsPercent = false; // a typed number means percent (the 0..1 numbers shown as %)
    std::span<const char* const> choices = {};
    bool automatable = true;
};

// The texts of the choice parameters, index for index with the engine's cycleBars and gridBars
// and its two renderers.
inline constexpr const char* cycleChoiceTexts[] = {
    "1/32", "1/16", "1/8", "1/4 Bar", "1/2 Bar", "1 Bar", "2 Bars", "4 Bars", "8 Bars"};
inline constexpr const char* gridChoiceTexts[] = {
    "2 Bars",   "1 Bar",     "1/2 Bar",   "1/4 Bar",   "1/8 Bar",    "1/16 Bar",  "1/32 Bar",
    "1/64 Bar", "1/2 Bar T", "1/4 Bar T", "1/8 Bar T", "1/16 Bar T", "1/32 Bar T"};
inline constexpr const char* rendererChoiceTexts[] = {"VARISPEED (pitch follows)",
                                                      "STRETCH (pitch locked)"};
static_assert(std::size(cycleChoiceTexts) == cycleChoiceCount);
static_assert(std::size(gridChoiceTexts) == gridChoiceCount);

// The rush room's knee: the end of its usual range, where its travel turns exponential, its text
// says "extreme latency" and the deck marks the rest of the slider.
inline constexpr float rushRoomKneeMs = 750.0f;

// The value texts of the number parameters.
namespace parametertext
{
juce::String percent(float value); // "100.0 %"
juce::String factor(float value);  // "4.00 x"
juce::String slew(float ms);       // "0 ms (instant steps)", "37 ms"
juce::String rushRoom(float ms);   // "0 ms (drag only)", "120 ms latency", "751 ms (extreme ...)"
juce::String jump(float value);    // "50.0 % (original)", "62.0 % / boost", "40.0 % / cut"
juce::String bpm(float value);     // "120.00 BPM"
juce::String pitchFollow(float value); // "100 % (full pitch dive)", "50.0 % (partial dive)", ...
} // namespace parametertext

namespace parametertable
{
constexpr float lastIndexOf(std::span<const char* const> choices)
{
    return static_cast<float>(choices.size() - 1);
}
} // namespace parametertable

inline constexpr auto parameterTable = std::to_array<ParameterRow>({
    {.id = paramIds::amount,
     .name = "Morph",
     .kind = ParameterKind::number,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 1.0f,
     .text = parametertext::percent,
     .typedAsPercent = true},
    {.id = paramIds::cycle,
     .name = "Cycle",
     .kind = ParameterKind::choice,
     .lowest = 0.0f,
     .highest = parametertable::lastIndexOf(cycleChoiceTexts),
     .defaultValue = 5.0f, // "1 Bar"
     .choices = cycleChoiceTexts},
    {.id = paramIds::maxRecovery,
     .name = "Max catch-up",
     .kind = ParameterKind::number,
     .lowest = 1.25f,
     .highest = 16.0f,
     .defaultValue = 4.0f,
     .skew = 0.4f,
     .text = parametertext::factor},
    {.id = paramIds::mix,
     .name = "Mix",
     .kind = ParameterKind::number,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 1.0f,
     .text = parametertext::percent,
     .typedAsPercent = true},
    {.id = paramIds::bypass,
     .name = "Bypass",
     .kind = ParameterKind::toggle,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 0.0f},
    {.id = paramIds::slew,
     .name = "Slew",
     .kind = ParameterKind::number,
     .lowest = 0.0f,
     .highest = 250.0f,
     .defaultValue = 0.0f,
     .interval = 1.0f,
     .text = parametertext::slew},
    {.id = paramIds::rushRoom,
     .name = "Rush room",
     .kind = ParameterKind::number,
     .lowest = 0.0f,
     .highest = 3000.0f,
     .defaultValue = 120.0f,
     .travel = ParameterTravel::rushRoom,
     .text = parametertext::rushRoom},
    {.id = paramIds::grid,
     .name = "Grid",
     .kind = ParameterKind::choice,
     .lowest = 0.0f,
     .highest = parametertable::lastIndexOf(gridChoiceTexts),
     .defaultValue = 4.0f, // "1/8 Bar"
     .choices = gridChoiceTexts},
    {.id = paramIds::jump,
     .name = "Jump",
     .kind = ParameterKind::number,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 0.5f,
     .text = parametertext::jump,
     .typedAsPercent = true},
    {.id = paramIds::slowLimit,
     .name = "Slow limit",
     .kind = ParameterKind::number,
     .lowest = 1.0f,
     .highest = 1000.0f,
     .defaultValue = 1.0f,
     .interval = 0.01f,
     .travel = ParameterTravel::centred,
     .centre = 120.0f,
     .text = parametertext::bpm},
    {.id = paramIds::fastLimit,
     .name = "Fast limit",
     .kind = ParameterKind::number,
     .lowest = 1.0f,
     .highest = 1000.0f,
     .defaultValue = 1000.0f,
     .interval = 0.01f,
     .travel = ParameterTravel::centred,
     .centre = 120.0f,
     .text = parametertext::bpm},
    {.id = paramIds::renderer,
     .name = "Renderer",
     .kind = ParameterKind::choice,
     .lowest = 0.0f,
     .highest = parametertable::lastIndexOf(rendererChoiceTexts),
     .defaultValue = 0.0f, // VARISPEED
     .choices = rendererChoiceTexts},
    {.id = paramIds::pitchFollow,
     .name = "Pitch Follow",
     .kind = ParameterKind::number,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 1.0f,
     .text = parametertext::pitchFollow,
     .typedAsPercent = true},
    {.id = paramIds::hostSync,
     .name = "Host Sync",
     .kind = ParameterKind::toggle,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 1.0f},
    {.id = paramIds::freeBpm,
     .name = "Free BPM",
     .kind = ParameterKind::number,
     .lowest = 20.0f,
     .highest = 300.0f,
     .defaultValue = 120.0f,
     .interval = 0.01f,
     .text = parametertext::bpm},
    // Read only by the editor's automatic rush-room fit: a setting of the editor, not of the
    // sound, so hosts may show it but not automate it.
    {.id = paramIds::rushAuto,
     .name = "Rush room auto",
     .kind = ParameterKind::toggle,
     .lowest = 0.0f,
     .highest = 1.0f,
     .defaultValue = 1.0f,
     .automatable = false},
});

inline constexpr std::size_t parameterCount = parameterTable.size();

// The place of a parameter in the table (and in the host's list); an id that is not in the table
// does not compile.
consteval std::size_t parameterIndex(std::string_view id)
{
    for (std::size_t i = 0; i < parameterCount; ++i)
        if (id == parameterTable[i].id)
            return i;
    throw "no parameter has this id";
}

// The row of a parameter, checked as parameterIndex is.
consteval const ParameterRow& parameterRow(std::string_view id)
{
    return parameterTable[parameterIndex(id)];
}

// The row of an id found at run time, or nullptr.
constexpr const ParameterRow* findParameterRow(std::string_view id) noexcept
{
    for (const ParameterRow& row : parameterTable)
        if (id == row.id)
            return &row;
    return nullptr;
}

// Plain values of all parameters, by their place in the table.
using ParameterValues = std::array<float, parameterCount>;

constexpr ParameterValues parameterDefaults() noexcept
{
    ParameterValues values{};
    for (std::size_t i = 0; i < parameterCount; ++i)
        values[i] = parameterTable[i].defaultValue;
    return values;
}
