#pragma once

#include <array>

// One factory preset: everything a preset load sets, stated at 120 BPM. Constant data, read by the
// processor to load a preset and by the preset library (name, description, bank, tags).
struct FactoryPresetRow
{
    const char* name;
    const char* description; // one line for the preset browser
    float amount;            // MORPH, 0..1
    float depth;             // procedural depth, 0..1; read only for a procedural motion source
    float slewMs;
    int cycle;     // "cycle" choice index
    int grid;      // "hold" (Grid) choice index
    float slowBpm; // slow limit at 120 BPM
    float fastBpm; // fast limit at 120 BPM
    float rushRoomMs;
    float maxCatchUp; // "maxrecovery"
    float bias;       // procedural bias, -1..1; read only for a procedural motion source
    bool stretch;     // STRETCH with pitch follow 0, instead of VARISPEED with pitch follow 1
    int motionSource; // motionSourceNone, motionSourceProcedural or a built-in shape index
    const char* bank; // the preset library's pack
    const char* tags; // search words separated by single spaces; empty for some rows
};

// Motion sources below 0: nothing drawn (any other negative value reads the same), or a drawing
// made by the procedural generator from the row's depth and bias.
inline constexpr int motionSourceNone = -2;
inline constexpr int motionSourceProcedural = -1;

// The limits of every row are stated for this tempo and carried to the playing tempo on load.
inline constexpr double factoryPresetTempoBpm = 120.0;

inline constexpr int factoryPresetCount = 110;

// Indexed by the factory preset id.
extern const std::array<FactoryPresetRow, factoryPresetCount> factoryPresets;

int getNumFactoryPresets() noexcept;
