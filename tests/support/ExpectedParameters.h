#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <cstddef>

// The parameters that hosts already know, in the order they list them. Copied here on purpose:
// hosts store the ids, the order and the normalised values in their projects (the range turns a
// stored value into the plain one), show the names and record automation by the flags. So none of
// these may change once released, and a change must fail a test even when it is made in the
// parameter table itself. A parameter added later comes after these, in the table alone.
// Everything else about a parameter (its default, texts, steps) is checked against the table.
struct KnownParameter
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float lowest; // the plain range
    float highest;
    bool isAutomatable;
};

inline constexpr KnownParameter knownParameters[] = {
    {"amount", "Morph", ParameterKind::number, 0.0f, 1.0f, true},
    {"cycle", "Cycle", ParameterKind::choice, 0.0f, 8.0f, true},
    {"maxrecovery", "Max catch-up", ParameterKind::number, 1.25f, 16.0f, true},
    {"mix", "Mix", ParameterKind::number, 0.0f, 1.0f, true},
    {"bypass", "Bypass", ParameterKind::toggle, 0.0f, 1.0f, true},
    {"slew", "Slew", ParameterKind::number, 0.0f, 250.0f, true},
    {"rushheadroom", "Rush room", ParameterKind::number, 0.0f, 3000.0f, true},
    {"hold", "Grid", ParameterKind::choice, 0.0f, 12.0f, true},
    {"jump", "Jump", ParameterKind::number, 0.0f, 1.0f, true},
    {"leftbpm", "Slow limit", ParameterKind::number, 1.0f, 1000.0f, true},
    {"rightbpm", "Fast limit", ParameterKind::number, 1.0f, 1000.0f, true},
    {"renderer", "Renderer", ParameterKind::choice, 0.0f, 1.0f, true},
    {"pitchfollow", "Pitch Follow", ParameterKind::number, 0.0f, 1.0f, true},
    {"hostsync", "Host Sync", ParameterKind::toggle, 0.0f, 1.0f, true},
    {"freebpm", "Free BPM", ParameterKind::number, 20.0f, 300.0f, true},
    {"rushauto", "Rush room auto", ParameterKind::toggle, 0.0f, 1.0f, false},
};
inline constexpr std::size_t knownParameterCount = std::size(knownParameters);

// What a host shows for a parameter's default: the table's text of its default value, the choice's
// text, or JUCE's "On" or "Off" for a switch.
inline juce::String defaultTextOf(const ParameterRow& row)
{
    switch (row.kind)
    {
    case ParameterKind::choice:
        return row.choices[static_cast<std::size_t>(row.defaultValue)];
    case ParameterKind::toggle:
        return row.defaultValue > 0.5f ? "On" : "Off";
    case ParameterKind::number:
        break;
    }
    return row.text(row.defaultValue);
}
