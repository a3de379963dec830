#pragma once

#include <cmath>

// The sixteen parameters in the order the host lists them, as both the processor and a host
// that loads the bundle must show them right after construction.
enum class ParameterKind
{
    number,
    choice,
    toggle,
};

struct ExpectedParameter
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float value;      // default in the parameter's own units (a choice's index)
    float normalised; // the same default as the host sees it
    const char* text;
    bool isAutomatable;
};

inline const ExpectedParameter expectedParameters[16] = {
    {"amount", "Morph", ParameterKind::number, 1.0f, 1.0f, "100.0 %", true},
    {"cycle", "Cycle", ParameterKind::choice, 5.0f, 5.0f / 8.0f, "1 Bar", true},
    {"maxrecovery", "Max catch-up", ParameterKind::number, 4.0f,
     std::pow((4.0f - 1.25f) / 14.75f, 0.4f), "4.00 x", true},
    {"mix", "Mix", ParameterKind::number, 1.0f, 1.0f, "100.0 %", true},
    {"bypass", "Bypass", ParameterKind::toggle, 0.0f, 0.0f, "Off", true},
    {"slew", "Slew", ParameterKind::number, 0.0f, 0.0f, "0 ms (instant steps)", true},
    {"rushheadroom", "Rush room", ParameterKind::number, 120.0f, 0.3f, "120 ms latency", true},
    {"hold", "Grid", ParameterKind::choice, 4.0f, 4.0f / 12.0f, "1/8 Bar", true},
    {"jump", "Jump", ParameterKind::number, 0.5f, 0.5f, "50.0 % (original)", true},
    {"leftbpm", "Slow limit", ParameterKind::number, 1.0f, 0.0f, "1.00 BPM", true},
    {"rightbpm", "Fast limit", ParameterKind::number, 1000.0f, 1.0f, "1000.00 BPM", true},
    {"renderer", "Renderer", ParameterKind::choice, 0.0f, 0.0f, "VARISPEED (pitch follows)", true},
    {"pitchfollow", "Pitch Follow", ParameterKind::number, 1.0f, 1.0f, "100 % (full pitch dive)",
     true},
    {"hostsync", "Host Sync", ParameterKind::toggle, 1.0f, 1.0f, "On", true},
    {"freebpm", "Free BPM", ParameterKind::number, 120.0f, 100.0f / 280.0f, "120.00 BPM", true},
    {"rushauto", "Rush room auto", ParameterKind::toggle, 1.0f, 1.0f, "On", false},
};
